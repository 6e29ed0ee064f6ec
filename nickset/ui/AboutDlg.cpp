// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/ui/AboutDlg.h"

#include "nickset/ui/DialogUnits.h"
#include "nickset/ui/Pictures.h"
#include "platform/ui/LegacyLayout.h"

#include <QLabel>
#include <QPushButton>

namespace nickset::ui {

// Builds the complete about box here, with sizes in dialog units taken from its font; setFont
// therefore has to precede DialogUnits. The parent pointers give the dialog ownership of its
// controls.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setFont(suite::ui::LegacyFont());
    DialogUnits du(font());
    setWindowTitle(QStringLiteral("Info über Nickset"));
    setWindowIcon(NicksetIcon());
    setFixedSize(du.x(235), du.y(55));

    m_icon = new QLabel(this);
    m_icon->setPixmap(NicksetIcon());
    // The position scales with the font, while the size stays at 32 by 32 pixels.
    m_icon->setGeometry(du.x(11), du.y(17), 32, 32);

    m_version = new QLabel(QStringLiteral("Nickset Version 1.0"), this);
    m_version->setGeometry(du.rect(40, 10, 119, 8));
    m_notice = new QLabel(QStringLiteral("Copyright (C) Q3-Suite-Team"), this);
    m_notice->setGeometry(du.rect(40, 25, 119, 8));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(du.rect(178, 7, 50, 14));
    m_ok->setDefault(true);
    // accept ends the exec loop started in CNicksetDlg::OnSysCommand.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace nickset::ui
