// Table files: the written text, the reader's rules, and that what is saved
// loads back the same.
#include "common/test_files.h"
#include "wizards/table_file.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Tests the table file format through its writer, its text parser and a save-and-load round trip.
// Also covers the cell check that refuses what the format cannot hold, and file-level failures.
// Each row is written as cells separated by ", " and closed by "<e-" and CR LF, with an empty cell
// written as "<space-". ParseTableFile returns the grid on success. On failure it returns nothing
// and fills its second argument with the partial grid. grid() takes the row count from the rows
// given and the column count from the first row.
TableGrid grid(const QVector<QStringList> &rows)
{
    TableGrid g;
    g.rows = int(rows.size());
    g.columns = rows.isEmpty() ? 0 : int(rows.first().size());
    g.cells = rows;
    return g;
}
}

Q_DECLARE_METATYPE(TableGrid)

class TestTableFile : public QObject {
    Q_OBJECT
private slots:
    void writesTheDocumentedLayout();
    void reads_data();
    void reads();
    void roundTrip_data();
    void roundTrip();
    void refusesCellsItCannotHold_data();
    void refusesCellsItCannotHold();
    void fileIsWindows1252();
    void failedWriteLeavesTheOldFile();
    void missingFileIsAnError();
};

void TestTableFile::writesTheDocumentedLayout()
{
    const TableGrid g = grid({{"Frucht", "Farbe", ""}, {"Apfel", "", "7"}});
    // An empty cell is written as "<space-" wherever it stands, including the last column.
    QCOMPARE(TableFileText(g), QStringLiteral("Frucht, Farbe, <space-, <e-\r\nApfel, <space-, 7, <e-\r\n"));
}

void TestTableFile::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QVector<QStringList>>("cells");
    QTest::newRow("two lines") << "Frucht, Farbe, <space-, <e-\r\nApfel, <space-, 7, <e-\r\n" << true << 2 << 3
                               << QVector<QStringList>{{"Frucht", "Farbe", ""}, {"Apfel", "", "7"}};
    // Empty text still succeeds and gives a 3 by 4 grid of empty cells, the size the reader starts
    // from.
    QTest::newRow("empty file keeps the starting columns") << "" << true << 3 << 4
                                                           << QVector<QStringList>(3, QStringList(4));
    // The first line sets two columns, and the shorter second line is padded with an empty cell.
    QTest::newRow("shorter line leaves the rest empty") << "a, b, <e-\r\nc, <e-\r\n" << true << 2 << 2
                                                        << QVector<QStringList>{{"a", "b"}, {"c", ""}};
    // A failed read gives what was read before the fault, the row being read included.
    QTest::newRow("longer line fails") << "a, <e-\r\nb, c, <e-\r\n" << false << 2 << 1
                                       << QVector<QStringList>{{"a"}, {"b"}};
    // The partial grid keeps the third row cut to two cells: "f" is dropped and the fourth line is
    // never read.
    QTest::newRow("longer third line fails") << "a, b, <e-\r\nc, <e-\r\nd, e, f, <e-\r\ng, <e-\r\n" << false << 3 << 2
                                             << QVector<QStringList>{{"a", "b"}, {"c", ""}, {"d", "e"}};
    // A final line without "<e-" is dropped without failing.
    QTest::newRow("last line without its end is dropped") << "a, <e-\r\nb, " << true << 1 << 1
                                                          << QVector<QStringList>{{"a"}};
    // A cell reading exactly "<e-" ends its row. The expected result is a 2 by 4 grid of empty
    // cells.
    QTest::newRow("bare <e- in a cell ends the row") << "<e-, <e-\r\n" << true << 2 << 4
                                                     << QVector<QStringList>(2, QStringList(4));
    // Blanks before a cell are skipped, so "  a" and "    b" read as "a" and "b".
    QTest::newRow("leading blanks are skipped") << "  a,    b, <e-\r\n" << true << 1 << 2
                                                << QVector<QStringList>{{"a", "b"}};
    // LF alone ends a line as well as CR LF.
    QTest::newRow("LF line ends") << "a, <e-\nb, <e-\n" << true << 2 << 1 << QVector<QStringList>{{"a"}, {"b"}};
}

