// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/StringGrid.h"

#include "platform/ui/ColouredName.h"

#include <QHeaderView>

namespace fragtally {

using suite::ui::NameHeader;

namespace {
// Maps column and row addresses that include the titles onto a table whose titles sit in its
// headers, outside Qt's own counts. Reading, writing and clearing all find their item through
// CellItem. SetColCount and SetRowCount end in FillHeaders, so CellItem finds an item for each
// title, while body cells get theirs at the first write. This height serves the title row and the
// rows below alike.
constexpr int RowHeight = 18;
}

StringGrid::StringGrid(int colCount, int rowCount, bool titleColumn, int names, QWidget* parent)
    : QTableWidget(parent), titleColumn_(titleColumn), names_(names) {
    // Name headers go in first, because the settings below apply to the header objects in place at
    // that moment.
    if (names & NamesInTitleRow) setHorizontalHeader(new NameHeader(Qt::Horizontal, this));
    if (names & NamesInTitleColumn) setVerticalHeader(new NameHeader(Qt::Vertical, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setFixedHeight(RowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setVisible(titleColumn);
    SetColCount(colCount);
    SetRowCount(rowCount);
}

int StringGrid::ColCount() const {
    return columnCount() + (titleColumn_ ? 1 : 0);
}
int StringGrid::RowCount() const {
    return rowCount() + 1;
}

// The count includes the title column: 5 makes 4 table columns if there is one. Only added columns
// get the default width, so widths set earlier on the others stay.
void StringGrid::SetColCount(int count) {
    const int old = columnCount();
    setColumnCount(std::max(0, count - (titleColumn_ ? 1 : 0)));
    for (int c = old; c < columnCount(); ++c)
        setColumnWidth(c, defaultColWidth_);
    FillHeaders();
}

// A count of 0 or 1 leaves no body rows, yet RowCount still gives 1 for the title row.
void StringGrid::SetRowCount(int count) {
    setRowCount(std::max(0, count - 1));
    FillHeaders();
}

// A header section without an item would show its number; every title is an item, empty or not.
void StringGrid::FillHeaders() {
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < rowCount(); ++r)
        if (!verticalHeaderItem(r)) setVerticalHeaderItem(r, new QTableWidgetItem);
}

// With a title column, (3, 0) is header item 2, (0, 3) is row title 2 and (2, 3) is the table's
// item at row 2, column 1. Null means outside the grid, the corner, or a body cell not yet written
// when `create` is false.
QTableWidgetItem* StringGrid::CellItem(int col, int row, bool create) {
    const int c = col - (titleColumn_ ? 1 : 0);
    const int r = row - 1;
    if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) return nullptr;
    if (c < 0 && r < 0) return nullptr; // the corner holds nothing in any of the grids
    if (r < 0) return horizontalHeaderItem(c);
    if (c < 0) return verticalHeaderItem(r);
    QTableWidgetItem* cell = QTableWidget::item(r, c);
    if (!cell && create) {
        cell = new QTableWidgetItem;
        setItem(r, c, cell);
    }
    return cell;
}

QString StringGrid::Cells(int col, int row) const {
    // Casting const away changes nothing here, as CellItem adds no item when `create` is false.
    QTableWidgetItem* cell = const_cast<StringGrid*>(this)->CellItem(col, row, false);
    return cell ? cell->text() : QString();
}

// Text for the corner or for a place outside the grid is dropped without notice, so the counts
// must be set before the cells.
void StringGrid::SetCells(int col, int row, const QString& text) {
    QTableWidgetItem* cell = CellItem(col, row, true);
    if (!cell) return;
    cell->setText(text);
    const bool name = (row == 0 && (names_ & NamesInTitleRow)) ||
                      (titleColumn_ && col == 0 && (names_ & NamesInTitleColumn));
    if (name) cell->setToolTip(text);
}

// The title column's width is that of the vertical header, not of a table column.
void StringGrid::SetColWidth(int col, int width) {
    if (titleColumn_ && col == 0)
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(col - (titleColumn_ ? 1 : 0), width);
}

// Resets every column, the title column included, so individual widths must be set after this.
// Columns added later start at this width too.
void StringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    for (int c = 0; c < ColCount(); ++c)
        SetColWidth(c, width);
}

void StringGrid::ClearRows(int from) {
    for (int r = std::max(0, from); r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (QTableWidgetItem* cell = CellItem(c, r, false)) {
                cell->setText(QString());
                // Otherwise an emptied title would still show the old name as its tooltip.
                cell->setToolTip(QString());
            }
}

} // namespace fragtally
