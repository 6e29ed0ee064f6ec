// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: the scrolling driven tick by tick through the timers' handlers, and once
// by the real timers; the links answered by a handler that stands in for the desktop's.

#include "gamerack/ui/Look.h"
#include "gamerack/ui/Unit3.h"
#include "platform/testsupport/Screenshot.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

using gamerack::ui::Tabout_window;

// Drives the about window by hand. Open() shows it, waits until activation has started the
// scrolling, and then cuts the timers off from their handlers; the tests call those handlers
// themselves and read the text's position from TextTop(), which makes each tick countable. The
// link tests let openUrl() stand in for the desktop and compare the addresses gathered in
// `opened`. Only the test of the real timers goes without Open().
class AboutWindowTest : public QObject {
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name, so it has to be a slot. It is public because Qt
    // Test runs the private slots as tests.
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    // Qt Test calls init() before each test and cleanup() after it, by these names.
    void init();
    void cleanup();

    void theScrollingStopsAtTheEndAndStartsAgain();
    void activatedDuringThePauseItScrollsOnAndWrapsToTheTop();
    void theRealTimersScroll();
    void closeResetsTheText();
    void closedAnotherWayTheTextScrollsOn();
    void theLinksOpenWithTheDesktopsHandler();
    void theLinksTurnBlueUnderThePointerAndGreenOverTheGround();
    void theKeyboardReachesAndPressesTheLinks();

private:
    void Open();
    // Runs the scroll timer's handler until it switches itself off; the tops it left.
    QList<int> TicksUntilThePause();
    QColor Colour(QWidget* link) { return link->palette().color(QPalette::WindowText); }

    std::unique_ptr<Tabout_window> about;
    QList<QUrl> opened;
};

// A new window for each test puts the text back at its starting top, 8, and leaves both timers
// off.
void AboutWindowTest::init() {
    about = std::make_unique<Tabout_window>();
    opened.clear();
}

void AboutWindowTest::cleanup() {
    about.reset();
}

void AboutWindowTest::Open() {
    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about.get()));
    // Activation switched the scrolling on; the test ticks it by hand from here.
    QVERIFY(about->ScrollOnTimer->isActive());
    QVERIFY(!about->RestartScroll->isActive());
    // Blocking the signals keeps the timers from moving the text between two checks, yet
    // isActive() still tells which one the window has switched on. Stopping them would lose that.
    about->ScrollOnTimer->blockSignals(true);
    about->RestartScroll->blockSignals(true);
}

QList<int> AboutWindowTest::TicksUntilThePause() {
    QList<int> tops;
    // The limit ends the loop if the scrolling never switches itself off; the longest way in these
    // tests is 923 ticks.
    while (about->ScrollOnTimer->isActive() && tops.size() < 5000) {
        about->ScrollOnTimerTimer();
        tops << about->TextTop();
    }
    return tops;
}

void AboutWindowTest::theScrollingStopsAtTheEndAndStartsAgain() {
    QCOMPARE(about->TextToScroll->Lines().size(), 77);
    QCOMPARE(about->ScrollOnTimer->interval(), 30);
    QCOMPARE(about->RestartScroll->interval(), 6000);
    QVERIFY(!about->ScrollOnTimer->isActive()); // off until the window is active
    Open();
    QCOMPARE(about->TextTop(), 8);

    const QList<int> tops = TicksUntilThePause();
    // One pixel a tick from 8 down to -889: 8 + 889 = 897 ticks, the first of which leaves 7.
    QCOMPARE(tops.size(), 897);
    QCOMPARE(tops.first(), 7);
    QCOMPARE(tops.last(), -889);
    QVERIFY(about->RestartScroll->isActive());
    testsupport::SaveScreenshot(*about, "gamerack-about");

    // Called by hand, because the timer's own signal is blocked. The pause ends with the text back
    // at 8 and the two timers changing roles.
    about->RestartScrollTimer();
    QCOMPARE(about->TextTop(), 8);
    QVERIFY(about->ScrollOnTimer->isActive());
    QVERIFY(!about->RestartScroll->isActive());
}

