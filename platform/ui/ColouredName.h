// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Player names carry the game's colour codes ("^1Bob^7"). The windows paint them as the game
// does, in its eight colours with the codes hidden, while the text they hold stays the exact
// name, so that comparisons by name keep working.

#include <QColor>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QPainter;
class QRect;

namespace suite::ui {

struct NameSegment {
    QString text;
    QColor colour;
};

// The visible pieces of a name; a marker not followed by a colour digit is shown as it stands.
QList<NameSegment> NameSegments(const QString& name);

// Names are painted on a dark ground, as the game shows them, so that white stays readable.
QColor NameGround(bool selected = false);

// Paints the name's segments inside `rect` (ground not included), vertically centred.
void PaintName(QPainter& painter, const QRect& rect, const QString& name,
               Qt::Alignment alignment = Qt::AlignLeft);

// For grid cells that hold names.
class ColouredNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// For grid titles that hold names (the killer and victim titles of the square).
class NameHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
};

} // namespace suite::ui
