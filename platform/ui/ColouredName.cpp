// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ColouredName.h"

#include "game/Game.h"

#include <QPainter>

namespace suite::ui {

namespace {

// Splits a name into runs of one colour and paints the runs side by side over a dark ground.
// NameSegments does the splitting, and PaintName measures the pieces and draws them. The cell
// delegate and the header both fill the ground with NameGround first, then hand PaintName a
// slightly narrower rectangle.
QColor GameColour(QChar digit) {
    for (const game::Colour& colour : game::Colours)
        if (QChar(colour.digit) == digit) return QColor::fromRgb(colour.rgb);
    // Reached when the digit has no entry in the table: the last colour stands in.
    return QColor::fromRgb(game::Colours.back().rgb);
}

// The test against 0x80 must come before the cast to char, which keeps only the low byte: U+015E
// would turn into 0x5E, the code of '^'.
bool IsMarker(QChar c) {
    return c.unicode() < 0x80 && game::IsColourMarker(char(c.unicode()));
}
bool IsDigit(QChar c) {
    return c.unicode() < 0x80 && game::IsColourDigit(char(c.unicode()));
}

} // namespace

QList<NameSegment> NameSegments(const QString& name) {
    QList<NameSegment> segments;
    QColor colour = GameColour(QChar(game::DefaultColourDigit));
    QString text;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // In "^1Bob^7" the first pair finds no text yet, so no empty piece is stored; the second
        // stores "Bob". A marker that ends the name fails the bounds test and stays text.
        if (IsMarker(name[i]) && i + 1 < name.size() && IsDigit(name[i + 1])) {
            if (!text.isEmpty()) segments.append({text, colour});
            text.clear();
            // Steps onto the digit; the loop's own increment then passes it.
            colour = GameColour(name[++i]);
            continue;
        }
        text += name[i];
    }
    if (!text.isEmpty()) segments.append({text, colour});
    return segments;
}

QColor NameGround(bool selected) {
    return selected ? QColor(0x30, 0x40, 0x70) : QColor(0x48, 0x48, 0x48);
}

void PaintName(QPainter& painter, const QRect& rect, const QString& name, Qt::Alignment alignment) {
    const QList<NameSegment> segments = NameSegments(name);
    const QFontMetrics metrics(painter.font());
    int width = 0;
    for (const NameSegment& segment : segments)
        width += metrics.horizontalAdvance(segment.text);
    int x = rect.left();
    // A name wider than the rectangle starts at the left edge, so the clip cuts its end and not
    // its beginning.
    if (alignment & Qt::AlignHCenter) x = rect.left() + std::max(0, (rect.width() - width) / 2);
    // With height 20, ascent 12 and descent 4 the baseline lies 14 below the top, which leaves 2
    // pixels free above and below.
    const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setClipRect(rect);
    for (const NameSegment& segment : segments) {
        // The game lifts its text off the ground with a black shadow; so do we.
        painter.setPen(Qt::black);
        painter.drawText(x + 1, baseline + 1, segment.text);
        painter.setPen(segment.colour);
        painter.drawText(x, baseline, segment.text);
        x += metrics.horizontalAdvance(segment.text);
    }
    painter.restore();
}

void ColouredNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, NameGround(selected));
    painter->save();
    painter->setFont(option.font);
    PaintName(*painter, option.rect.adjusted(3, 0, -2, 0), index.data().toString());
    painter->restore();
}

void NameHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    if (!rect.isValid()) return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = section;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const QString name = model()->headerData(section, orientation()).toString();
    // Leaves one pixel on each side, so the frame drawn by the style stays visible.
    const QRect ground = rect.adjusted(1, 1, -1, -1);
    painter->fillRect(ground, NameGround());
    painter->save();
    painter->setFont(font());
    PaintName(*painter, ground.adjusted(3, 0, -2, 0), name);
    painter->restore();
}

} // namespace suite::ui
