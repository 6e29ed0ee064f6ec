// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls the windows build alike.

#include <QString>

class QComboBox;
class QLabel;
class QPainter;
class QToolButton;
class QWidget;

namespace chromatag::ui {

// A label of its text's size at (left, top); `buddy` takes the focus for its "&" key.
QLabel* Label(const char* text, QWidget* parent, int left, int top, QWidget* buddy = nullptr);
// An editable drop-down list whose typed text is used but never listed.
QComboBox* RecentList(QWidget* parent);
// A flat button with the folder picture, as the file pickers have; `name` is what a screen
// reader says for it, as it shows no text.
QToolButton* PickerButton(QWidget* parent, const QString& name);

// Controls that act on a click but are no buttons (the palette's panels, the title's link, the
// scrolling credits; suite::ui::MakePressable) draw no focus frame themselves: their window
// paints it around the one that has the focus.
void PaintFocusFrame(QPainter& painter, const QWidget* control);

} // namespace chromatag::ui
