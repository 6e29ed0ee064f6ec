// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/ui/Pictures.h"

#include "game/Game.h"
#include "platform/ui/DrawnIcon.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nickset::ui {

namespace {

QColor GameColour(char digit) {
    return QColor::fromRgb(game::Colours[static_cast<size_t>(digit - '0')].rgb);
}

QFont PictureFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

void PaintNicksetIcon(QPainter& painter, qreal size) {
    // A red "N" over a yellow line on black, drawn on a square of 32; the letter as its outline,
    // so that a picture file of the icon needs no font.
    painter.scale(size / 32, size / 32);
    painter.fillRect(QRectF(0, 0, 32, 32), Qt::black);
    QPainterPath letter;
    letter.addText(0, 0, PictureFont(26), QStringLiteral("N"));
    const QRectF bounds = letter.boundingRect();
    letter.translate(16 - bounds.center().x(), 14 - bounds.center().y());
    painter.fillPath(letter, GameColour('1'));
    painter.fillRect(QRectF(4, 27, 24, 3), GameColour('3'));
}

QPixmap NicksetIcon() {
    return suite::ui::DrawnPixmap(PaintNicksetIcon, 32);
}

QPixmap Banner(QSize size) {
    QPixmap banner(size);
    banner.fill(Qt::black);
    QPainter painter(&banner);
    QFont font = PictureFont(size.height() * 3 / 4);
    painter.setFont(font);
    const QString name = QStringLiteral("Nickset");
    // Every letter in the next colour of the game, starting with red, as the game paints ^1N^2i...
    QFontMetrics metrics(font);
    int x = (size.width() - metrics.horizontalAdvance(name)) / 2;
    int baseline = (size.height() + metrics.ascent() - metrics.descent()) / 2;
    for (qsizetype i = 0; i < name.size(); ++i) {
        painter.setPen(GameColour(static_cast<char>('1' + i % 7)));
        painter.drawText(x, baseline, QString(name[i]));
        x += metrics.horizontalAdvance(name[i]);
    }
    return banner;
}

QPixmap ColourSample(QSize size, const QString& name, const QColor& colour) {
    QPixmap sample(size);
    sample.fill(Qt::black);
    QPainter painter(&sample);
    QFont font = PictureFont(16);
    // Long names ("hellblau") shrink until they fit the sample.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(name) > size.width() - 4)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(sample.rect(), Qt::AlignCenter, name);
    return sample;
}

} // namespace nickset::ui
