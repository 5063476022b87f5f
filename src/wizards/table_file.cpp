/*
 * Writes and reads the table dialog's grid as .tbl text. CheckTableCells must pass before
 * TableFileText writes the cells, quoting those that needsQuotes picks. ParseTableFile reverses
 * this from the fields of SplitQuotedItems. It takes the column count from the first line and
 * refuses any later field beyond it.
 */
#include "wizards/table_file.h"

#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "base/vocabulary.h"

namespace {
const QString EndMarker = QStringLiteral("<e-");
const QString SpaceMarker = QStringLiteral("<space-");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Texts the reader would not give back when written bare.
bool needsQuotes(const QString &text)
{
    // The text must not be empty, because front and back are read unchecked; both callers pass
    // only non-empty text.
    return text == EndMarker || text == SpaceMarker || isBlank(text.front()) || isBlank(text.back())
           || text.front() == u'"';
}

bool cellWritable(const QString &text)
{
    if (text.contains(u'\r') || text.contains(u'\n') || !Cp1252::canEncode(text))
        return false;
    // A quoted field ends at the next quote.
    return !(text.contains(u'"') && needsQuotes(text));
}
}

TableFileProblem CheckTableCells(const TableGrid &grid)
{
    TableFileProblem found = TableFileProblem::None;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const QString text = grid.cell(r, c);
            // A comma returns at once, so it is reported even when an unwritable cell came
            // earlier.
            if (text.contains(u','))
                return TableFileProblem::Comma;
            if (!text.isEmpty() && !cellWritable(text))
                found = TableFileProblem::Unwritable;
        }
    return found;
}

QString TableFileText(const TableGrid &grid)
{
    QString t;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const QString text = grid.cell(r, c);
            // Every cell, the last one included, is followed by ", ". Example: the 1 x 2 grid
            // {"a", ""} gives "a, <space-, <e-" and CR LF.
            if (text.isEmpty())
                t += SpaceMarker;
            else if (needsQuotes(text))
                t += u'"' + text + u'"';
            else
                t += text;
            t += QStringLiteral(", ");
        }
        t += EndMarker + QStringLiteral("\r\n");
    }
    return t;
}

std::optional<TableGrid> ParseTableFile(const QString &text, std::optional<TableGrid> *readSoFar)
{
    TableGrid g;
    g.rows = 4;
    g.columns = 4;
    int row = 0, column = -1;
    auto fit = [&g] {
        g.cells.resize(g.rows);
        for (QStringList &cells : g.cells)
            cells.resize(g.columns);
    };
    fit();
    for (const ListItem &field : SplitQuotedItems(text)) {
        // Only a bare "<e-" ends a row; a quoted one is cell text.
        if (!field.quoted && field.text == EndMarker) {
            ++row;
            column = -1;
            // Each "<e-" opens the next row at once, at the current column count.
            g.rows = row + 1;
            g.cells.resize(g.rows);
            g.cells.last().resize(g.columns);
            continue;
        }
        ++column;
        // Along the first line the column count grows with each field and every row is refitted.
        // The starting 4 columns therefore survive only when the first line holds no field.
        if (row == 0) {
            g.columns = column + 1;
            fit();
        } else if (column >= g.columns) {
            if (readSoFar)
                *readSoFar = g;
            return std::nullopt;
        }
        g.cells[row][column] = !field.quoted && field.text == SpaceMarker ? QString() : field.text;
    }
    // The last "<e-" opened a row that holds nothing.
    g.rows -= 1;
    fit();
    return g;
}

bool WriteTableFile(const QString &fileName, const TableGrid &grid, FileError *why)
{
    return TextFile::writeCp1252(fileName, TableFileText(grid), why);
}

std::optional<TableGrid> ReadTableFile(const QString &fileName, std::optional<TableGrid> *readSoFar, FileError *why)
{
    const auto text = TextFile::readCp1252(fileName, why);
    if (!text)
        return std::nullopt;
    return ParseTableFile(*text, readSoFar);
}
