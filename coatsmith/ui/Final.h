// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The completion window: the user picks the skin's icon among the model folder's TGA files and
// may have a read-me and a package made; then the program ends or starts another skin.

#include "coatsmith/ui/Window.h"
#include "platform/ui/FolderLists.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace coatsmith::ui {

class Program;

class Final : public Window {
    Q_OBJECT
public:
    explicit Final(Program& program);

    QLabel* Label1;
    suite::ui::FileList* File1;
    QLabel* Label2;
    QCheckBox* Check2;
    QCheckBox* Check1;
    QCheckBox* Check3;
    QPushButton* Command1;

    void Command1_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    bool IconAccepted(const std::string& source);
    bool MakePackage();

    Program& program_;
    bool packaging_ = false; // the package tool runs, and this window waits for it
};

} // namespace coatsmith::ui
