// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name writer's one dialog: a name field, seven colour buttons that append the game's colour
// codes, and three buttons that append the name line to q3config.cfg in the current folder, in
// baseq3 or in demoq3. Closing it (close box, Escape, Enter in the name field) writes nothing.

#include <QDialog>
#include <map>
#include <string_view>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nickset::ui {

class CNicksetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNicksetDlg(QWidget* parent = nullptr);

    // The command id of the "Info über Nickset" entry.
    static constexpr int IDM_ABOUTBOX = 0x0010;

    QLineEdit* m_name; // 1000
    QAction* m_aboutEntry;
    QPushButton* button(int id) const { return m_buttons.at(id); }

    void OnSave(std::string_view folder);
    void OnColour(char digit);
    void OnSysCommand(int id);
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnNameContextMenu(const QPoint& position);

    std::map<int, QPushButton*> m_buttons;
};

} // namespace nickset::ui
