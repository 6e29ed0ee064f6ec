// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QWidget>

namespace suite::ui {

namespace {

// Empty means the desktop is asked; a value set by SetNotificationAreaForTests overrides its
// answer for all icons of the process.
std::optional<bool>& NotificationAreaStandIn() {
    static std::optional<bool> standIn;
    return standIn;
}

bool IsWindow(const QObject* owner) {
    const auto* widget = qobject_cast<const QWidget*>(owner);
    return widget && widget->isWindow();
}

// What the desktop shows for an icon without a picture of its own.
QIcon ProgramIcon() {
    QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon;
}

void Raise(const TTrayIcon::NotifyEvent& event) {
    if (event) event();
}

} // namespace

// A click is raised on the press, not on the release, and only when no mouse-down handler claims
// that press. A popup menu takes the right press from both: with a menu and a mouse-down handler
// set, the right button gives PopupMenu and the left gives MouseDown.
TrayAction TrayMouseAction(std::uint32_t mouseMessage, bool hasMouseDown, bool hasPopupMenu) {
    using namespace TrayMouse;
    const TrayAction press = hasMouseDown ? TrayAction::MouseDown : TrayAction::Click;
    switch (mouseMessage) {
    case Move:
        return TrayAction::MouseMove;
    case LeftDown:
    case MiddleDown:
        return press;
    case RightDown:
        return hasPopupMenu ? TrayAction::PopupMenu : press;
    case LeftUp:
    case RightUp:
    case MiddleUp:
        return TrayAction::MouseUp;
    case LeftDouble:
    case RightDouble:
    case MiddleDouble:
        return TrayAction::DblClick;
    default:
        return TrayAction::Nothing;
    }
}

// Qt reports a whole activation at once, so each is spelled out as the press and release messages
// that TrayWndProc understands. A Trigger on an icon without a mouse-down handler raises OnClick
// and then OnMouseUp; a DoubleClick raises OnDblClick and then OnMouseUp.
std::vector<std::uint32_t> TrayMouseMessages(QSystemTrayIcon::ActivationReason reason) {
    using namespace TrayMouse;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return {LeftDown, LeftUp};
    case QSystemTrayIcon::DoubleClick:
        return {LeftDouble, LeftUp};
    case QSystemTrayIcon::Context:
        return {RightDown, RightUp};
    case QSystemTrayIcon::MiddleClick:
        return {MiddleDown, MiddleUp};
    case QSystemTrayIcon::Unknown:
        break;
    }
    return {};
}

void SetDefaultEntry(QMenu& menu, QAction* entry) {
    menu.setDefaultAction(entry);
    // Not every style paints the default entry in bold; the entry's own font makes sure.
    QFont bold = entry->font();
    bold.setBold(true);
    entry->setFont(bold);
}

TTrayIcon::TTrayIcon(QObject* owner) : QObject(owner) {
    // An owner that is no window leaves the id at 0, which makes TrayWndProc turn down every
    // message, and activations are not connected.
    if (!IsWindow(owner)) return;
    // The base constructor has already made this icon a child of the owner, so it counts itself:
    // the first icon of a window gets 1, never 0.
    id_ = static_cast<std::uint32_t>(
        owner->findChildren<TTrayIcon*>(Qt::FindDirectChildrenOnly).size());
    connect(&tray_, &QSystemTrayIcon::activated, this, &TTrayIcon::Activated);
}

TTrayIcon::~TTrayIcon() {
    // Does nothing for an icon that was never added or is already deleted.
    NotifyShell(ShellOperation::Delete);
}

void TTrayIcon::SetIcon(const QIcon& icon) {
    icon_ = icon;
    // Before the icon is added this changes nothing on screen; the picture is kept and used by the
    // later Add. SetTip works the same way.
    NotifyShell(ShellOperation::Modify);
}

void TTrayIcon::SetTip(const QString& tip) {
    tip_ = tip;
    NotifyShell(ShellOperation::Modify);
}

bool TTrayIcon::NotifyShell(ShellOperation operation) {
    // Modify and Delete need an icon that was added. Add passes in either case, so adding twice
    // merely refreshes the icon.
    if (operation != ShellOperation::Add && !added_) return false;
    if (operation == ShellOperation::Delete) {
        tray_.hide();
        added_ = false;
        return true;
    }
    tray_.setIcon(icon_.isNull() ? ProgramIcon() : icon_);
    // Only the shown text is cut; tip_ keeps its full length.
    tray_.setToolTip(tip_.left(MaxTipLength));
    // Shown even without a notification area: a desktop whose panel starts later takes it then.
    tray_.show();
    // Set even when there is no notification area, so later changes still reach the icon and
    // InNotificationArea turns true once an area appears. The result tells whether there is one
    // now.
    added_ = true;
    return NotificationAreaExists();
}

bool TTrayIcon::InNotificationArea() const {
    return added_ && NotificationAreaExists();
}

std::optional<long> TTrayIcon::TrayWndProc(std::uint32_t message, std::uint32_t mouseMessage) {
    // No value means the message is not for this icon; otherwise 0 says it was handled and 1 that
    // the mouse message is none of the known ones.
    if (id_ == 0 || message != CallbackMessage()) return std::nullopt;
    // This handler replaces the whole dispatch below: with it set, no other event is raised and
    // the menu does not open.
    if (OnTrayMessage) {
        OnTrayMessage(mouseMessage);
        return 0;
    }
    // Whether a mouse-down handler is set is read for each message, so setting or clearing it
    // changes what the next press means.
    switch (TrayMouseAction(mouseMessage, bool(OnMouseDown), PopupMenu != nullptr)) {
    case TrayAction::MouseMove:
        Raise(OnMouseMove);
        break;
    case TrayAction::MouseDown:
        Raise(OnMouseDown);
        break;
    case TrayAction::Click:
        Raise(OnClick);
        break;
    case TrayAction::PopupMenu:
        OpenPopupMenu();
        break;
    case TrayAction::MouseUp:
        Raise(OnMouseUp);
        break;
    case TrayAction::DblClick:
        Raise(OnDblClick);
        break;
    case TrayAction::Nothing:
        return 1;
    }
    return 0;
}

bool TTrayIcon::NotificationAreaExists() {
    const std::optional<bool>& standIn = NotificationAreaStandIn();
    return standIn ? *standIn : QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetNotificationAreaForTests(std::optional<bool> exists) {
    NotificationAreaStandIn() = exists;
}

void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    // Goes through TrayWndProc, so a real activation meets the same id check and handlers as a
    // message passed in directly.
    for (std::uint32_t mouseMessage : TrayMouseMessages(reason))
        TrayWndProc(CallbackMessage(), mouseMessage);
}

void TTrayIcon::OpenPopupMenu() {
    // The menu is the component's own business: the desktop only reports the press, so the menu
    // opens where the pointer is, as the shell's does.
    PopupMenu->popup(QCursor::pos());
}

} // namespace suite::ui
