// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What gamerack's three windows share: black ground, Verdana bold in white, green lines one
// pixel wide, label links and the program's icon.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>

class QPainter;

namespace gamerack::ui {

inline const QColor Green(0x00, 0x80, 0x00);
inline const QColor Blue(0x00, 0x00, 0xFF);
inline const QString AppTitle = QStringLiteral("Gamerack");

// Verdana bold at a character height of 11 pixels (8 point at 96 dots per inch), or the sans
// serif closest to it.
QFont GamerackFont();

// Black ground, white text and the font, for a window and everything in it.
void PaintBlack(QWidget& window);

// An edit box black like the window, with a frame that still shows on the black ground.
void FrameOnBlack(QWidget& box);

// A green line (or any green rectangle) at its place, under the controls made after it.
QWidget* GreenLine(QWidget* parent, int left, int top, int width, int height);

// A label that works as a link: hand cursor, a colour of its own, and a click. The Tab key
// reaches it too (a click leaves the focus where it was, as a link does), Space or Enter clicks
// it, it is underlined while it has the focus, and screen readers know it as a link they can
// press.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QColor& colour, QWidget* parent);
    void SetColour(const QColor& colour);

signals:
    void clicked();
    void mouseMoved();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A label placed at `left`, `top`, sized to its text.
QLabel* PlaceLabel(QLabel* label, int left, int top);

QPixmap GamerackIcon();
void PaintGamerackIcon(QPainter& painter, qreal size);

} // namespace gamerack::ui
