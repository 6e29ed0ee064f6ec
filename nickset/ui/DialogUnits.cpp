// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/ui/DialogUnits.h"

#include <QFontMetrics>

namespace nickset::ui {

DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    // As Windows measures a dialog font: the average width of the 52 letters, rounded.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::x(int units) const {
    return (units * baseX_ + 2) / 4;
}
int DialogUnits::y(int units) const {
    return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    return {x(left), y(top), x(width), y(height)};
}

} // namespace nickset::ui
