// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogs are laid out in dialog units: a quarter of the dialog font's average character
// width across, an eighth of its height down. Measuring the font actually used keeps the texts
// inside their controls wherever the original font is replaced by a look-alike.

#include <QFont>
#include <QRect>

namespace nickset::ui {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;

private:
    int baseX_;
    int baseY_;
};

} // namespace nickset::ui
