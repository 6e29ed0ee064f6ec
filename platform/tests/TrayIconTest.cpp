// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area icon, driven by mouse message numbers as the shell sends them and by the
// clicks the desktop reports; a notification area is stood in where a test needs one.

#include "platform/ui/TrayIcon.h"

#include "platform/testsupport/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>

using suite::ui::TTrayIcon;
namespace Mouse = suite::ui::TrayMouse;

namespace {

// Gives each call an icon with its own cache key, which is what the tests compare, as QIcon has no
// equality operator.
QIcon Square(QColor colour) {
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// An icon whose five events write their names down.
struct Recorded {
    // The handlers capture this, so a Recorded has to stay at the address where it was built.
    explicit Recorded(QWidget& owner) : icon(&owner) {
        icon.OnClick = [this] { events << "click"; };
        icon.OnDblClick = [this] { events << "dblclick"; };
        icon.OnMouseDown = [this] { events << "down"; };
        icon.OnMouseMove = [this] { events << "move"; };
        icon.OnMouseUp = [this] { events << "up"; };
    }
    TTrayIcon icon;
    QStringList events;
};

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TTrayIcon::SetNotificationAreaForTests(std::nullopt); }

    void idsCountTheIconsOfTheirWindow();
    void theMouseTable_data();
    void theMouseTable();
    void aRightPressOpensTheMenuAtThePointer();
    void anotherIconsMessagesGoOnUntouched();
    void desktopClicksBecomeTheShellsMessages_data();
    void desktopClicksBecomeTheShellsMessages();
    void anOwnerMayReadTheMessagesItself();
    void theShellGetsTheTipCutAndTheProgramsIcon();
    void changesReachTheShellOnlyOnceAdded();
    void inTheNotificationAreaOnlyWhereOneExists();
    void theDefaultEntryIsBold();
};

// Ids start at 1 for each window, and the callback message is 0x0400 plus the id: the second icon
// of form has id 2 and 0x0402, while the first icon of another window starts again at 1.
void TrayIconTest::idsCountTheIconsOfTheirWindow() {
    QWidget form, other;
    TTrayIcon first(&form), second(&form), elsewhere(&other);
    QCOMPARE(first.Id(), 1u);
    QCOMPARE(first.CallbackMessage(), 0x0401u);
    QCOMPARE(second.Id(), 2u);
    QCOMPARE(second.CallbackMessage(), 0x0402u);
    QCOMPARE(elsewhere.Id(), 1u);

    // An owner that is no window has no window procedure: id 0, and no message reaches it.
    QWidget child(&form);
    QObject plain;
    // The cast gives both list elements the type QObject*, which the braced list needs. One owner
    // is a child widget and the other no widget at all.
    for (QObject* owner : {static_cast<QObject*>(&child), &plain}) {
        TTrayIcon icon(owner);
        bool clicked = false;
        icon.OnDblClick = [&] { clicked = true; };
        QCOMPARE(icon.Id(), 0u);
        QCOMPARE(icon.TrayWndProc(icon.CallbackMessage(), Mouse::LeftDouble), std::nullopt);
        // The desktop's way in is tried as well as the window message, since both could raise
        // OnDblClick.
        emit icon.ShellIcon().activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!clicked);
    }
}

