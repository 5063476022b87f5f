#include "base/helpers.h"
#include "checks/text_search.h"

#include <QTest>

// The case-blind search must find exactly what a search in the upper-case
// copy of the text found, for every sign that UCaseChars changes.
class TstTextSearch : public QObject {
    Q_OBJECT
private slots:
    void upperCaseSearch_data();
    void upperCaseSearch();
    void forwardSearchRemembers();
};

void TstTextSearch::upperCaseSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("from");

    QTest::newRow("lower") << QStringLiteral("<p><style>x</style>") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("mixed") << QStringLiteral("<p><StYlE>x</sTyLe>") << QStringLiteral("</STYLE") << 0;
    QTest::newRow("attribute") << QStringLiteral("<p Style=\"a\">") << QStringLiteral("STYLE=\"") << 0;
    QTest::newRow("attribute at the start") << QStringLiteral("style=\"a\"") << QStringLiteral("STYLE=\"") << 0;
    QTest::newRow("too short before the sign") << QStringLiteral("yle=\"a\" tyle=\"") << QStringLiteral("STYLE=\"") << 0;
    QTest::newRow("from past the first") << QStringLiteral("<style><style>") << QStringLiteral("<STYLE") << 1;
    QTest::newRow("from the hit") << QStringLiteral("ab<style>") << QStringLiteral("<STYLE") << 2;
    QTest::newRow("from past the end") << QStringLiteral("<style>") << QStringLiteral("<STYLE") << 8;
    QTest::newRow("cut off at the end") << QStringLiteral("<p><sty") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("false starts") << QStringLiteral("<<s<st</sty</style") << QStringLiteral("</STYLE") << 0;
    QTest::newRow("none") << QStringLiteral("<p>style</p>") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("empty text") << QString() << QStringLiteral("<STYLE") << 0;
    // The long s upper-cases to "S"; the dotless i to "I"; KELVIN SIGN and
    // the sharp s stay what they are.
    QTest::newRow("long s") << QStringLiteral("<\u017Ftyle>") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("long s in the attribute") << QStringLiteral("<p \u017FTYLE=\"x\">") << QStringLiteral("STYLE=\"") << 0;
    QTest::newRow("dotless i") << QStringLiteral("<l\u0131nk>") << QStringLiteral("<LINK") << 0;
    QTest::newRow("kelvin sign") << QStringLiteral("<\u212Ali> <KLI") << QStringLiteral("<KLI") << 0;
    QTest::newRow("sharp s") << QStringLiteral("<\u00DFtyle> <Sstyle>") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("non-ASCII around") << QStringLiteral("äöü😀<sTyle>Ω") << QStringLiteral("<STYLE") << 0;
    QTest::newRow("letters only") << QStringLiteral("xstylE") << QStringLiteral("STYLE") << 0;
    QTest::newRow("letters only, long s") << QStringLiteral("x\u017Ftyle") << QStringLiteral("STYLE") << 0;
    QTest::newRow("letters only, none") << QStringLiteral("styl") << QStringLiteral("STYLE") << 0;
}

void TstTextSearch::upperCaseSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, from);
    const QByteArray latin1 = needle.toLatin1();
    const qsizetype expected = UCaseChars(text).indexOf(needle, from);
    QCOMPARE(IndexOfUpperCase(text, QLatin1StringView(latin1), from), expected);
}

// Asked from positions that grow, it gives each hit at 1-based positions and
// 0 once there is none left, as the search in the upper-case copy did.
void TstTextSearch::forwardSearchRemembers()
{
    const QString text = QStringLiteral("<Style>a</STYLE><\u017FTYLE>");
    const QString upper = UCaseChars(text);
    ForwardSearch old(upper, u"<STYLE");
    ForwardSearchUpperCase blind(text, QLatin1StringView("<STYLE"));
    for (qsizetype from = 0; from <= text.size() + 2; ++from)
        QCOMPARE(blind.From(from), old.From(from));
    QCOMPARE(blind.From(1), qsizetype(1));
    QCOMPARE(blind.From(2), qsizetype(17));
}

QTEST_APPLESS_MAIN(TstTextSearch)
#include "tst_text_search.moc"
