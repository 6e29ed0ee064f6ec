// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/ui/Look.h"

#include "platform/ui/DrawnIcon.h"
#include "platform/ui/Pressable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace gamerack::ui {

namespace {

// Changes a copy of the widget's current font, so family, size and weight stay as they were.
void SetUnderline(QWidget& widget, bool underline) {
    QFont font = widget.font();
    font.setUnderline(underline);
    widget.setFont(font);
}

} // namespace

QFont GamerackFont() {
    QFont font;
    // DejaVu Sans grew out of a design drawn to Verdana's proportions.
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points keep the text in step with the windows' fixed pixel layout at any
    // screen resolution.
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// Child widgets inherit the palette and font, so a control needs colours of its own only where it
// differs.
void PaintBlack(QWidget& window) {
    QPalette palette = window.palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFont(GamerackFont());
}

void FrameOnBlack(QWidget& box) {
    // The style draws a box's frame a shade darker than the box's window colour.
    QPalette palette = box.palette();
    // Only the Window role changes; the box's inside is filled from Base and stays black.
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    box.setPalette(palette);
}

QWidget* GreenLine(QWidget* parent, int left, int top, int width, int height) {
    auto* line = new QWidget(parent);
    line->setGeometry(left, top, width, height);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Green);
    line->setPalette(palette);
    // A plain child widget paints no ground of its own, so without this the palette's green would
    // never show.
    line->setAutoFillBackground(true);
    return line;
}

LinkLabel::LinkLabel(const QString& text, const QColor& colour, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, move events come only while a button is held, and mouseMoved would miss a
    // passing pointer.
    setMouseTracking(true);
    suite::ui::MakePressable(this, QAccessible::Link, [this] { emit clicked(); });
    SetColour(colour);
}

void LinkLabel::SetColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

// The click counts on release, so dragging off the label before letting go cancels it.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    event->accept();
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    SetUnderline(*this, true);
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    SetUnderline(*this, false);
}

// The format is set before measuring, since the size depends on it. The size doesn't follow later
// texts: whoever changes the text calls adjustSize again, as Tmain::ShowTable does.
QLabel* PlaceLabel(QLabel* label, int left, int top) {
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The scale stays on the painter afterwards. A size of 64 doubles every coordinate below.
void PaintGamerackIcon(QPainter& painter, qreal size) {
    // Three green shelves of a rack, the middle one lit white, drawn on a square of 32.
    painter.scale(size / 32, size / 32);
    painter.fillRect(QRectF(0, 0, 32, 32), Qt::black);
    painter.fillRect(QRectF(2, 2, 28, 28), Green);
    // Covers all but a green border 2 units wide.
    painter.fillRect(QRectF(4, 4, 24, 24), Qt::black);
    // The shelves start at 8, 15 and 22, each 3 high with gaps of 4; the last ends at 25, inside
    // the black field that ends at 28.
    for (int shelf = 0; shelf < 3; ++shelf)
        painter.fillRect(QRectF(7, 8 + 7 * shelf, 18, 3), shelf == 1 ? QColor(Qt::white) : Green);
}

QPixmap GamerackIcon() {
    return suite::ui::DrawnPixmap(PaintGamerackIcon, 32);
}

} // namespace gamerack::ui
