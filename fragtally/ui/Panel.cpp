// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/Panel.h"

#include "platform/ui/ColouredName.h"

#include <QPainter>

namespace fragtally {

using suite::ui::NameGround;
using suite::ui::NameSegment;
using suite::ui::NameSegments;
using suite::ui::PaintName;

// Draws captioned strips: a label with centred plain text, a thin frame and colours set through
// its own palette, and a title strip that paints itself. SetCaption keeps the lead and the name
// apart for paintEvent and hands the label their join. paintEvent then measures both parts,
// centres them as one block and paints the name on its own ground.
Panel::Panel(const QString& caption, QColor textColour, Bevel bevel, QWidget* parent)
    : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFrameShape(bevel == Bevel::None ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColour);
    setPalette(colours);
}

void Panel::SetGround(QColor colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
    // The Window colour shows only once the label fills its background, which it does not do by
    // default.
    setAutoFillBackground(true);
}

TitlePanel::TitlePanel(QWidget* parent)
    : Panel(QString(), QColor(Qt::darkBlue), Bevel::Lowered, parent) {}

void TitlePanel::SetCaption(const QString& lead, const QString& name) {
    lead_ = lead;
    name_ = name;
    setText(lead + name);
}

void TitlePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty()) return;
    const QRect inside = contentsRect();
    const QFontMetrics metrics(font());
    const int leadWidth = metrics.horizontalAdvance(lead_);
    // Measured by segments, since the colour codes in name_ take no room on screen.
    int nameWidth = 0;
    for (const NameSegment& segment : NameSegments(name_))
        nameWidth += metrics.horizontalAdvance(segment.text);
    const int pad = 4;
    const int width = leadWidth + (nameWidth > 0 ? nameWidth + 2 * pad : 0);
    // With 200 pixels inside, a lead of 90 and a name of 60 make 158 and start 21 in; a wider
    // caption starts at the left edge.
    const int left = inside.left() + std::max(0, (inside.width() - width) / 2);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, inside.top(), leadWidth, inside.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, lead_);
    if (nameWidth == 0) return;
    const QRect ground(left + leadWidth, inside.top(), nameWidth + 2 * pad, inside.height());
    painter.fillRect(ground, NameGround());
    PaintName(painter, ground.adjusted(pad, 0, -pad, 0), name_);
}

} // namespace fragtally
