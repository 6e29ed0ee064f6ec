// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls the launcher and the setup dialog build alike.

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace chromatag::ui {

// A label of its text's size at (left, top); `buddy` takes the focus for its "&" key.
QLabel* Label(const char* text, QWidget* parent, int left, int top, QWidget* buddy = nullptr);
// An editable drop-down list whose typed text is used but never listed.
QComboBox* RecentList(QWidget* parent);
// A flat button with the folder picture, as the file pickers have.
QToolButton* PickerButton(QWidget* parent);

} // namespace chromatag::ui
