// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Trends page's chart: the configured player's kills and deaths in each stored game he played
// in, a line for each, the game number along the bottom, the game on display marked. A click
// picks the game nearest to it. Painted by hand, so that a hundred thousand games cost one pass
// over them per painting, drawn as at most a pair of points per column of pixels.

#include "fragtally/core/GameStore.h"

#include <QWidget>
#include <cstdint>
#include <vector>

namespace fragtally {

class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);

    // The points, oldest first, and the number of stored games that the bottom spans.
    void SetPoints(std::vector<TrendPoint> points, std::int32_t games);
    const std::vector<TrendPoint>& Points() const { return points_; }
    void SetMarked(std::int32_t game);
    std::int32_t Marked() const { return marked_; }
    // Where the point of `game` lies on the widget (for a test to click at).
    QPoint PointOf(std::int32_t game) const;

    static const QColor KillsColour;
    static const QColor DeathsColour;

signals:
    void GameClicked(std::int32_t game);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect Plot() const;
    double X(std::int32_t game) const;
    double Y(std::int64_t value) const;

    std::vector<TrendPoint> points_;
    std::int32_t games_ = 0;
    std::int32_t marked_ = 0;
    std::int64_t top_ = 1; // the highest value, at least 1
};

} // namespace fragtally
