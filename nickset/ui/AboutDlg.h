// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Info über Nickset": the program's name, version and makers, closed by OK.

#include <QDialog>

class QLabel;
class QPushButton;

namespace nickset::ui {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* m_icon;
    QLabel* m_version;
    QLabel* m_notice;
    QPushButton* m_ok; // id 1, the default button
};

} // namespace nickset::ui
