/*
 * Table-driven Qt tests for the Typing helpers: toolbar state from a file path and document type,
 * the text that completes a typed umlaut, the hint after a typed tag, the object named before a
 * dot, and key-combo text lookup. Each *_data slot adds columns and rows of inputs and expected
 * results. The slot of the same name fetches one row, calls a single Typing function and checks
 * each result against its column with QTEST.
 */
#include "editor/typing.h"
#include "base/assistant_help.h"

#include <QTest>

namespace {
// Dash-separated tags for CheckTypedTag: "tabel" is absent and so counts as misspelt, while "html"
// is listed but has no help entry, so it gives no hint.
const QString TagList = QStringLiteral("-html-table-br-b-p-");
// Help entries run from "<h-tag-" to "<e-". The rows expect the hint to be what follows the first
// blank after that header, so "b" yields "Fett ". The empty "p" entry yields no hint.
const QString HelpText = QStringLiteral(
    "Intro <h-table- Eine Tabelle. <e- <h-p- <e- <h-b-x Fett <e- ");
}

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    void toolBar_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("showBar");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("uncovered");
        QTest::addColumn<bool>("preview");
        // Only the file name's own extension counts, whatever its case. ".json" and ".jsp" are not
        // JS, and dots in folder names are ignored. A CSS type without a file still gives HTML
        // Code.
        QTest::newRow("JS in capitals beats the type") << "/p/A.JS" << "HTML" << false << "JavaScript Code" << true << false;
        QTest::newRow("new script") << "" << "JS" << false << "JavaScript Code" << true << false;
        QTest::newRow("new page") << "" << "HTML" << false << "HTML Code" << false << true;
        QTest::newRow("json is JSO") << "/p/a.json" << "HTML" << false << "HTML Code" << false << true;
        QTest::newRow("jsp") << "/p/a.jsp" << "HTML" << false << "HTML Code" << false << true;
        QTest::newRow("vbs") << "/p/a.vbs" << "VBS" << false << "VBScript Code" << false << false;
        QTest::newRow("vbs with bar") << "/p/a.vbs" << "VBS" << true << "VBScript Code" << true << false;
        QTest::newRow("css by name only") << "/p/a.css" << "HTML" << false << "StyleSheet Code" << false << false;
        QTest::newRow("type CSS without name") << "" << "CSS" << false << "HTML Code" << false << true;
        QTest::newRow("htm with bar") << "/p/a.htm" << "HTML" << true << "HTML Code" << true << true;
        QTest::newRow("dot in a folder") << "/p/my.js/index" << "HTML" << false << "HTML Code" << false << true;
        QTest::newRow("css folder") << "/p/old.css/readme" << "HTML" << false << "HTML Code" << false << true;
    }
    void toolBar()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QFETCH(bool, showBar);
        // The bar is uncovered for JS whatever showBar says, but for VBS only when showBar is
        // true.
        const Typing::ToolBarState s = Typing::ToolBarFor(file, type, showBar);
        QTEST(s.Caption, "caption");
        QTEST(s.BarUncovered, "uncovered");
        QTEST(s.PreviewEnabled, "preview");
    }

    void umlaut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("insertion");
        // After "&" the entity tail is inserted; a bare umlaut gets its two-letter form. ß gets
        // nothing, and the umlaut must sit directly before the caret.
        QTest::newRow("entity") << "x&ä" << 3 << "auml;";
        QTest::newRow("entity Ü") << "&Ü" << 2 << "Uuml;";
        QTest::newRow("alone") << "ä" << 1 << "ae";
        QTest::newRow("alone Ö") << "xÖ" << 2 << "Oe";
        QTest::newRow("sharp s stays") << "ß" << 1 << "";
        QTest::newRow("not before the caret") << "äx" << 2 << "";
        QTest::newRow("caret at start") << "ä" << 0 << "";
        // The caret counts "\r\n" as two characters, so 4 lands just after "ü".
        QTest::newRow("after a line break") << "a\r\nü" << 4 << "ue";
    }
    void umlaut()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QTEST(Typing::UmlautInsertion(text, caret), "insertion");
    }

    void tagHint_data()
    {
        const QString emptyTag =
            QStringLiteral("Haaalt, so etwas gibt es nicht. Nach einem Kleiner-Zeichen beginnt sofort der Name des Tag's");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hint");
        // The caret is at the end of the text. A second "<" while the previous tag is still open
        // gives the Label hint.
        QTest::newRow("forgotten close") << "<p <" << int(Typing::TagHint::Label) << 0 << QStringLiteral("Ich glaube Sie haben vergessen den letzten Tag zu schließen.");
        QTest::newRow("closed before") << "<p> <" << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("first character") << "<" << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("empty name >") << "x<>" << int(Typing::TagHint::Animation) << 2 << emptyTag;
        QTest::newRow("empty name blank") << "x< " << int(Typing::TagHint::Animation) << 2 << emptyTag;
        QTest::newRow("misspelt") << "<tabel>" << int(Typing::TagHint::Animation) << 2 << QStringLiteral("Diesen Tag kenne ich nicht. Überprüfen Sie, ob Sie ihn richtig geschrieben haben. Falscher Tag: <tabel>");
        // These rows expect ">" to flag an unknown tag but a blank to give nothing for one. A
        // blank after a known tag gives its help text instead.
        QTest::newRow("misspelt then blank") << "<tabel " << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("br/") << "<br/>" << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("known with help") << "<TABLE " << int(Typing::TagHint::Animation) << 1 << "Eine Tabelle. ";
        QTest::newRow("known, entry without text") << "<p>" << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("skips to the blank") << "<b>" << int(Typing::TagHint::Animation) << 1 << "Fett ";
        QTest::newRow("known, no entry") << "<html>" << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("no < before") << "abc " << int(Typing::TagHint::None) << 0 << "";
        QTest::newRow("other character") << "<tabel" << int(Typing::TagHint::None) << 0 << "";
    }
    void tagHint()
    {
        QFETCH(QString, text);
        // The kind enum is cast to int to match the int column.
        const Typing::TagHint h = Typing::CheckTypedTag(text, text.size(), TagList, HelpText);
        QTEST(int(h.kind), "kind");
        QTEST(h.index, "index");
        QTEST(h.text, "hint");
    }

    void objectBeforeDot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("object");   // "-" for none
        const QString objects = QStringLiteral("<js-document-write(),forms <js-forms-length <js-Image-src ");
        // "[0]" is stepped over to reach "forms", and a variable assigned "new Image(" resolves to
        // "Image".
        QTest::newRow("known object") << "x = document." << "document";
        QTest::newRow("array element") << "document.forms[0]." << "forms";
        QTest::newRow("after a line break") << "a;\r\ndocument." << "document";
        QTest::newRow("declared with new") << "var pic = new Image(1);\r\npic." << "Image";
        QTest::newRow("unknown") << "foo." << "-";
        QTest::newRow("first character") << "." << "-";
        QTest::newRow("empty name finds the first new") << "a = new Foo();\r\n(." << "Foo";
    }
    void objectBeforeDot()
    {
        QFETCH(QString, text);
        QFETCH(QString, object);
        const QString objects = QStringLiteral("<js-document-write(),forms <js-forms-length <js-Image-src ");
        const auto r = Typing::ObjectBeforeDot(text, text.size(), objects);
        // value_or maps an empty optional to "-", the row marker for no object.
        QCOMPARE(r.value_or(QStringLiteral("-")), object);
    }

    void emptyNameLooksForNew()
    {
        // An empty name is looked up as "--" and then as " = new".
        QCOMPARE(Typing::ObjectBeforeDot(QStringLiteral("(."), 2, QStringLiteral("<js--x ")),
                 std::optional<QString>(QString()));
        // With an empty object list, the lookup falls back to " = new" and returns the constructor
        // name "Bar".
        QCOMPARE(Typing::ObjectBeforeDot(QStringLiteral(" = new Bar(1) (."), 16, QString()),
                 std::optional<QString>(QStringLiteral("Bar")));
    }

    void keyComboText()
    {
        // These checks expect key code 48 at index 1 and 51 at index 4, i.e. index = code − 47.
        // Code 200 would need index 153, past the 101 slots, and gives an empty string.
        std::array<QString, 101> combos;
        combos[1] = QStringLiteral("zero");
        combos[4] = QStringLiteral("three");
        QCOMPARE(Typing::KeyComboText(48, combos), QStringLiteral("zero"));
        QCOMPARE(Typing::KeyComboText(51, combos), QStringLiteral("three"));
        QCOMPARE(Typing::KeyComboText(200, combos), QString());
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestTyping)
#include "tst_typing.moc"
