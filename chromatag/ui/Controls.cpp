// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace chromatag::ui {

QLabel* Label(const char* text, QWidget* parent, int left, int top, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->move(left, top);
    label->adjustSize();
    if (buddy) label->setBuddy(buddy);
    return label;
}

QComboBox* RecentList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QToolButton* PickerButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(button->style()->standardIcon(QStyle::SP_DirOpenIcon));
    return button;
}

} // namespace chromatag::ui
