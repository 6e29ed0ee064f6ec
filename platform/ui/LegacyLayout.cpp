// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/LegacyLayout.h"

#include <QStringList>
#include <QWidget>

namespace suite::ui {

QFont LegacyFont(int points, bool bold) {
    QFont font;
    // Qt takes the first of these families that is installed; the style hint below matters only
    // when none of them is.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void Place(QWidget* control, int left, int top, int width, int height) {
    // Each figure is rounded on its own: 120 twips become (120 + 7) / 15 = 8 pixels, and 1215
    // become 81.
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

} // namespace suite::ui
