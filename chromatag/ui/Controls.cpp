// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>

namespace chromatag::ui {

// Makes small child widgets that Qt deletes with their parent, and paints a focus frame on behalf
// of controls without one. Except for labels, placing them is left to the caller.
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
    // Without this, pressing Enter would add the typed text to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QToolButton* PickerButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(button->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setAccessibleName(name);
    return button;
}

void PaintFocusFrame(QPainter& painter, const QWidget* control) {
    if (!control->hasFocus()) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(control);
    // The frame lies outside the control: one at (9, 25) of 351 by 151 gets a frame from (7, 23)
    // of 355 by 155.
    frame.rect = control->geometry().adjusted(-2, -2, 2, 2);
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, control);
}

} // namespace chromatag::ui
