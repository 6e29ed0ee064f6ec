// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/ui/Unit3.h"

#include "gamerack/ui/Look.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace gamerack::ui {

// Moves one tall widget with all the credits on it through a small box that clips it. Activating
// the window starts the scroll timer; at the pause position that timer stops itself and starts the
// restart timer, whose timeout puts the text back and sets the scrolling going again. The text
// widget's y is the only record of the scroll position, so the timers and the Close link all work
// through it. The links turn blue as the mouse moves over them and green again once it is over
// bare window.
const QString Tabout_window::WebAddress = QStringLiteral("www.example.org");
const QString Tabout_window::MailAddress = QStringLiteral("q3@example.org");

namespace {

const QString Author = QStringLiteral("Q3 Suite team");

// The 77 lines of the credits; the numbers are the lines' own.
QStringList Credits() {
    // Starts as 77 empty strings; the numbers without an entry below stay empty and make the gaps
    // between the blocks.
    QStringList lines(77);
    const std::pair<int, QString> text[] = {
        {15, QStringLiteral("Gamerack Version 1.0")},
        {16, QString(23, QLatin1Char('~'))},
        {17, QStringLiteral("Freeware - use it, share it, enjoy it")},
        {23, QStringLiteral("This program is created by:")},
        {24, Author + QStringLiteral(" (Arena Dispatch webmaster)")},
        {25, Tabout_window::MailAddress},
        {26, Tabout_window::WebAddress},
        {32, QStringLiteral("Contact me:")},
        {33, QStringLiteral("If you have something you want to ask ")},
        {34, QStringLiteral("me about, then send a mail.")},
        {35, QStringLiteral("I will answer all the mails I get.")},
        {41, QStringLiteral("Bugs:")},
        {42, QStringLiteral("If you find any bug or any other thing in ")},
        {43, QStringLiteral("this program please mail me. There")},
        {44, QStringLiteral("should not be any bugs if you are")},
        {45, QStringLiteral("using Windows 98.")},
        {52, QStringLiteral("Homepage:")},
        {53, QStringLiteral("New versions of this program and")},
        {54, QStringLiteral("more tools for Quake III Arena are")},
        {55, QStringLiteral("found on the homepage:")},
        {56, Tabout_window::WebAddress},
        {63, QStringLiteral("Thanks to:")},
        {64, QStringLiteral("iD Software - for making such a great game")},
        {65, QStringLiteral("and everybody else who thinks they own at ")},
        {66, QStringLiteral("thanks to.")},
        {75, QStringLiteral("Gamerack version 1.0")},
        {76, QStringLiteral("bought to you by")},
        {77, QStringLiteral("Arena Dispatch - ") + Tabout_window::WebAddress},
    };
    for (const auto& [number, line] : text)
        lines[number - 1] = line;
    return lines;
}

} // namespace

