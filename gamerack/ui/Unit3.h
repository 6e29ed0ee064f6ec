// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window: the credits scroll up through a box, stop with their last lines in the
// middle for six seconds and start again; two links open the makers' web page and a new mail.

#include <QDialog>
#include <QStringList>

class QTimer;

namespace gamerack::ui {

class LinkLabel;

// The credits, one line every 13 pixels, each centred.
class CreditsText : public QWidget {
public:
    CreditsText(QStringList lines, QWidget* parent);
    const QStringList& Lines() const { return lines_; }
    static constexpr int LineHeight = 13;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
};

class Tabout_window : public QDialog {
    Q_OBJECT
public:
    explicit Tabout_window(QWidget* parent = nullptr);

    // The makers, shown in the credits and opened by the links.
    static const QString WebAddress;
    static const QString MailAddress;

    // The top of the text inside the box: RestTop at rest, PauseTop where it stops a while.
    static constexpr int RestTop = 8;
    static constexpr int PauseTop = -889;
    static constexpr int TextHeight = 1100;
    static constexpr int BoxHeight = 177;

    QWidget* ScrollBox;
    CreditsText* TextToScroll;
    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* Panel3;
    QWidget* Panel4;
    LinkLabel* webpage;
    LinkLabel* closeLabel;
    LinkLabel* mail;
    QTimer* ScrollOnTimer;
    QTimer* RestartScroll;

    int TextTop() const;

    void about_windowStart();
    void ScrollOnTimerTimer();
    void RestartScrollTimer();
    void closeClick();
    void link_webpageClick();
    void link_mailClick();
    void webpagemouseover();
    void mailmouseover();
    void mouseout();

protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ScrollBy(int pixels);
};

} // namespace gamerack::ui
