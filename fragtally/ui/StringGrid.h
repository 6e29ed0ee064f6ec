// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text grid addressed the way the statistics window thinks of it: cells by column and row,
// row 0 the title row and, with a title column, column 0 the title column. Titles live in the
// table's headers, so they stay in place while the grid scrolls.

#include <QString>
#include <QTableWidget>

namespace fragtally {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    // Titles that are player names are painted in the game's colours, the codes hidden; their
    // tooltips show them as they are spelled, codes and all.
    enum Names { NoNames = 0, NamesInTitleRow = 1, NamesInTitleColumn = 2 };

    StringGrid(int colCount, int rowCount, bool titleColumn, int names = NoNames,
               QWidget* parent = nullptr);

    int ColCount() const;
    int RowCount() const;
    void SetColCount(int count);
    void SetRowCount(int count);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    void SetColWidth(int col, int width);
    void SetDefaultColWidth(int width);

    // Empties every cell of rows `from` onwards (row 0 is the title row).
    void ClearRows(int from);

private:
    QTableWidgetItem* CellItem(int col, int row, bool create);
    void FillHeaders();

    bool titleColumn_;
    int names_;
    int defaultColWidth_ = 64;
};

} // namespace fragtally