void TrayIconTest::theMouseTable_data() {
    // The columns are filled in this order by the row loop below and fetched by these names in
    // theMouseTable, so a change here has to be made in both places.
    QTest::addColumn<quint32>("mouseMessage");
    QTest::addColumn<bool>("mouseDownAssigned");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<long>("result");

    struct Row {
        const char* name;
        std::uint32_t mouse;
        bool down;
        bool menu;
        QStringList events;
        long result;
    };
    // A result of 0 means the icon dealt with the mouse message, 1 that it did not know it. Two
    // rules cross here: a press raises click only when OnMouseDown is unassigned, and a right
    // press with a menu raises no event even when OnMouseDown is assigned. The left press and the
    // right release keep their events with a menu set.
    const Row rows[] = {
        {"move", Mouse::Move, true, false, {"move"}, 0},
        {"left press", Mouse::LeftDown, true, false, {"down"}, 0},
        {"middle press", Mouse::MiddleDown, true, false, {"down"}, 0},
        {"left press, no OnMouseDown", Mouse::LeftDown, false, false, {"click"}, 0},
        {"middle press, no OnMouseDown", Mouse::MiddleDown, false, false, {"click"}, 0},
        {"right press, no menu", Mouse::RightDown, true, false, {"down"}, 0},
        {"right press, no menu, no OnMouseDown", Mouse::RightDown, false, false, {"click"}, 0},
        {"right press with menu", Mouse::RightDown, true, true, {}, 0},
        {"left press with menu", Mouse::LeftDown, true, true, {"down"}, 0},
        {"left release", Mouse::LeftUp, true, false, {"up"}, 0},
        {"right release", Mouse::RightUp, true, true, {"up"}, 0},
        {"middle release", Mouse::MiddleUp, true, false, {"up"}, 0},
        {"left double", Mouse::LeftDouble, true, false, {"dblclick"}, 0},
        {"right double", Mouse::RightDouble, true, true, {"dblclick"}, 0},
        {"middle double", Mouse::MiddleDouble, true, false, {"dblclick"}, 0},
        {"wheel", 0x020A, true, true, {}, 1},
        {"key", 0x0100, true, false, {}, 1},
        {"zero", 0, true, false, {}, 1},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << quint32(row.mouse) << row.down << row.menu << row.events
                                << row.result;
}

void TrayIconTest::theMouseTable() {
    QFETCH(quint32, mouseMessage);
    QFETCH(bool, mouseDownAssigned);
    QFETCH(bool, withMenu);
    QFETCH(QStringList, events);
    QFETCH(long, result);

    QWidget form;
    Recorded tray(form);
    // Emptied after Recorded has assigned it, so that the press falls back to OnClick.
    if (!mouseDownAssigned) tray.icon.OnMouseDown = nullptr;
    QMenu menu;
    menu.addAction(QStringLiteral("Entry"));
    if (withMenu) tray.icon.PopupMenu = &menu;

    QCOMPARE(tray.icon.TrayWndProc(tray.icon.CallbackMessage(), mouseMessage), result);
    QCOMPARE(tray.events, events);
    // Checked after TrayWndProc has returned, so the menu has to open without waiting for a
    // choice. A menu opened with a blocking call would hang the test here.
    QCOMPARE(menu.isVisible(), withMenu && mouseMessage == Mouse::RightDown);
}

void TrayIconTest::aRightPressOpensTheMenuAtThePointer() {
    QWidget form;
    Recorded tray(form);
    QMenu menu;
    menu.addAction(QStringLiteral("Open..."));
    tray.icon.PopupMenu = &menu;
    // Set before the press, because the menu takes its place from the pointer at that moment.
    QCursor::setPos(200, 150);

    QCOMPARE(tray.icon.TrayWndProc(tray.icon.CallbackMessage(), Mouse::RightDown), 0L);
    QVERIFY(menu.isVisible());
    // Containing the pointer is enough, as a menu may be shifted to fit on the screen.
    QVERIFY2(menu.geometry().contains(QCursor::pos()) ||
                 menu.geometry().topLeft() == QCursor::pos(),
             "the menu opens where the pointer is");
    QVERIFY(tray.events.isEmpty());
}

void TrayIconTest::anotherIconsMessagesGoOnUntouched() {
    QWidget form;
    // Both icons belong to one window, so their callback messages are 0x0401 and 0x0402, and the
    // window may offer either message to either icon.
    Recorded first(form), second(form);
    // The answer is nullopt and not 1: the message belongs to someone else, whereas 1 stands for
    // an unknown mouse message sent to this icon. Even the wheel number gives nullopt, so the
    // callback message is compared first.
    for (std::uint32_t mouse : {Mouse::LeftDown, Mouse::LeftUp, Mouse::LeftDouble, 0x020Au})
        QCOMPARE(second.icon.TrayWndProc(first.icon.CallbackMessage(), mouse), std::nullopt);
    QCOMPARE(second.icon.TrayWndProc(0x0010, Mouse::LeftDouble), std::nullopt);
    QVERIFY(second.events.isEmpty());
    QVERIFY(first.events.isEmpty());

    // The same message does work on the icon it belongs to, which shows that the silence above
    // came from the mismatch.
    QCOMPARE(first.icon.TrayWndProc(first.icon.CallbackMessage(), Mouse::LeftDouble), 0L);
    QCOMPARE(first.events, QStringList{"dblclick"});
    QVERIFY(second.events.isEmpty());
}

void TrayIconTest::desktopClicksBecomeTheShellsMessages_data() {
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<QStringList>("events");
    // One report from the desktop stands for a whole click, so it is turned into a press and a
    // release. A double click gives the double message and then a release. No menu is set, so the
    // context row also shows its press as down.
    QTest::newRow("click") << QSystemTrayIcon::Trigger << QStringList{"down", "up"};
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << QStringList{"dblclick", "up"};
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << QStringList{"down", "up"};
    QTest::newRow("context") << QSystemTrayIcon::Context << QStringList{"down", "up"};
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << QStringList{};
}

void TrayIconTest::desktopClicksBecomeTheShellsMessages() {
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(QStringList, events);
    QWidget form;
    Recorded tray(form);
    emit tray.icon.ShellIcon().activated(reason);
    QCOMPARE(tray.events, events);
}

void TrayIconTest::anOwnerMayReadTheMessagesItself() {
    // A left release shows the window, a right release opens the menu; nothing else counts.
    QWidget form;
    Recorded tray(form);
    QStringList seen;
    // Once this handler is assigned it gets the raw mouse numbers, and the five events stay
    // silent. A Trigger arrives as a left press and a left release, so it adds "show" once, and a
    // middle click adds nothing.
    tray.icon.OnTrayMessage = [&](std::uint32_t mouse) {
        if (mouse == Mouse::LeftUp) seen << "show";
        if (mouse == Mouse::RightUp) seen << "menu";
    };
    emit tray.icon.ShellIcon().activated(QSystemTrayIcon::Trigger);
    emit tray.icon.ShellIcon().activated(QSystemTrayIcon::Context);
    emit tray.icon.ShellIcon().activated(QSystemTrayIcon::MiddleClick);
    QCOMPARE(seen, (QStringList{"show", "menu"}));
    QVERIFY(tray.events.isEmpty());
}

void TrayIconTest::theShellGetsTheTipCutAndTheProgramsIcon() {
    // The application's icon has to be set before the tray icon is added, since it is used while
    // the icon has none of its own.
    QApplication::setWindowIcon(Square(Qt::red));
    QWidget form;
    TTrayIcon icon(&form);
    // The result is not checked, because this test stands in no notification area and the machine
    // may lack one. The icon and the tip are expected to be passed on either way.
    icon.AddToTray();
    QCOMPARE(icon.ShellIcon().icon().cacheKey(), QApplication::windowIcon().cacheKey());
    QCOMPARE(icon.ShellIcon().toolTip(), QString());

    // Only the shell's copy is shortened: Tip() still gives all 70 characters while the tooltip
    // gets the first 63.
    const QString longTip = QString(70, QLatin1Char('t'));
    icon.SetTip(longTip);
    QCOMPARE(icon.Tip(), longTip);
    QCOMPARE(icon.ShellIcon().toolTip(), QString(63, QLatin1Char('t')));
    icon.SetTip(QStringLiteral("Chromatag"));
    QCOMPARE(icon.ShellIcon().toolTip(), QStringLiteral("Chromatag"));

    const QIcon own = Square(Qt::green);
    icon.SetIcon(own);
    QCOMPARE(icon.ShellIcon().icon().cacheKey(), own.cacheKey());
    // A null icon takes the own icon away again and brings back the application's.
    icon.SetIcon(QIcon());
    QCOMPARE(icon.ShellIcon().icon().cacheKey(), QApplication::windowIcon().cacheKey());
}

void TrayIconTest::changesReachTheShellOnlyOnceAdded() {
    // Stands in a notification area so that AddToTray can succeed on a machine without one.
    TTrayIcon::SetNotificationAreaForTests(true);
    QWidget form;
    TTrayIcon icon(&form);
    using Op = TTrayIcon::ShellOperation;
    QVERIFY(!icon.NotifyShell(Op::Modify));
    QVERIFY(!icon.NotifyShell(Op::Delete));
    // The tip is kept in the icon and not shown, and reaches the shell with AddToTray below.
    icon.SetTip(QStringLiteral("early"));
    QVERIFY(!icon.ShellIcon().isVisible());
    QCOMPARE(icon.ShellIcon().toolTip(), QString());

    QVERIFY(icon.AddToTray());
    QVERIFY(icon.ShellIcon().isVisible());
    QCOMPARE(icon.ShellIcon().toolTip(), QStringLiteral("early"));
    QVERIFY(icon.NotifyShell(Op::Modify));
    QVERIFY(icon.NotifyShell(Op::Delete));
    QVERIFY(!icon.ShellIcon().isVisible());
    // After Delete the icon is back in its first state, so Modify is refused until it is added
    // again.
    QVERIFY(!icon.NotifyShell(Op::Modify));
}

void TrayIconTest::inTheNotificationAreaOnlyWhereOneExists() {
    QWidget form;
    TTrayIcon icon(&form);
    TTrayIcon::SetNotificationAreaForTests(true);
    QVERIFY(!icon.InNotificationArea()); // not added yet
    QVERIFY(icon.AddToTray());
    QVERIFY(icon.InNotificationArea());

    // The added icon answers no as soon as the area is gone, so being added is not enough for
    // InNotificationArea.
    TTrayIcon::SetNotificationAreaForTests(false);
    QVERIFY(!icon.InNotificationArea());
    TTrayIcon other(&form);
    QVERIFY(!other.AddToTray());
    QVERIFY(!other.InNotificationArea());
}

void TrayIconTest::theDefaultEntryIsBold() {
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open..."));
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("Quit"));
    suite::ui::SetDefaultEntry(menu, open);
    QCOMPARE(menu.defaultAction(), open);
    // The action's own font is checked besides the menu's default action, so the bold type does
    // not depend on how a style draws a default entry.
    QVERIFY(open->font().bold());
    QVERIFY(!quit->font().bold());
    menu.popup(QPoint(10, 10));
    // popup() returns at once and the window appears later, so the picture has to wait for it. If
    // it never appears, the test ends here without a picture.
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    testsupport::SaveScreenshot(menu, "platform-tray-menu");
}

// Supplies a main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
