// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/GamePreview.h"

#include "platform/ui/ColouredName.h"

#include <QPainter>

namespace chromatag::ui {

// Keeps the name and asks for a repaint; painting fills the whole ground first, then draws the
// name 4 pixels in from either side.
void GamePreview::SetName(const QString& name) {
    name_ = name;
    update();
}

void GamePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), suite::ui::NameGround());
    painter.setFont(font());
    suite::ui::PaintName(painter, rect().adjusted(4, 0, -4, 0), name_);
}

} // namespace chromatag::ui