CreditsText::CreditsText(QStringList lines, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)) {
    // paintEvent draws nothing but the text, so Qt has to fill the ground from the palette first.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void CreditsText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    // Index 14, the first line with text, is drawn at 14 * 13 = 182. With the widget at RestTop
    // that is 190 in the box, below its 177 pixels, so the box opens empty. All 77 lines take 1001
    // pixels, which TextHeight has to cover.
    for (qsizetype i = 0; i < lines_.size(); ++i)
        painter.drawText(QRect(0, int(i) * LineHeight, width(), LineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines_[i]);
}

Tabout_window::Tabout_window(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    PaintBlack(*this);
    setFixedSize(353, 206);
    // Without tracking, moves over the window arrive only while a button is held, and the links
    // would not turn green again when the mouse merely leaves them.
    setMouseTracking(true);
    // Needs the fixed size set above, as rect() gives half the window's size to take off the
    // screen's centre.
    move(QGuiApplication::primaryScreen()->geometry().center() - rect().center());

    ScrollBox = new QWidget(this);
    ScrollBox->setGeometry(8, 8, 337, 177);
    // A child of ScrollBox, not of the window: the box cuts off whatever part of the text lies
    // outside it.
    TextToScroll = new CreditsText(Credits(), ScrollBox);
    TextToScroll->setGeometry(RestTop, RestTop, 321, TextHeight);
    Panel1 = GreenLine(this, 8, 8, 1, 177);
    Panel2 = GreenLine(this, 344, 8, 1, 177);
    Panel3 = GreenLine(this, 13, 184, 326, 1);
    Panel4 = GreenLine(this, 13, 8, 326, 1);

    webpage = new LinkLabel(WebAddress, Green, this);
    closeLabel = new LinkLabel(QStringLiteral("Close"), Qt::white, this);
    mail = new LinkLabel(MailAddress, Green, this);
    PlaceLabel(webpage, 8, 192);
    PlaceLabel(closeLabel, 160, 192);
    PlaceLabel(mail, 218, 192);
    connect(webpage, &LinkLabel::clicked, this, &Tabout_window::link_webpageClick);
    connect(webpage, &LinkLabel::mouseMoved, this, &Tabout_window::webpagemouseover);
    connect(closeLabel, &LinkLabel::clicked, this, &Tabout_window::closeClick);
    connect(mail, &LinkLabel::clicked, this, &Tabout_window::link_mailClick);
    connect(mail, &LinkLabel::mouseMoved, this, &Tabout_window::mailmouseover);

    // Neither timer is started here; the scrolling waits for the window's first activation.
    ScrollOnTimer = new QTimer(this);
    ScrollOnTimer->setInterval(30);
    connect(ScrollOnTimer, &QTimer::timeout, this, &Tabout_window::ScrollOnTimerTimer);
    RestartScroll = new QTimer(this);
    RestartScroll->setInterval(6000);
    connect(RestartScroll, &QTimer::timeout, this, &Tabout_window::RestartScrollTimer);
}

int Tabout_window::TextTop() const {
    return TextToScroll->y();
}

void Tabout_window::ScrollBy(int pixels) {
    TextToScroll->move(TextToScroll->x(), TextTop() + pixels);
}

// Leaves the text where it is. During a pause this ends the wait, and the next tick moves from
// -889 to -890, past the stop.
void Tabout_window::about_windowStart() {
    ScrollOnTimer->start();
    RestartScroll->stop();
}

// The pause is found by equality, so the step has to stay one pixel or PauseTop could be jumped
// over. From 8 to -889 takes 897 ticks of 30 ms, about 27 seconds. Past the pause, the text runs
// on to -923, where -923 + 1100 = 177, and goes to 0, not to RestTop.
void Tabout_window::ScrollOnTimerTimer() {
    ScrollBy(-1);
    // Once the text's bottom edge has reached the box's, it starts again from the top; only
    // scrolling on past the pause (after the window was activated again) gets there.
    if (TextTop() + TextHeight <= BoxHeight) ScrollBy(-TextTop());
    if (TextTop() == PauseTop) {
        ScrollOnTimer->stop();
        RestartScroll->start();
    }
}

// From the pause this moves the text by 8 + 889 = 897 pixels, back to RestTop. The timer repeats
// by itself, so it has to be stopped or it would pull the text back every six seconds.
void Tabout_window::RestartScrollTimer() {
    ScrollBy(RestTop - TextTop());
    ScrollOnTimer->start();
    RestartScroll->stop();
}

// The text is put back here because about_windowStart does not do it; the next opening then begins
// at RestTop.
void Tabout_window::closeClick() {
    close();
    ScrollBy(RestTop - TextTop());
    ScrollOnTimer->stop();
    RestartScroll->stop();
}

void Tabout_window::link_webpageClick() {
    // The address is kept without a scheme, as the credits and the link show it; the scheme is
    // added so that the desktop picks the web browser.
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + WebAddress));
}

void Tabout_window::link_mailClick() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + MailAddress));
}

void Tabout_window::webpagemouseover() {
    webpage->SetColour(Blue);
}

void Tabout_window::mailmouseover() {
    mail->SetColour(Blue);
}

void Tabout_window::mouseout() {
    webpage->SetColour(Green);
    mail->SetColour(Green);
}

// The event also comes when the window loses activation, hence the second test.
void Tabout_window::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) about_windowStart();
}

void Tabout_window::mouseMoveEvent(QMouseEvent* event) {
    // Only over the window's own ground, not over the text or a link.
    if (!childAt(event->position().toPoint())) mouseout();
}

} // namespace gamerack::ui
