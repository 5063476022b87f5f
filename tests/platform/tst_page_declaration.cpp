// A page's declaration of its encoding: which parts of a page a browser
// takes for it, and how a page that becomes UTF-8 is made to declare UTF-8
// while everything else stays as it was.
#include "platform/page_declaration.h"

#include <QtTest>

// Each row pairs a page with the page DeclareUtf8 is expected to return, so a row whose two
// columns match says the page must come back unchanged.
class TestPageDeclaration : public QObject {
    Q_OBJECT

private slots:
    // Most rows share one head and one body and differ only in the declaration between them; the
    // umlauts and the "č" in the body must pass through untouched, since only the declared name
    // changes.
    void declareUtf8_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("<html>\r\n<head>\r\n");
        const QString body = QStringLiteral("\r\n<title>Grüße aus Köln</title>\r\n</head>\r\n<body>č</body>\r\n</html>");
        // For the "http-equiv" row the input carries "charset=windows-1252" and the expected page
        // is the same text with only that value turned into "utf-8".
        auto row = [&](const char *name, const QString &declaration, const QString &after) {
            QTest::newRow(name) << head + declaration + body << head + after + body;
        };
        row("http-equiv", QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
        // The expected spelling follows the old value: upper-case or capitalised values such as
        // "ISO-8859-1" and "Windows-1252" become "UTF-8", lower-case ones become "utf-8".
        row("http-equiv, upper case, single quotes",
            QStringLiteral("<META HTTP-EQUIV='content-type' CONTENT='text/html;CHARSET=ISO-8859-1'>"),
            QStringLiteral("<META HTTP-EQUIV='content-type' CONTENT='text/html;CHARSET=UTF-8'>"));
        // The attribute order does not matter, and a charset quoted inside the content value keeps
        // its quotes and the parameters after it.
        row("http-equiv, content first, charset quoted in it",
            QStringLiteral("<meta content=\"text/html; charset='Windows-1252'; x=y\" http-equiv=\"Content-Type\" />"),
            QStringLiteral("<meta content=\"text/html; charset='UTF-8'; x=y\" http-equiv=\"Content-Type\" />"));
        row("meta charset", QStringLiteral("<meta charset=\"windows-1252\">"), QStringLiteral("<meta charset=\"utf-8\">"));
        // Blanks inside the quotes stay on both sides of the new value.
        row("meta charset, single quotes, blanks", QStringLiteral("<Meta CharSet=' iso-8859-15 '>"),
            QStringLiteral("<Meta CharSet=' utf-8 '>"));
        row("meta charset unquoted", QStringLiteral("<meta charset=windows-1252>"), QStringLiteral("<meta charset=utf-8>"));
        // Both declarations are rewritten, not only the first one found.
        row("both kinds of meta",
            QStringLiteral("<meta charset=\"windows-1252\">\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
            QStringLiteral("<meta charset=\"utf-8\">\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
        // A page that already declares UTF-8 is left as it is, including its upper-case spelling.
        row("UTF-8 already", QStringLiteral("<meta charset=\"UTF-8\">"), QStringLiteral("<meta charset=\"UTF-8\">"));
        // A meta whose name is "charset" declares nothing, and neither does a content attribute
        // without http-equiv in the next row.
        row("nothing declared", QStringLiteral("<meta name=\"charset\" content=\"windows-1252\">"),
            QStringLiteral("<meta name=\"charset\" content=\"windows-1252\">"));
        row("content without http-equiv", QStringLiteral("<meta content=\"text/html; charset=windows-1252\">"),
            QStringLiteral("<meta content=\"text/html; charset=windows-1252\">"));
        // Markup inside a comment or a script is not taken for a declaration.
        row("in a comment", QStringLiteral("<!-- <meta charset=\"windows-1252\"> -->"),
            QStringLiteral("<!-- <meta charset=\"windows-1252\"> -->"));
        row("in a script", QStringLiteral("<script>var m = '<meta charset=\"windows-1252\">';</script>"),
            QStringLiteral("<script>var m = '<meta charset=\"windows-1252\">';</script>"));
        // A value whose quote never closes is not rewritten, and the page stays whole.
        row("quote never closed", QStringLiteral("<meta charset=\"windows-1252>"),
            QStringLiteral("<meta charset=\"windows-1252>"));

        // The XML declaration's encoding is rewritten together with the meta in the same page.
        QTest::newRow("XML declaration and meta")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<html><head>"
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />"
                              "</head><body>č</body></html>")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html><head>"
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
                              "</head><body>č</body></html>");
        // Blanks before the XML declaration and single quotes around its values are kept.
        QTest::newRow("XML declaration, single quotes")
            << QStringLiteral("  <?xml version='1.0' encoding='windows-1252' ?><wml>č</wml>")
            << QStringLiteral("  <?xml version='1.0' encoding='utf-8' ?><wml>č</wml>");
        // When the XML declaration names no encoding, none is added.
        QTest::newRow("XML declaration without encoding")
            << QStringLiteral("<?xml version=\"1.0\"?><wml>č</wml>") << QStringLiteral("<?xml version=\"1.0\"?><wml>č</wml>");
        // The body only mentions a charset: a browser takes nothing from it.
        const QString text = QStringLiteral("<p>Schreiben Sie <meta charset=\"windows-1252\"> in den Kopf.</p>");
        // The 1100 'x' characters push the following paragraph beyond the first kilobyte of the
        // page.
        const QString long_ = QStringLiteral("<html><head><title>Anleitung</title></head><body>") + QString(1100, u'x');
        QTest::newRow("meta in the body beyond the first kilobyte") << long_ + text << long_ + text;
        // A charset mentioned in plain text outside any tag is not a declaration.
        QTest::newRow("text that mentions charset")
            << QStringLiteral("<html><body>content=\"text/html; charset=windows-1252\" č</body></html>")
            << QStringLiteral("<html><body>content=\"text/html; charset=windows-1252\" č</body></html>");
        // Characters beyond Latin-1 before the declaration keep its place.
        QTest::newRow("characters beyond Latin-1 before it")
            << QStringLiteral("<!-- č 😀 --><meta charset=\"windows-1252\"><p>Grüße</p>")
            << QStringLiteral("<!-- č 😀 --><meta charset=\"utf-8\"><p>Grüße</p>");
    }
    // The second check also covers the rows left unchanged: a page without any declaration needs
    // no change either.
    void declareUtf8()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QCOMPARE(PageDeclaration::DeclareUtf8(page), expected);
        // Once declared, the page needs no further change.
        QVERIFY(PageDeclaration::Utf8Changes(expected).isEmpty());
    }
};

// The test uses no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestPageDeclaration)
#include "tst_page_declaration.moc"
