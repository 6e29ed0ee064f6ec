// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls that act on a click but are no buttons (links, colour panels, scrolling credits): Tab
// stops that Space or Enter press as a click does, and that screen readers know by their role and
// can press.

#include <QAccessible>
#include <functional>

class QKeyEvent;
class QWidget;

namespace suite::ui {

// Space, Return or Enter, without a modifier but the keypad's.
bool IsPressKey(const QKeyEvent* event);

// Makes `control` a Tab stop (a click leaves the focus where it is) on which Space or Enter runs
// `press`. Screen readers know it as `role`, by its accessible name (a label's text where it has
// none), with a press action that runs `press`.
void MakePressable(QWidget* control, QAccessible::Role role, std::function<void()> press);

// The role screen readers know a pressable control by from now on, for a control that is a link
// only at times.
void SetPressableRole(QWidget* control, QAccessible::Role role);

} // namespace suite::ui
