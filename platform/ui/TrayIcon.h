// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program's icon in the desktop's notification area. The Windows shell reports the mouse on
// such an icon as numbered messages to the window that owns it; the component keeps that model,
// so the programs' rules stay written in those numbers: every click the desktop reports becomes
// the mouse messages Windows would send, and `TrayWndProc` turns them into plain notify events
// (no button, position or key state) or opens the icon's menu. An owner that tells the buttons
// apart itself takes the messages as they come instead.
//
// Where the desktop has no notification area nothing is shown; a window that only the icon could
// bring back must then stay visible (`InNotificationArea`).

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace suite::ui {

// The first message number a window may give its own messages.
inline constexpr std::uint32_t UserMessage = 0x0400;

// The mouse messages of an icon's callback, as the shell numbers them.
namespace TrayMouse {
inline constexpr std::uint32_t Move = 0x0200;
inline constexpr std::uint32_t LeftDown = 0x0201;
inline constexpr std::uint32_t LeftUp = 0x0202;
inline constexpr std::uint32_t LeftDouble = 0x0203;
inline constexpr std::uint32_t RightDown = 0x0204;
inline constexpr std::uint32_t RightUp = 0x0205;
inline constexpr std::uint32_t RightDouble = 0x0206;
inline constexpr std::uint32_t MiddleDown = 0x0207;
inline constexpr std::uint32_t MiddleUp = 0x0208;
inline constexpr std::uint32_t MiddleDouble = 0x0209;
} // namespace TrayMouse

// What one mouse message of the callback does.
enum class TrayAction { MouseMove, MouseDown, Click, PopupMenu, MouseUp, DblClick, Nothing };

// The mouse table: a press raises OnMouseDown, or OnClick where OnMouseDown is not assigned; a
// right press opens the menu instead where the icon has one. Unknown numbers do nothing.
TrayAction TrayMouseAction(std::uint32_t mouseMessage, bool hasMouseDown, bool hasPopupMenu);

// The mouse messages that Windows sends for what the desktop reports: a click is a press and a
// release, a double click the double-click message and a release.
std::vector<std::uint32_t> TrayMouseMessages(QSystemTrayIcon::ActivationReason reason);

// Makes `entry` the menu's default entry, shown in bold as Windows shows it.
void SetDefaultEntry(QMenu& menu, QAction* entry);

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void()>;
    enum class ShellOperation { Add = 0, Modify = 1, Delete = 2 };

    // The icon's id counts the icons of the owning window, this one included (the first is 1);
    // an owner that is no window gives 0, and its icon reports no mouse messages.
    explicit TTrayIcon(QObject* owner);
    ~TTrayIcon() override;

    // The picture; when empty the program's own icon is shown.
    const QIcon& Icon() const { return icon_; }
    void SetIcon(const QIcon& icon);
    // The tooltip; when empty there is none. The shell takes at most MaxTipLength characters.
    const QString& Tip() const { return tip_; }
    void SetTip(const QString& tip);
    static constexpr qsizetype MaxTipLength = 63;

    // Opened at the cursor on a right press; none when null.
    QMenu* PopupMenu = nullptr;
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnMouseDown;
    NotifyEvent OnMouseMove;
    NotifyEvent OnMouseUp;
    // Where set, the owner reads the mouse messages itself (say to act on a release of the left
    // button but not of the right): every one goes to it, and the table raises nothing.
    std::function<void(std::uint32_t mouseMessage)> OnTrayMessage;

    std::uint32_t Id() const { return id_; }
    std::uint32_t CallbackMessage() const { return UserMessage + id_; }

    // Hands the icon, its tip and the program to the desktop; true when accepted. Before Add,
    // Modify and Delete are refused, silently.
    bool NotifyShell(ShellOperation operation);
    // The owner calls this once it is ready; the component never adds itself.
    bool AddToTray() { return NotifyShell(ShellOperation::Add); }
    // Added and shown by a desktop that has a notification area.
    bool InNotificationArea() const;

    // The owner window's procedure for the callback message: the mouse message picks the event.
    // Another message is not this icon's and goes on (nothing is returned); an unknown mouse
    // message gives 1, every other 0.
    std::optional<long> TrayWndProc(std::uint32_t message, std::uint32_t mouseMessage);

    // The icon as the desktop holds it.
    QSystemTrayIcon& ShellIcon() { return tray_; }

    // Whether the desktop has a notification area. A test may stand one in (or take it away).
    static bool NotificationAreaExists();
    static void SetNotificationAreaForTests(std::optional<bool> exists);

private:
    void Activated(QSystemTrayIcon::ActivationReason reason);
    void OpenPopupMenu();

    QSystemTrayIcon tray_;
    QIcon icon_;
    QString tip_;
    std::uint32_t id_ = 0;
    bool added_ = false;
};

} // namespace suite::ui