void TestTableFile::reads()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // readSoFar must get a value exactly when the parse fails, as the next two checks require.
    std::optional<TableGrid> readSoFar;
    auto g = ParseTableFile(text, &readSoFar);
    QCOMPARE(g.has_value(), ok);
    QCOMPARE(readSoFar.has_value(), !ok);
    if (!ok)
        g = readSoFar;
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QVector<QStringList>, cells);
    QCOMPARE(g->rows, rows);
    QCOMPARE(g->columns, columns);
    QCOMPARE(g->cells, cells);
}

void TestTableFile::roundTrip_data()
{
    QTest::addColumn<TableGrid>("saved");
    QTest::newRow("plain") << grid({{"Frucht", "Farbe", ""}, {"Apfel", "", "7"}});
    // Marker text inside cells, such as "<e-" or "<space-", survives the round trip.
    QTest::newRow("markers as text") << grid({{"<e-", "<space-"}, {"x", "<e-"}});
    // Leading and trailing blanks and tabs survive the round trip.
    QTest::newRow("blanks at both ends") << grid({{"  eingerückt", "hinten  ", "\tTab"}});
    QTest::newRow("quote inside and at the end") << grid({{"a\"b", "zoll\""}});
    QTest::newRow("umlauts and euro") << grid({{"Größe", "5 €"}});
    QTest::newRow("markup") << grid({{"<b>fett</b>", "&nbsp;"}});
    QTest::newRow("one empty cell") << grid({{""}});
}

void TestTableFile::roundTrip()
{
    QFETCH(TableGrid, saved);
    // Each saved grid must first pass the cell check.
    QCOMPARE(CheckTableCells(saved), TableFileProblem::None);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tbl"));
    QVERIFY(WriteTableFile(path, saved));
    const auto loaded = ReadTableFile(path);
    QVERIFY(loaded);
    QCOMPARE(loaded->rows, saved.rows);
    QCOMPARE(loaded->columns, saved.columns);
    QCOMPARE(loaded->cells, saved.cells);
}

void TestTableFile::refusesCellsItCannotHold_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("problem");
    // A comma has its own problem code; the other cases are Unwritable.
    QTest::newRow("comma") << "a,b" << int(TableFileProblem::Comma);
    QTest::newRow("leading quote") << "\"zitat" << int(TableFileProblem::Unwritable);
    // A quote counts as leading even after leading blanks.
    QTest::newRow("quote after leading blank") << " \"x" << int(TableFileProblem::Unwritable);
    QTest::newRow("line break") << "a\nb" << int(TableFileProblem::Unwritable);
    // A character with no Windows-1252 byte cannot be written.
    QTest::newRow("outside Windows-1252") << QStringLiteral("Ω") << int(TableFileProblem::Unwritable);
}

void TestTableFile::refusesCellsItCannotHold()
{
    QFETCH(QString, cell);
    QFETCH(int, problem);
    QCOMPARE(int(CheckTableCells(grid({{"gut", cell}}))), problem);
    // Cells outside the size the boxes give are not looked at.
    TableGrid g = grid({{"gut", cell}});
    // With one column, the bad second cell lies outside the checked size.
    g.columns = 1;
    QCOMPARE(CheckTableCells(g), TableFileProblem::None);
}

void TestTableFile::fileIsWindows1252()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tbl"));
    QVERIFY(WriteTableFile(path, grid({{"Größe"}})));
    // "ö" and "ß" are each one byte in the file. The literal is split after \xDF so that the
    // following "e" is not read as part of the hex escape.
    QCOMPARE(ReadBytes(path), QByteArray("Gr\xF6\xDF" "e, <e-\r\n"));
}

void TestTableFile::failedWriteLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tbl"));
    QVERIFY(WriteBytes(path, "alt, <e-\r\n"));
    {
        // The limit object lives only inside these braces. The write of a 100-character cell must
        // fail while it lives.
        FileSizeLimit limit(16);
        QVERIFY(!WriteTableFile(path, grid({{QString(100, u'x')}})));
    }
    // The failed write must leave the old file's bytes in place.
    QCOMPARE(ReadBytes(path), QByteArray("alt, <e-\r\n"));
}

void TestTableFile::missingFileIsAnError()
{
    QTemporaryDir dir;
    // A missing file gives no value.
    QVERIFY(!ReadTableFile(dir.filePath(QStringLiteral("fehlt.tbl"))));
}

QTEST_APPLESS_MAIN(TestTableFile)
#include "tst_tablefile.moc"
