#pragma once
// Table files ("*.tbl") of the table dialog: Windows-1252 text with CR LF,
// one line per table row, each cell followed by ", " and the row closed by
// "<e-"; an empty cell is written "<space-".
//
// A cell whose text would read back as something else ("<e-", "<space-",
// blanks at either end) is written in double quotes, which the reader takes
// off again; a quoted field is always text. Texts that no field can hold are
// refused before anything is written (TableFileProblem).
#include "platform/fileerror.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct TableGrid {
    int rows = 0;
    int columns = 0;
    QVector<QStringList> cells;   // rows x columns
    QString cell(int r, int c) const
    {
        return r < cells.size() && c < cells[r].size() ? cells[r][c] : QString();
    }
};

enum class TableFileProblem {
    None,
    Comma,          // a cell holds a comma
    Unwritable,     // a quote that cannot be kept, a line break or a character outside Windows-1252
};
// The first problem of the grid's cells, commas before the others.
TableFileProblem CheckTableCells(const TableGrid &grid);

// The file's text for the grid (CheckTableCells must have said None).
QString TableFileText(const TableGrid &grid);

// Reads a table file's text into a grid as a fresh dialog would: a grid of
// 4 x 4 at the start, the column count taken from the first line, one row per
// line closed by "<e-". nullopt when the text does not fit (a field beyond the
// first line's columns); readSoFar then gets the grid as far as it was read,
// the row being read included.
std::optional<TableGrid> ParseTableFile(const QString &text, std::optional<TableGrid> *readSoFar = nullptr);

// Reading and writing the file; false (nullopt) when it failed, the file
// on disk then untouched and why (when given) holding the reason.
bool WriteTableFile(const QString &fileName, const TableGrid &grid, FileError *why = nullptr);
std::optional<TableGrid> ReadTableFile(const QString &fileName, std::optional<TableGrid> *readSoFar = nullptr,
                                       FileError *why = nullptr);
