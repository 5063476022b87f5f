#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "common/test_files.h"
#include "editor/document.h"
#include "editor/documents.h"
#include "platform/cp1252.h"

using namespace Documents;

namespace {
// The text of bytes read in the given encoding, decoded without the reader's code.
QString DecodedAs(const QByteArray &bytes, Documents::Encoding encoding)
{
    switch (encoding) {
    case Documents::Encoding::Utf8Bom: return QString::fromUtf8(bytes.mid(3));
    case Documents::Encoding::Utf8: return QString::fromUtf8(bytes);
    case Documents::Encoding::Cp1252Bom: return Cp1252::decode(bytes.mid(3));
    case Documents::Encoding::Cp1252: break;
    }
    return Cp1252::decode(bytes);
}
QString fixturePath(const QString &name) { return QStringLiteral(KUV_TEST_DIR "/fixtures/docs/") + name; }
}

class TstDocuments : public QObject {
    Q_OBJECT
private slots:
    void init() { Doc().ForgetFile(); }

    void kindOnOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("undetermined");
        const QString html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">");
        QTest::newRow("html doctype") << html << "/w/a.txt" << "HTML" << "HTML" << false;
        QTest::newRow("lower-case doctype")
            << "<!doctype html public \"-//w3c//dtd html 4.01 transitional//en\">" << "/w/a.htm" << "HTML"
            << "HTML" << false;
        QTest::newRow("xhtml") << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">" << "/w/a.wml"
                               << "XHTML" << "XHTML" << false;
        QTest::newRow("wml doctype") << "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\">" << "/w/a.js"
                                     << "WML" << "WAP" << false;
        QTest::newRow("wml extension") << "<wml></wml>" << "/w/deck.WML" << "WML" << "WAP" << false;
        QTest::newRow("js") << "var a;" << "/w/a.js" << "JS" << "JavaScript" << false;
        QTest::newRow("vbs") << "Dim a" << "/w/a.vbs" << "VBS" << "VBScript" << false;
        QTest::newRow("css") << "p {}" << "/w/a.CSS" << "CSS" << "StyleSheet" << false;
        QTest::newRow("txt") << "hallo" << "/w/a.txt" << "Text" << "Text" << false;
        QTest::newRow("html5") << "<!DOCTYPE html>\r\n<html>" << "/w/a.html" << "HTML" << "HTML" << false;
        QTest::newRow("html5 after a bom and blanks, any case")
            << "\uFEFF \r\n\t<!doctype HTML >" << "/w/a.txt" << "HTML" << "HTML" << false;
        QTest::newRow("html5 legacy compat")
            << "<!DOCTYPE html SYSTEM \"about:legacy-compat\">" << "/w/a.htm" << "HTML" << "HTML" << false;
        QTest::newRow("html5 doctype not at the start")
            << "<p>x</p>\r\n<!DOCTYPE html>" << "/w/a.html" << "Text" << "Text" << true;
        QTest::newRow("other doctype without identifier")
            << "<!DOCTYPE htmlx>" << "/w/a.html" << "Text" << "Text" << true;
        QTest::newRow("html without doctype") << "<html></html>" << "/w/a.html" << "Text" << "Text" << true;
        QTest::newRow("jpeg taken as text elsewhere") << "x" << "/w/photo.jpe" << "Text" << "Text" << true;
        QTest::newRow("no extension") << "x" << "/w/my.site/README" << "Text" << "Text" << true;
    }
    void kindOnOpen()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, panel);
        QFETCH(bool, undetermined);
        const Kind k = KindOnOpen(text, ShortExtension(path));
        QCOMPARE(k.type, type);
        QCOMPARE(k.panel, panel);
        QCOMPARE(k.undetermined, undetermined);
    }

    // A saved script, style sheet or text file keeps the kind it opens with.
    void kindAfterSaveMatchesOpen_data() { kindOnOpen_data(); }
    void kindAfterSaveMatchesOpen()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, panel);
        const Kind k = KindAfterSave(text, ShortExtension(path));
        QCOMPARE(k.type, type);
        QCOMPARE(k.panel, panel);
    }

    void extensionsAndPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shortExt");
        QTest::addColumn<bool>("picture");
        QTest::newRow("gif capitals") << "/w/Logo.GIF" << "gif" << true;
        QTest::newRow("jpg") << "/w/a.jpg" << "jpg" << true;
        QTest::newRow("jpeg") << "/w/photo.jpeg" << "jpe" << true;
        QTest::newRow("ico") << "/w/favicon.ico" << "ico" << true;
        QTest::newRow("png") << "/w/x.PNG" << "png" << true;
        QTest::newRow("html") << "/w/index.html" << "htm" << false;
        QTest::newRow("gif-like longer") << "/w/a.gifx" << "gif" << false;
        QTest::newRow("dot in folder only") << "/w/pics.gif/readme" << "none" << false;
        QTest::newRow("blank and umlaut") << "/w/Über uns \"neu\".htm" << "htm" << false;
    }
    void extensionsAndPictures()
    {
        QFETCH(QString, path);
        QFETCH(QString, shortExt);
        QFETCH(bool, picture);
        QCOMPARE(ShortExtension(path), shortExt);
        QCOMPARE(IsPictureFile(path), picture);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none open") << "" << false << "HTML" << "KUV HTML Editor 3.0";
        QTest::newRow("closed, file left") << "/web/index.htm" << false << "HTML" << "KUV HTML Editor 3.0";
        QTest::newRow("file") << "/web/index.htm" << true << "HTML" << "KUV HTML Editor 3.0 [index.htm]";
        QTest::newRow("file, other kind") << "/web/menu.js" << true << "JS" << "KUV HTML Editor 3.0 [menu.js]";
        QTest::newRow("picture") << "/web/logo.gif" << true << "IMG" << "KUV HTML Editor 3.0 [logo.gif]";
        QTest::newRow("new HTML") << "" << true << "HTML" << "KUV HTML Editor 3.0 [HTML]";
        QTest::newRow("new XHTML") << "" << true << "XHTML" << "KUV HTML Editor 3.0 [XHTML]";
        QTest::newRow("new WML") << "" << true << "WML" << "KUV HTML Editor 3.0 [WML]";
        QTest::newRow("new script") << "" << true << "JS" << "KUV HTML Editor 3.0 [JavaScript]";
        QTest::newRow("new text") << "" << true << "Text" << "KUV HTML Editor 3.0 [Textdatei]";
    }
    void captions()
    {
        QFETCH(QString, file);
        QFETCH(bool, open);
        QFETCH(QString, type);
        QFETCH(QString, caption);
        QCOMPARE(Caption(file, open, type), caption);
    }

    // The text that goes to the file, before the final CR LF is added.
    void saveText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wml");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("written");
        QTest::newRow("one break") << "abc\r\n" << false << false << "abc";
        QTest::newRow("two breaks keep one") << "abc\r\n\r\n" << false << false << "abc\r\n";
        QTest::newRow("blank tail") << "abc\r\n  \t" << false << false << "abc";
        QTest::newRow("no break") << "abc" << false << false << "abc";
        QTest::newRow("text after break") << "abc\r\n x" << false << false << "abc\r\n x";
        QTest::newRow("only a break") << "\r\n" << false << false << "";
        QTest::newRow("lone LF is no break") << "abc\n" << false << false << "abc\n";
        QTest::newRow("wml tabs") << "\t<p>\t</p>" << true << false << "   <p>   </p>";
        QTest::newRow("tabs elsewhere stay") << "\t<p>" << false << false << "\t<p>";
        QTest::newRow("lower-case tags") << "<P>X</P>\r\n" << false << true << "<p>X</p>";
    }
    void saveText()
    {
        QFETCH(QString, text);
        QFETCH(bool, wml);
        QFETCH(bool, lower);
        QFETCH(QString, written);
        std::function<QString(const QString &)> lc;
        if (lower)
            lc = [](const QString &t) { return QString(t).replace(QLatin1String("<P>"), QLatin1String("<p>"))
                                                  .replace(QLatin1String("</P>"), QLatin1String("</p>")); };
        const QString copy = text;
        QCOMPARE(PrepareSaveText(text, wml, lc), written);
        QCOMPARE(text, copy);   // the document's own text is never touched
    }

    void windowAndBackupRules()
    {
        QCOMPARE(WmlWindowText(QStringLiteral("\t<p>\t")), QStringLiteral("      <p>      "));
        // The backup copy drops the blank tail and nothing else.
        QCOMPARE(PrepareBackupText(QStringLiteral("\t<P>\r\n ")), QStringLiteral("\t<P>"));
    }

    void importLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("last line without break") << "a\r\nb" << "a\r\nb\r\n";
        QTest::newRow("final break") << "a\r\n" << "a\r\n";
        QTest::newRow("lone CR") << "a\rb" << "a\r\nb\r\n";
        QTest::newRow("lone LF stays") << "a\nb" << "a\nb\r\n";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("empty lines") << "\r\n\r\n" << "\r\n\r\n";
    }
    void importLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, inserted);
        QCOMPARE(ImportLines(text), inserted);
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("needle");
        QTest::newRow("windows-1252") << "cp1252.htm" << int(Encoding::Cp1252) << QStringLiteral("Grüße €");
        QTest::newRow("utf-8") << "utf8.htm" << int(Encoding::Utf8) << QStringLiteral("Grüße €");
        QTest::newRow("utf-8 bom") << "utf8bom.htm" << int(Encoding::Utf8Bom) << QStringLiteral("<html>\r\n<body>ä");
        QTest::newRow("ascii") << "new.htm" << int(Encoding::Cp1252) << QStringLiteral("<html>");
    }
    void encodings()
    {
        QFETCH(QString, file);
        QFETCH(int, encoding);
        QFETCH(QString, needle);
        const ReadResult r = ReadDocumentFile(fixturePath(file));
        QVERIFY(r.ok);
        QCOMPARE(int(r.encoding), encoding);
        QVERIFY2(r.text.contains(needle), qPrintable(r.text));
        QVERIFY(!r.text.startsWith(QChar(0xFEFF)));
        // Encoding the decoded text gives the file back.
        QCOMPARE(Encode(r.text, r.encoding), ReadBytes(fixturePath(file)));
    }

    // A page in plain ASCII is written in the encoding it declares for
    // itself: UTF-8 when it says so, Windows-1252 otherwise.
    void declaredEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        const QByteArray head("<html><head>");
        QTest::newRow("nothing declared") << head + "<title>x</title></head>" << false;
        QTest::newRow("meta charset") << head + "<meta charset=\"UTF-8\">" << true;
        QTest::newRow("meta charset, single quotes") << head + "<meta charset='utf-8'>" << true;
        QTest::newRow("meta charset, unquoted") << head + "<meta charset=utf-8>" << true;
        QTest::newRow("meta charset, upper case, blanks") << head + "<META CHARSET = \" Utf-8 \" >" << true;
        QTest::newRow("meta charset utf8") << head + "<meta charset=\"utf8\" />" << true;
        QTest::newRow("http-equiv")
            << head + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" << true;
        QTest::newRow("http-equiv, content first, odd case")
            << head + "<meta content='text/html;CharSet=utf-8' HTTP-EQUIV='content-type'/>" << true;
        QTest::newRow("http-equiv, quoted charset")
            << head + "<meta http-equiv=\"content-type\" content=\"text/html; charset='utf-8'\">" << true;
        QTest::newRow("generated manual page") << QByteArray(
            "<!DOCTYPE html SYSTEM \"about:legacy-compat\">\n<html lang=\"en\"><head><META http-equiv=\"Content-Type\" "
            "content=\"text/html; charset=UTF-8\">\n<meta content=\"width=device-width, initial-scale=1\" "
            "name=\"viewport\">\n<!--\n  generated: do not edit\n-->\n<title>mod_alias</title>\n") << true;
        QTest::newRow("xhtml with both") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
            "<meta content=\"text/html; charset=UTF-8\" http-equiv=\"Content-Type\" />\n") << true;
        QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding='utf-8'?>\n<wml></wml>")
                                         << true;
        QTest::newRow("xml declaration without encoding")
            << QByteArray("<?xml version=\"1.0\"?>\n<wml></wml>") << false;
        QTest::newRow("xml declaration says ISO-8859-1, meta says UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<meta charset=\"utf-8\">") << false;
        QTest::newRow("ISO-8859-1") << head + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                                    << false;
        QTest::newRow("windows-1252") << head + "<meta charset=\"windows-1252\">" << false;
        QTest::newRow("another encoding") << head + "<meta charset=\"iso-8859-15\">" << false;
        QTest::newRow("first declaration wins")
            << head + "<meta charset=\"iso-8859-1\"><meta charset=\"utf-8\">" << false;
        QTest::newRow("in a comment") << head + "<!-- <meta charset=\"utf-8\"> -->" << false;
        QTest::newRow("after a comment") << head + "<!-- x --><meta charset=\"utf-8\">" << true;
        QTest::newRow("unclosed comment") << head + "<!-- <meta charset=\"utf-8\">" << false;
        QTest::newRow("other meta first") << head + "<meta name=\"charset\" content=\"utf-8\"><meta charset=utf-8>"
                                          << true;
        QTest::newRow("content without http-equiv") << head + "<meta content=\"text/html; charset=utf-8\">" << false;
        QTest::newRow("empty charset") << head + "<meta charset=\"\"><meta charset=\"utf-8\">" << true;
        QTest::newRow("not a meta tag") << head + "<metadata charset=\"utf-8\">" << false;
        QTest::newRow("cut off") << head + "<meta charset=\"utf-8" << false;
        QTest::newRow("text only") << QByteArray("charset=utf-8") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void declaredEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(EncodingOfAscii(bytes), utf8 ? Encoding::Utf8 : Encoding::Cp1252);
        // Read from a file: the same decision, and the bytes come back as they were.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(path, bytes));
        const ReadResult r = ReadDocumentFile(path);
        QVERIFY(r.ok);
        QCOMPARE(r.encoding, utf8 ? Encoding::Utf8 : Encoding::Cp1252);
        QCOMPARE(Encode(r.text, r.encoding), bytes);
    }

    // The page's declaration decides only where the bytes allow both:
    // Windows-1252 bytes stay Windows-1252 whatever the page says.
    void declarationOnlyForAscii()
    {
        Encoding found = Encoding::Utf8;
        DecodeDetected(QByteArray("<meta charset=\"utf-8\">Gr\xfc\xdf" "e"), &found);
        QCOMPARE(found, Encoding::Cp1252);
        DecodeDetected(QByteArray("\xef\xbb\xbf<meta charset=\"utf-8\">x"), &found);
        QCOMPARE(found, Encoding::Utf8Bom);
    }

    void encodingLimits()
    {
        const QString arrow = QStringLiteral("a \u2192 b");
        QVERIFY(!CanEncode(arrow, Encoding::Cp1252));
        QVERIFY(CanEncode(arrow, Encoding::Utf8));
        QVERIFY(CanEncode(QStringLiteral("€ „x“ ä"), Encoding::Cp1252));
        // Invalid UTF-8 with high bytes is Windows-1252.
        Encoding found = Encoding::Utf8;
        DecodeDetected(QByteArray("\xe4\x80x"), &found);
        QCOMPARE(found, Encoding::Cp1252);
    }

    // Large files: a character around 256 KiB in stays whole, and a fault
    // late in the file or a sequence cut off at the end still makes the file
    // Windows-1252.
    void largeFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        QTest::newRow("ä across the edge") << QByteArray("\xc3\xa4!") << int(Encoding::Utf8) << QStringLiteral("ä!");
        QTest::newRow("€ across the edge") << QByteArray("\xe2\x82\xac!") << int(Encoding::Utf8)
                                           << QStringLiteral("€!");
        QTest::newRow("four bytes across the edge") << QByteArray("\xf0\x9f\x98\x80!") << int(Encoding::Utf8)
                                                    << QStringLiteral("\U0001F600!");
        QTest::newRow("Windows-1252 after the first piece") << QByteArray("\xe4\xf6\xfc ok")
                                                            << int(Encoding::Cp1252) << QStringLiteral("äöü ok");
        QTest::newRow("cut off at the end") << QByteArray("ok\xe2\x82") << int(Encoding::Cp1252)
                                            << QStringLiteral("ok\u00e2\u201a");
    }
    void largeFileEncodings()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, encoding);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // The tail starts one byte before the first piece ends, after an ä.
        QByteArray bytes("\xc3\xa4");
        bytes += QByteArray(256 * 1024 - 1 - bytes.size(), 'x');
        const QString path = dir.filePath(QStringLiteral("gross.htm"));
        QVERIFY(WriteBytes(path, bytes + tail));
        const ReadResult r = ReadDocumentFile(path);
        QVERIFY(r.ok);
        QCOMPARE(int(r.encoding), encoding);
        QCOMPARE(r.text.size(), (encoding == int(Encoding::Utf8) ? bytes.size() - 1 : bytes.size()) + text.size());
        QVERIFY(r.text.endsWith(text));
        QVERIFY(r.text.startsWith(encoding == int(Encoding::Utf8) ? QStringLiteral("äx") : QStringLiteral("Ã¤x")));
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << fixturePath("gibtsnicht.htm") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDie Datei oder der Ordner wurde nicht gefunden.");
        QTest::newRow("folder") << fixturePath("") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nUnter diesem Namen gibt es einen Ordner, keine Datei.");
        QTest::newRow("below a file") << fixturePath("new.htm/x.htm") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nEin Teil des Pfades ist eine Datei, kein Ordner.");
        QTest::newRow("empty path") << QString() << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDie Datei oder der Ordner wurde nicht gefunden.");
        QTest::newRow("name too long") << fixturePath(QString(300, u'x')) << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDer Dateiname ist zu lang.");
        QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nUnter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
        QTest::newRow("nul bytes")
            << fixturePath("nul.txt")
            << QStringLiteral("Die Datei enthält Binärdaten und kann nicht als Text geöffnet werden.");
        QTest::newRow("picture") << fixturePath("Logo.GIF")
                                 << QStringLiteral("Die Datei enthält Binärdaten und kann nicht als Text geöffnet werden.");
    }
    void readFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const ReadResult r = ReadDocumentFile(path);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QVERIFY(r.text.isEmpty());
    }

    void readEdgeFiles()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("leer.htm"));
        QVERIFY(WriteBytes(empty, QByteArray()));
        ReadResult r = ReadDocumentFile(empty);
        QVERIFY(r.ok);
        QVERIFY(r.text.isEmpty());

        // A file larger than the limit is refused without being read into memory.
        const QString big = dir.filePath(QStringLiteral("gross.htm"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(50 * 1024 * 1024));
        }
        r = ReadDocumentFile(big);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Die Datei ist größer als 20 MB und kann nicht geöffnet werden."));

        // Mixed line ends are read as they stand.
        r = ReadDocumentFile(fixturePath(QStringLiteral("mixed.txt")));
        QVERIFY(r.ok);
        QCOMPARE(r.text, QStringLiteral("a\r\nb\nc\rd\n\re\r\n\r\n  \t"));

        // A named pipe without a writer and an endless device are refused
        // instead of waiting or reading on.
        const QString pipe = dir.filePath(QStringLiteral("rohr.htm"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        r = ReadDocumentFile(pipe);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nUnter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei."));

        // Blanks, quotes and umlauts in the path.
        const QString odd = dir.filePath(QStringLiteral("Über \"die\" Seite's.htm"));
        QVERIFY(WriteBytes(odd, "x"));
        QVERIFY(ReadDocumentFile(odd).ok);
    }

    void qtFilters()
    {
        QCOMPARE(QtFilter(SaveAsFilter()),
                 QStringLiteral("Internet-Seiten (*.htm *.html);;WAP-Seiten (*.wml);;StyleSheets (*.css);;"
                                "Textdateien (*.txt);;Scripte (*.js *.vbs);;Alle Dateien (*)"));
        // The doubled "*.wml" of the open filter is listed once.
        QVERIFY(QtFilter(OpenFilter()).startsWith(
            QStringLiteral("Alle unterstützten Dateien (*.htm *.html *.wml *.css *.bak *.txt *.js *.vbs);;")));
        QVERIFY(QtFilter(ImportFilter()).contains(QStringLiteral("Backupdateien (*.bak)")));
    }

    void writeKeepsOldFileOnFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("index.htm"));
        QVERIFY(WriteBytes(path, "alt\r\n"));
        QString error;
        QVERIFY(WriteDocumentBytes(path, "neu\r\n", &error));
        QCOMPARE(ReadBytes(path), QByteArray("neu\r\n"));

        {
            FileSizeLimit full(64);
            QVERIFY(!WriteDocumentBytes(path, QByteArray(4096, 'x'), &error));
        }
        QCOMPARE(error, QStringLiteral("Fehler beim Speichern der Datei.\nDie Datei ist zu groß."));
        QCOMPARE(ReadBytes(path), QByteArray("neu\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("index.htm")});

        // A folder in place of the file, and a file in place of the folder.
        QVERIFY(!WriteDocumentBytes(dir.path(), "x"));
        QVERIFY(!WriteDocumentBytes(path + QStringLiteral("/x.htm"), "x"));
        QCOMPARE(ReadBytes(path), QByteArray("neu\r\n"));
    }

    // An edited file is written with the line ends it was read with when all
    // of them are LF; any other file gets CR LF.
    void editedFileKeepsLfLineEnds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("all LF") << QByteArray("<p>\n</p>\n") << QByteArray("<p>\n</p>\nx\n");
        QTest::newRow("all CR LF") << QByteArray("<p>\r\n</p>\r\n") << QByteArray("<p>\r\n</p>\r\nx\r\n");
        QTest::newRow("mixed") << QByteArray("<p>\n</p>\r\n") << QByteArray("<p>\r\n</p>\r\nx\r\n");
        QTest::newRow("lone CR") << QByteArray("<p>\r</p>\n") << QByteArray("<p>\r\n</p>\r\nx\r\n");
        QTest::newRow("no line break") << QByteArray("<p>") << QByteArray("<p>x\r\n");
    }
    void editedFileKeepsLfLineEnds()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(path, file));
        const ReadResult r = ReadDocumentFile(path);
        QVERIFY(r.ok);
        // The document window counts every line break as CR LF.
        QString shown = r.text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        Doc().SetMemo(FileMemo{true, shown, r.bytes, r.encoding, r.lineEnds});
        const QString edited = shown + u'x';
        const auto bytes = Doc().BytesToSave(edited, PrepareSaveText(edited, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, saved);
    }

    // Saving without an edit gives the file's own bytes back; any edit or a
    // save rule that changes the text writes the prepared text.
    void bytesToSave()
    {
        const ReadResult r = ReadDocumentFile(fixturePath(QStringLiteral("utf8.htm")));
        QVERIFY(r.ok);
        // The document window shows the text with CR LF breaks.
        QString shown = r.text;
        shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        Doc().SetMemo(FileMemo{true, shown, r.bytes, r.encoding});

        auto bytes = Doc().BytesToSave(shown, PrepareSaveText(shown, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, r.bytes);

        const QString edited = shown + QStringLiteral("\u2192");
        bytes = Doc().BytesToSave(edited, PrepareSaveText(edited, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, (edited + QStringLiteral("\r\n")).toUtf8());

        // Lower-case tags asked for: the unedited text is written anew.
        bytes = Doc().BytesToSave(shown, PrepareSaveText(shown, false, [](const QString &t) { return t.toLower(); }),
                            r.encoding);
        QVERIFY(bytes);
        QVERIFY(*bytes != r.bytes);

        // Windows-1252 cannot hold the arrow: nothing is encoded, the caller asks.
        QVERIFY(!Doc().BytesToSave(edited, PrepareSaveText(edited, false), Encoding::Cp1252));

        // A BOM stays.
        bytes = Doc().BytesToSave(QStringLiteral("x"), QStringLiteral("x"), Encoding::Utf8Bom);
        QCOMPARE(*bytes, QByteArray("\xef\xbb\xbfx\r\n"));
    }

    // One pass over the bytes finds NUL bytes, line ends and non-ASCII bytes
    // wherever they stand: in an eight-byte block, in the tail, beside the
    // bytes of an umlaut.
    void scannedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineEnds");
        const QByteArray block("<p>abcd</p>1234");   // 15 bytes
        QTest::newRow("NUL in a block") << block + QByteArray(1, '\0') + block << false << 0 << 0;
        QTest::newRow("NUL in the tail") << block + block + QByteArray(1, '\0') << false << 0 << 0;
        QTest::newRow("NUL after an umlaut") << QByteArray("<p>\xc3\xa4") + QByteArray(1, '\0') + block << false << 0
                                             << 0;
        QTest::newRow("LF beside UTF-8") << block + "\xc3\xa4\n\xc3\xb6" + block << true
                                         << int(Encoding::Utf8) << int(LineEnds::Lf);
        QTest::newRow("CR in the tail") << block + block + "x\n\r" << true << int(Encoding::Cp1252)
                                        << int(LineEnds::CrLf);
        QTest::newRow("CR LF beside Windows-1252") << block + "\xe4\r\n\xf6" + block << true
                                                   << int(Encoding::Cp1252) << int(LineEnds::CrLf);
        QTest::newRow("ASCII, LF") << block + "\n" + block << true << int(Encoding::Cp1252) << int(LineEnds::Lf);
        QTest::newRow("BOM") << QByteArray("\xef\xbb\xbf<p>\xc3\xa4</p>\n") << true << int(Encoding::Utf8Bom)
                             << int(LineEnds::Lf);
        QTest::newRow("BOM before Windows-1252") << QByteArray("\xef\xbb\xbfGr\xfc\xdf" "e\n") << true
                                                 << int(Encoding::Cp1252Bom) << int(LineEnds::Lf);
    }
    void scannedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, encoding);
        QFETCH(int, lineEnds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(path, bytes));
        const ReadResult r = ReadDocumentFile(path);
        QCOMPARE(r.ok, ok);
        if (!ok) {
            QCOMPARE(r.error, QStringLiteral("Die Datei enthält Binärdaten und kann nicht als Text geöffnet werden."));
            return;
        }
        QCOMPARE(int(r.encoding), encoding);
        QCOMPARE(int(r.lineEnds), lineEnds);
        QCOMPARE(r.text, DecodedAs(bytes, r.encoding));
        Encoding found = Encoding::Cp1252;
        QCOMPARE(DecodeDetected(bytes, &found), r.text);
        QCOMPARE(found, r.encoding);
        QCOMPARE(DetectLineEnds(bytes), r.lineEnds);
    }

    // The memo of an opened file keeps no bytes: an unedited save reads them
    // again from the file, and writes the text when the file changed since.
    void unsavedFileComesBackFromDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.htm"));
        const QByteArray file("<p>\xe4</p>\n\n  ");
        QVERIFY(WriteBytes(path, file));
        const ReadResult r = ReadDocumentFile(path);
        QVERIFY(r.ok);
        QString shown = r.text;
        shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        Doc().SetMemo(RememberFile(shown, path, r.bytes, r.encoding, r.lineEnds));
        QVERIFY(Doc().Memo().bytes.isEmpty());
        auto bytes = Doc().BytesToSave(shown, PrepareSaveText(shown, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, file);

        // Changed on disk, same size: the text as shown is written.
        QVERIFY(WriteBytes(path, QByteArray("<p>\xf6</p>\n\n  ")));
        bytes = Doc().BytesToSave(shown, PrepareSaveText(shown, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, QByteArray("<p>\xe4</p>\n\n"));
        // Gone: the same.
        QVERIFY(QFile::remove(path));
        bytes = Doc().BytesToSave(shown, PrepareSaveText(shown, false), r.encoding);
        QVERIFY(bytes);
        QCOMPARE(*bytes, QByteArray("<p>\xe4</p>\n\n"));
    }
};

QTEST_GUILESS_MAIN(TstDocuments)
#include "tst_documents.moc"