void AboutWindowTest::activatedDuringThePauseItScrollsOnAndWrapsToTheTop() {
    Open();
    TicksUntilThePause();
    about->about_windowStart(); // the user came back to the window during the pause
    QVERIFY(about->ScrollOnTimer->isActive());
    QVERIFY(!about->RestartScroll->isActive());

    const QList<int> tops = TicksUntilThePause();
    // On to -922; the tick that reaches -923 puts the text's top at 0; then down to -889 again.
    QCOMPARE(tops.size(), 34 + 889);
    QCOMPARE(tops[32], -922);
    QCOMPARE(tops[33], 0);
    QCOMPARE(tops.last(), -889);
    QVERIFY(about->RestartScroll->isActive());
}

void AboutWindowTest::theRealTimersScroll() {
    // Open() would block the timers' signals, so the window is shown here without it.
    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about.get()));
    QTRY_VERIFY(about->TextTop() < 8);
}

void AboutWindowTest::closeResetsTheText() {
    Open();
    for (int i = 0; i < 50; ++i)
        about->ScrollOnTimerTimer();
    // The label's handler puts the text back and stops both timers, unlike close() in the next
    // test.
    about->closeClick();
    QVERIFY(!about->isVisible());
    QCOMPARE(about->TextTop(), 8);
    QVERIFY(!about->ScrollOnTimer->isActive());
    QVERIFY(!about->RestartScroll->isActive());
}

void AboutWindowTest::closedAnotherWayTheTextScrollsOn() {
    Open();
    for (int i = 0; i < 50; ++i)
        about->ScrollOnTimerTimer();
    about->close();
    QVERIFY(!about->isVisible());
    // 50 ticks from 8: 8 - 50 = -42.
    QCOMPARE(about->TextTop(), -42);
    QVERIFY(about->ScrollOnTimer->isActive());
    Open();
    QCOMPARE(about->TextTop(), -42); // the next opening goes on from where the text stands
}

void AboutWindowTest::theLinksOpenWithTheDesktopsHandler() {
    // From here on the two schemes go to openUrl(), so no browser or mail program starts.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
    Open();
    QTest::mouseClick(about->webpage, Qt::LeftButton);
    QTest::mouseClick(about->mail, Qt::LeftButton);
    // Taken back before the comparison: a failed QCOMPARE leaves the test at once, and the
    // handlers, which hold for the whole process, would stay set for the tests after it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.org")),
                                  QUrl(QStringLiteral("mailto:q3@example.org"))}));
    QVERIFY(about->isVisible());
}

void AboutWindowTest::theLinksTurnBlueUnderThePointerAndGreenOverTheGround() {
    Open();
    QCOMPARE(Colour(about->webpage), gamerack::ui::Green);
    QTest::mouseMove(about->webpage);
    QTest::mouseMove(about->mail);
    // The web link is still blue after the pointer has gone on to the mail link: leaving a link
    // does not turn it back, moving over the window's ground does.
    QCOMPARE(Colour(about->webpage), gamerack::ui::Blue);
    QCOMPARE(Colour(about->mail), gamerack::ui::Blue);
    QTest::mouseMove(about->ScrollBox); // over the text: not the window's ground
    QCOMPARE(Colour(about->mail), gamerack::ui::Blue);
    QTest::mouseMove(about.get(), QPoint(3, 100)); // the ground left of the box
    QCOMPARE(Colour(about->webpage), gamerack::ui::Green);
    QCOMPARE(Colour(about->mail), gamerack::ui::Green);
    QCOMPARE(Colour(about->closeLabel), QColor(Qt::white));
}

void AboutWindowTest::theKeyboardReachesAndPressesTheLinks() {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    Open();
    // The web link has the focus as soon as the window opens.
    QCOMPARE(QApplication::focusWidget(), about->webpage);
    QTest::keyClick(about->webpage, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org"))});
    // Tab goes round in a ring: web link, close label, mail link, and the web link again.
    for (QWidget* next :
         {static_cast<QWidget*>(about->closeLabel), static_cast<QWidget*>(about->mail),
          static_cast<QWidget*>(about->webpage)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Backwards round the same ring: from the web link to the mail link, then to the close label,
    // where Space closes the window.
    QTest::keyClick(about->webpage, Qt::Key_Backtab);
    QTest::keyClick(about->mail, Qt::Key_Backtab);
    QTest::keyClick(about->closeLabel, Qt::Key_Space);
    QVERIFY(!about->isVisible());
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
