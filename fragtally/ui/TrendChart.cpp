// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/TrendChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace fragtally {

// Draws kills and deaths per game as two lines and turns a left click back into a game number.
// SetPoints and SetMarked store what to show and ask for a repaint; paintEvent then works out the
// whole picture from the widget's current size. Plot, X and Y map games and counts to pixels, and
// mousePressEvent runs X backwards, so those two must change together. A click leaves the mark
// alone: it emits GameClicked, and the mark moves when SetMarked is called.
const QColor TrendChart::KillsColour(0x00, 0x80, 0x00);
const QColor TrendChart::DeathsColour(0xC0, 0x00, 0x00);

namespace {

constexpr int Margin = 8;
constexpr int AxisLeft = 44;   // room for the counts
constexpr int AxisBottom = 34; // room for the game numbers and the legend
constexpr int Inset = 6;       // between the frame and the first and last games

// A step for about `wanted` ticks over `span`: 1, 2 or 5 times a power of ten.
std::int64_t TickStep(std::int64_t span, int wanted) {
    // The lower bounds of 1 prevent a division by zero and a negative logarithm, which would give
    // fractional steps. A span of 130 with 4 ticks wanted gives raw 32.5 and power 10; 10 and 20
    // fall short, so the step is 50.
    const double raw = std::max(1.0, static_cast<double>(span) / std::max(1, wanted));
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) return std::max<std::int64_t>(1, std::llround(factor * power));
    return std::llround(10 * power);
}

} // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMinimumHeight(120);
}

// Points must come in ascending game order, which nothing here checks: the merging by pixel column
// and the click's binary search rely on it. top_ restarts at 1, so the scale can shrink again and
// Y has no zero to divide by.
void TrendChart::SetPoints(std::vector<TrendPoint> points, std::int32_t games) {
    points_ = std::move(points);
    games_ = games;
    top_ = 1;
    for (const TrendPoint& point : points_)
        top_ = std::max({top_, point.kills, point.deaths});
    update();
}

void TrendChart::SetMarked(std::int32_t game) {
    marked_ = game;
    update();
}

QRect TrendChart::Plot() const {
    return rect().adjusted(AxisLeft, Margin, -Margin, -AxisBottom);
}

double TrendChart::X(std::int32_t game) const {
    const QRect plot = Plot().adjusted(Inset, 0, -Inset, 0); // the first and last points whole
    // A single game has no span to divide by, so it goes in the middle.
    if (games_ <= 1) return plot.left() + plot.width() / 2.0;
    // The first game lies on the left edge and the last on the right, so 101 games across 501
    // pixels are 5 pixels apart.
    return plot.left() + (game - 1) * (plot.width() - 1.0) / (games_ - 1);
}

double TrendChart::Y(std::int64_t value) const {
    const QRect plot = Plot();
    return plot.bottom() - static_cast<double>(value) * (plot.height() - 1.0) / top_;
}

QPoint TrendChart::PointOf(std::int32_t game) const {
    for (const TrendPoint& point : points_)
        if (point.game == game) return QPointF(X(game), Y(point.kills)).toPoint();
    return QPointF(X(game), Plot().bottom()).toPoint();
}

void TrendChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect plot = Plot();
    const QFontMetrics metrics(font());
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    // The counts up the left, the game numbers along the bottom, with faint lines across.
    const std::int64_t countStep = TickStep(top_, std::max(2, plot.height() / 40));
    for (std::int64_t value = 0; value <= top_; value += countStep) {
        const int y = static_cast<int>(Y(value));
        painter.setPen(QColor(0xE8, 0xE8, 0xE8));
        if (value > 0) painter.drawLine(plot.left() + 1, y, plot.right() - 1, y);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y - 10, AxisLeft - 4, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(value));
    }
    if (games_ > 0) {
        const std::int64_t gameStep = TickStep(games_, std::max(2, plot.width() / 80));
        // Unless each game has its label, ticks fall on multiples of the step: 20, 40, 60 rather
        // than 1, 21, 41.
        for (std::int64_t game = gameStep == 1 ? 1 : gameStep; game <= games_; game += gameStep) {
            const int x = static_cast<int>(X(static_cast<std::int32_t>(game)));
            painter.drawLine(x, plot.bottom(), x, plot.bottom() + 3);
            painter.drawText(QRect(x - 40, plot.bottom() + 3, 80, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(game));
        }
    }
    const int legendY = height() - metrics.height() / 2 - 2;
    int legendX = plot.left();
    for (const auto& [colour, text] : {std::pair{KillsColour, QStringLiteral("Kills")},
                                       std::pair{DeathsColour, QStringLiteral("Deaths")}}) {
        painter.fillRect(legendX, legendY - 1, 14, 3, colour);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(legendX + 18, legendY + metrics.ascent() / 2 - 1, text);
        legendX += 18 + metrics.horizontalAdvance(text) + 16;
    }

    // The game on display.
    if (marked_ >= 1 && marked_ <= games_) {
        painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 1, Qt::DashLine));
        const int x = static_cast<int>(X(marked_));
        painter.drawLine(x, plot.top() + 1, x, plot.bottom());
    }

    // Each line drawn through at most the lowest and the highest point of every pixel column.
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipping starts only now, since the labels and legend drawn above lie outside the plot.
    painter.setClipRect(plot);
    for (bool kills : {true, false}) {
        QPolygonF line;
        int column = std::numeric_limits<int>::min();
        double low = 0, high = 0;
        auto flush = [&] {
            if (column == std::numeric_limits<int>::min()) return;
            // Pixel rows grow downwards, so high is the smallest y. Games at y 50, 80 and 30 in
            // one column leave the points 30 and 80; a column with a single height leaves one.
            line << QPointF(column, high);
            if (low != high) line << QPointF(column, low);
        };
        for (const TrendPoint& point : points_) {
            const int x = static_cast<int>(std::lround(X(point.game)));
            const double y = Y(kills ? point.kills : point.deaths);
            if (x != column) {
                flush();
                column = x;
                low = high = y;
            } else {
                low = std::max(low, y);
                high = std::min(high, y);
            }
        }
        // A column is written out when the next one begins, so the last needs this extra call.
        flush();
        painter.setPen(QPen(kills ? KillsColour : DeathsColour, 1.5));
        painter.drawPolyline(line);
        // Dots appear only with at least six pixels of width per point: up to 100 points on a plot
        // 600 wide.
        if (points_.size() <= static_cast<std::size_t>(plot.width() / 6)) {
            painter.setBrush(kills ? KillsColour : DeathsColour);
            for (const QPointF& at : line)
                painter.drawEllipse(at, 3.0, 3.0);
            painter.setBrush(Qt::NoBrush);
        }
    }
}

void TrendChart::mousePressEvent(QMouseEvent* event) {
    if (points_.empty() || event->button() != Qt::LeftButton) return;
    // The game under the click, then the nearest game he played in.
    const QRect plot = Plot().adjusted(Inset, 0, -Inset, 0);
    const double share = std::clamp(
        (event->position().x() - plot.left()) / std::max(1.0, plot.width() - 1.0), 0.0, 1.0);
    const auto game = static_cast<std::int32_t>(std::lround(1 + share * std::max(0, games_ - 1)));
    auto after = std::lower_bound(points_.begin(), points_.end(), game,
                                  [](const TrendPoint& p, std::int32_t g) { return p.game < g; });
    // Step back when no later game exists or the earlier one is at least as near. With games 10
    // and 14, a click on 12 is a tie and picks 10.
    if (after == points_.end() ||
        (after != points_.begin() && game - (after - 1)->game <= after->game - game))
        --after;
    emit GameClicked(after->game);
}

} // namespace fragtally
