// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Colours.h"

#include <QApplication>
#include <QPalette>

namespace chromatag::ui {

namespace {

constexpr ColorValue SystemColour = 0x80000000;

// Windows' system colour indices and the palette roles that paint the same parts here; any other
// index is the window text.
constexpr struct {
    unsigned index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
} SystemColours[] = {
    {5, QPalette::Active, QPalette::Base},             // window
    {8, QPalette::Active, QPalette::WindowText},       // window text
    {9, QPalette::Active, QPalette::HighlightedText},  // caption text
    {13, QPalette::Active, QPalette::Highlight},       // highlight
    {14, QPalette::Active, QPalette::HighlightedText}, // highlight text
    {15, QPalette::Active, QPalette::Button},          // button face
    {16, QPalette::Active, QPalette::Dark},            // button shadow
    {17, QPalette::Disabled, QPalette::Text},          // grey text
    {18, QPalette::Active, QPalette::ButtonText},      // button text
    {20, QPalette::Active, QPalette::Light},           // button highlight
    {21, QPalette::Active, QPalette::Shadow},          // dark shadow
    {22, QPalette::Active, QPalette::Midlight},        // light
    {23, QPalette::Active, QPalette::ToolTipText},     // tip text
    {24, QPalette::Active, QPalette::ToolTipBase},     // tip ground
};

} // namespace

QColor ToQColor(ColorValue colour) {
    if (colour >= SystemColour) {
        const QPalette palette = QApplication::palette();
        for (const auto& system : SystemColours)
            if (system.index == colour - SystemColour)
                return palette.color(system.group, system.role);
        return palette.color(QPalette::WindowText);
    }
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

ColorValue FromQColor(const QColor& colour) {
    return static_cast<ColorValue>(colour.red()) | static_cast<ColorValue>(colour.green()) << 8 |
           static_cast<ColorValue>(colour.blue()) << 16;
}

} // namespace chromatag::ui
