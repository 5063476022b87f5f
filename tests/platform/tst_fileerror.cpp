// The system's reason for a failed file operation, in the author's words,
// and the writer that carries it to the caller.
#include "common/test_files.h"
#include "platform/fileerror.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

class TestFileError : public QObject {
    Q_OBJECT

private slots:
    void reasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        // A full quota is reported the same way as a full disk.
        QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        QTest::newRow("EACCES") << EACCES << QStringLiteral("Zugriff verweigert.");
        // EPERM shares the text of EACCES.
        QTest::newRow("EPERM") << EPERM << QStringLiteral("Zugriff verweigert.");
        QTest::newRow("EROFS") << EROFS << QStringLiteral("Der Datenträger ist schreibgeschützt.");
        QTest::newRow("ENOENT") << ENOENT << QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("Der Dateiname ist zu lang.");
        QTest::newRow("EISDIR") << EISDIR << QStringLiteral("Unter diesem Namen gibt es einen Ordner, keine Datei.");
        QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
        // The device-or-pipe reason is a FileError value, passed to the text function the same way
        // as an errno code.
        QTest::newRow("device or pipe") << int(FileError::NoRegularFile)
                                        << QStringLiteral("Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
        QTest::newRow("EFBIG") << EFBIG << QStringLiteral("Die Datei ist zu groß.");
        QTest::newRow("EIO") << EIO << QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
        QTest::newRow("EMFILE") << EMFILE << QStringLiteral("Es sind zu viele Dateien geöffnet.");
        QTest::newRow("ELOOP") << ELOOP << QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen.");
        QTest::newRow("ETXTBSY") << ETXTBSY << QStringLiteral("Die Datei wird gerade benutzt.");
        // An errno code with no text of its own gets the general text with its number filled in;
        // EXDEV serves here as such a code.
        QTest::newRow("unknown number") << EXDEV << QStringLiteral("Ein unbekannter Fehler des Dateisystems ist aufgetreten (Nummer %1).").arg(EXDEV);
        // Code 0 gets the general text without a number.
        QTest::newRow("no number") << 0 << QStringLiteral("Ein unbekannter Fehler des Dateisystems ist aufgetreten.");
    }
    void reasons()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        // The second field, the Qt error kind, is the same in every row, so only the code decides
        // the text.
        QCOMPARE(FileErrorText(FileError{code, QFileDevice::WriteError}), text);
        // The message and the reason are joined by a line break.
        QCOMPARE(WithFileErrorText(QStringLiteral("Fehler."), FileError{code, QFileDevice::WriteError}),
                 QStringLiteral("Fehler.\n") + text);
    }

    // Failures this machine gives to root as well as to any user; the old
    // file, device or folder is left as it was.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("below a file") << QStringLiteral("datei.htm/neu.htm")
                                      << QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
        QTest::newRow("missing folder") << QStringLiteral("fehlt/neu.htm")
                                        << QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
        // 296 letters plus .htm make 300 bytes, longer than a single name may be on common Linux
        // file systems.
        QTest::newRow("name of 300 bytes") << QString(296, u'a') + QStringLiteral(".htm")
                                           << QStringLiteral("Der Dateiname ist zu lang.");
        QTest::newRow("a folder") << QStringLiteral("ordner")
                                  << QStringLiteral("Unter diesem Namen gibt es einen Ordner, keine Datei.");
        // This is the FIFO that writeFailures makes in the folder.
        QTest::newRow("a pipe") << QStringLiteral("rohr.htm")
                                << QStringLiteral("Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
        // A link whose target is that FIFO.
        QTest::newRow("a link to a pipe") << QStringLiteral("link.htm")
                                          << QStringLiteral("Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
        // The system's own folders take no new files, not even from root.
        QTest::newRow("into /sys") << QStringLiteral("/sys/neu.htm") << QStringLiteral("Zugriff verweigert.");
        // Only this row writes while the small size limit is in force.
        QTest::newRow("write limit") << QStringLiteral("gross.htm") << QStringLiteral("Die Datei ist zu groß.");
    }
    void writeFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Each row gets a fresh folder holding a file, a folder, a FIFO and a link to the FIFO.
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("datei.htm")), "alt"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("rohr.htm")));
        // mkfifo returns 0 on success, and the FIFO must exist for the pipe and link rows.
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("rohr.htm")), dir.filePath(QStringLiteral("link.htm"))));
        // Names that start with a slash are used as absolute paths.
        const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
        // Skipped rather than failed where the system has no /sys.
        if (name.startsWith(QLatin1String("/sys/")) && !QFileInfo(QStringLiteral("/sys")).isDir())
            QSKIP("no /sys on this machine");

        FileError why;
        bool ok = true;
        if (name == QLatin1String("gross.htm")) {
            // The object full exists only for this write of 4096 bytes, which must then fail as
            // too large.
            FileSizeLimit full(64);
            ok = TextFile::writeBytes(path, QByteArray(4096, 'x'), &why);
        } else {
            ok = TextFile::writeBytes(path, QByteArray(4096, 'x'), &why);
        }
        // Every row must fail.
        QVERIFY(!ok);
        // why carries the reason from writeBytes to the text.
        QCOMPARE(FileErrorText(why), reason);

        // The temporary file would have been renamed over them.
        struct stat st {};
        // stat, not lstat, is used on the pipe's path, and it must still be a FIFO.
        QCOMPARE(::stat(pipe.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("ordner"))).isDir());
        // The old file keeps its three bytes.
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("datei.htm"))), QByteArray("alt"));
        // Nothing was left behind in /sys.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/sys/neu.htm")));
    }
};

// Only files are used, so no GUI application is made.
QTEST_GUILESS_MAIN(TestFileError)
#include "tst_fileerror.moc"
