// The Windows-1252 code page and the program's own text files.
#include "common/fifo_watch.h"
#include "common/test_files.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestCp1252 : public QObject {
    Q_OBJECT

private slots:
    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Key0=<p>") << QStringLiteral("Key0=<p>");
        QTest::newRow("umlauts and sharp s") << QByteArray("\xe4\xf6\xfc\xc4\xd6\xdc\xdf")
                                             << QStringLiteral("äöüÄÖÜß");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("quotes and dashes") << QByteArray("\x84\x93\x96\x97\x85")
                                           << QStringLiteral("„“–—…");
        QTest::newRow("0x8A 0x9F") << QByteArray("\x8a\x9f") << QStringLiteral("ŠŸ");
        // Bytes above 0x7F sit after and between stretches of ASCII, so the mapping must hold in
        // the middle of a text as well as for a lone byte.
        QTest::newRow("after a long run") << QByteArray("<p>Preis: 12 Euro, \x80 und \x84so\x93</p>\x85")
                                          << QStringLiteral("<p>Preis: 12 Euro, € und „so“</p>…");
        QTest::newRow("no-break space, 0xA0") << QByteArray("\xa0") << QStringLiteral("\u00a0");
        QTest::newRow("0xFF") << QByteArray("\xff") << QStringLiteral("ÿ");
        // The explicit length keeps the NUL in the byte array, and the text is built by appending
        // so that its NUL is kept too.
        QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a")).append(QChar(0)).append(u'b');
        // Line ends pass through unchanged in both directions.
        QTest::newRow("line ends kept") << QByteArray("a\r\nb\n") << QStringLiteral("a\r\nb\n");
    }

    // Both ways: decode gives the text, encode gives the bytes back.
    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Cp1252::decode(bytes), text);
        QVERIFY(Cp1252::canEncode(text));
        // Starts true, so the check below shows that encode cleared it.
        bool lossy = true;
        QCOMPARE(Cp1252::encode(text, &lossy), bytes);
        QVERIFY(!lossy);
    }

    // The five bytes the code page leaves open map to themselves and back.
    void undefinedBytesRoundTrip()
    {
        // Each of these bytes decodes to the character of the same value and encodes back to the
        // byte.
        for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
            const QByteArray one(1, char(b));
            QCOMPARE(Cp1252::decode(one), QString(QChar(b)));
            QCOMPARE(Cp1252::encode(Cp1252::decode(one)), one);
        }
        // All 256 byte values in one array must come through decode and then encode unchanged.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)), all);
    }

    void notInTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Cyrillic") << QStringLiteral("aЖb") << QByteArray("a?b");
        // Although 0x80 is a byte of the code page, the character of that value is not among its
        // characters.
        QTest::newRow("the C1 code of the euro byte") << QStringLiteral("\u0080") << QByteArray("?");
        // A character beyond the Basic Multilingual Plane is two UTF-16 units, and each unit
        // becomes its own question mark.
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << QByteArray("??");
    }

    void notInTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QVERIFY(!Cp1252::canEncode(text));
        // Starts false, so the check shows that encode set it.
        bool lossy = false;
        QCOMPARE(Cp1252::encode(text, &lossy), bytes);
        QVERIFY(lossy);
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        // A last line without a break is still returned.
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("blank lines kept") << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{"a", "", "", "b"};
        // LF followed by CR is not taken as one break, so an empty line lies between the two.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        // An empty file gives no lines, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // A single break gives one empty line.
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        // Lines are decoded as Windows-1252 and lose their CR LF.
        QTest::newRow("Windows-1252") << QByteArray("Gr\xfc\xdf\x65 \x80\r\n") << QStringList{"Grüße €"};
    }

    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.lst"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written raw, so the file holds exactly the row's bytes.
        f.write(bytes);
        f.close();
        const auto read = TextFile::readLines(path);
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);
        // readCp1252 keeps the whole text, line ends included, as decode gives it.
        QCOMPARE(TextFile::readCp1252(path).value(), Cp1252::decode(bytes));
    }

    void unreadable()
    {
        QTemporaryDir dir;
        QVERIFY(!TextFile::readLines(dir.filePath(QStringLiteral("missing"))).has_value());
        // A folder gives no text and no lines.
        QVERIFY(!TextFile::readCp1252(dir.path()).has_value());
        QVERIFY(!TextFile::readLines(dir.path()).has_value());
    }

    // The program's own files are read only when they are plain files and
    // no larger than the limit: a pipe is never opened to wait for a writer,
    // a device like /dev/zero never read without end, a file one byte over
    // the limit not read at all; why gives the reason.
    void onlyPlainFilesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");   // 0: read whole
        QTest::newRow("link to a pipe") << "pipe" << int(FileError::NoRegularFile);
        QTest::newRow("link to /dev/zero") << "zero" << int(FileError::NoRegularFile);
        // A folder and a missing name report the system's own errno value.
        QTest::newRow("folder") << "folder" << int(EISDIR);
        QTest::newRow("missing") << "missing" << int(ENOENT);
        QTest::newRow("one byte over the limit") << "over" << int(EFBIG);
        // A file of exactly the limit is still read whole.
        QTest::newRow("at the limit") << "limit" << 0;
        QTest::newRow("empty") << "empty" << 0;
    }
    void onlyPlainFilesWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        // With 100000 as the limit, the over row writes 100001 bytes and the limit row 100000.
        constexpr qint64 limit = 100000;
        QTemporaryDir dir;
        FifoWatch watch;
        QVERIFY(watch.made());
        const QString path = dir.filePath(QStringLiteral("links.ini"));
        // The missing, pipe, zero and folder rows never write these bytes; they get no value back,
        // so the comparison below is skipped for them.
        const QByteArray bytes(kind == "over" ? limit + 1 : kind == "limit" ? limit : 0, 'x');
        if (kind == "pipe" || kind == "zero")
            QVERIFY(QFile::link(kind == "pipe" ? watch.path() : QStringLiteral("/dev/zero"), path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind != "missing")
            QVERIFY(WriteBytes(path, bytes));
        FileError why;
        const auto read = TextFile::readBytes(path, limit, &why);
        // No reader came to the pipe, so readBytes never opened it.
        QVERIFY(!watch.readerCame());
        QCOMPARE(why.code, reason);
        // A value is returned exactly when the reason is 0.
        QCOMPARE(read.has_value(), reason == 0);
        if (read)
            QCOMPARE(*read, bytes);
        // Settings and lists are read the same way.
        if (kind == "pipe" || kind == "zero")
            QVERIFY(!TextFile::readLines(path).has_value());
    }

    void write()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edit.ini"));
        // ä and € are each written as one byte of the code page.
        QVERIFY(TextFile::writeCp1252(path, QStringLiteral("Key0=ä€\r\n")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Key0=\xe4\x80\r\n"));
        f.close();

        // A write that cannot be done says so and changes nothing.
        QVERIFY(!TextFile::writeCp1252(dir.filePath(QStringLiteral("no/such/folder/x")), QStringLiteral("x")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
        QVERIFY(!TextFile::writeCp1252(dir.filePath(QStringLiteral("folder")), QStringLiteral("x")));
        // The folder that was written at is still a folder afterwards.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
        // The file written first still holds its text, so the failed writes changed nothing else.
        QCOMPARE(TextFile::readCp1252(path).value(), QStringLiteral("Key0=ä€\r\n"));
    }
};

// No window is used, so no GUI application is made.
QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
