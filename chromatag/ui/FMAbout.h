// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: credits that scroll up by themselves, pause at their end and start again; a
// click pauses and resumes them. A pass ends where the last line of the credits has come up to
// the top of the scroll area (at -710 at the lowest), so that there is always text in view.

#include "chromatag/ui/Program.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace chromatag::ui {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int TopEdge = 8;   // where a pass starts again
    static constexpr int FirstTop = 13; // where the first pass starts
    static constexpr int LowestTop = -710;

    // Where the pass ends: the top of RichEdit1 when its last line of text is at the scroll
    // area's top edge, or LowestTop, whichever comes first.
    int PassEnd() const;

    explicit TAboutForm(Program& program, QWidget* parent = nullptr);

    QLabel* Label1;
    QWidget* ScrollBox1;
    QTextEdit* RichEdit1;
    QPushButton* Button1;
    QTimer* Timer1;
    QTimer* Timer2;

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void ScrollBox1Click(); // and RichEdit1MouseDown: pause or resume
    void Label2Click();     // scroll back, stop, close

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ScrollBack();

    Program& program_;
};

} // namespace chromatag::ui
