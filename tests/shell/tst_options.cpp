// The options file edit.ini: exact bytes written, values read back, the
// rebuild of a missing or unreadable file, and garbled input.
#include "common/fifo_watch.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "platform/folders.h"
#include "base/global.h"
#include "base/options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

using Change = std::function<void(Global &)>;
using Field = std::function<QVariant(const Global &)>;
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Field)

namespace {
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(KUV_TEST_DIR "/fixtures/options/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

QByteArray optionsBytes() { return ReadBytes(Folders::optionsFile()); }

void writeOptions(const QByteArray &bytes) { QVERIFY(WriteBytes(Folders::optionsFile(), bytes)); }

// Compares line by line first, so that a failure names the line.
void compareFiles(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (int i = 0; i < qMin(a.size(), e.size()); ++i)
        QCOMPARE(a[i], e[i]);
    QCOMPARE(actual, expected);
}
}

class TestOptions : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_home;

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_home->path().toUtf8());
        ResetGlobal();
        Doc().Reset();
    }

    // A missing file is rebuilt with the defaults on the first read.
    void missingFileIsRebuilt()
    {
        QVERIFY(!QFile::exists(Folders::optionsFile()));
        QCOMPARE(GetOption(QStringLiteral("Left"), 0), QString());
        QCOMPARE(G().OptionsRecreated, int16_t(2));
        QVERIFY(!OptionsSaveFailed());
        compareFiles(optionsBytes(), fixture(QStringLiteral("default.ini")));

        // Later reads find every key; an empty value gives the default.
        QCOMPARE(GetOption(QStringLiteral("MaxLinkDeep"), 0), QStringLiteral("1"));
        QCOMPARE(GetOption(QStringLiteral("DebugAccuracy"), QString()), QStringLiteral("100"));
        QCOMPARE(GetOption(QStringLiteral("WorkScreenSkin"), 640), QStringLiteral("640"));
        QCOMPARE(GetOption(QStringLiteral("TagToolWidth"), QString()), QString());

        // Loading the rebuilt file gives the defaults.
        ResetGlobal();
        Doc().Reset();
        LoadOptions();
        const Global &g = G();
        QCOMPARE(g.OptionsRecreated, int16_t(0));
        QVERIFY(g.MenuHelpAssistant && !g.MenuToolsSaveSmallTags && !g.MenuToolsAutoUml);
        QVERIFY(g.AutoDebug && g.AutoMaximize && g.AutoProjectManager && !g.AutoPreView);
        QVERIFY(g.UseWindowsMenu && g.ShowDebugReport && g.ListLinkErrors && g.ShowExternLinks);
        QVERIFY(g.MenuDebugHTML && g.MenuDebugCSS && g.MenuDebugJavaScript && !g.MenuScriptVisible);
        QCOMPARE(g.MaxLinkDeep, int16_t(1));
        QCOMPARE(g.DebugAccuracy, int16_t(100));
        QCOMPARE(g.LineZoomPos[2], QStringLiteral("600"));
        QCOMPARE(g.LineZoomPos[4], QString());
        QCOMPARE(g.FormatSubClassPos[3], QStringLiteral("600"));
    }

    // LoadOptions itself rebuilds a missing file before it reads it.
    void loadWithoutFile()
    {
        G().MenuDebugJavaScript = false;
        LoadOptions();
        QCOMPARE(G().OptionsRecreated, int16_t(2));
        QVERIFY(G().AutoMaximize && G().UseWindowsMenu);
        QVERIFY(!G().MenuDebugJavaScript); // "as before", written and read back
        QCOMPARE(G().TagToolPos[2], QStringLiteral("600"));
        QVERIFY(optionsBytes().contains("\r\nDebugJavaScript=False\r\n"));
    }

    // Characters that Windows-1252 cannot hold are reported, not dropped in silence.
    void lostCharactersReported()
    {
        SetDefaultOptions();
        G().KeyCombos[1] = QStringLiteral("ä€");
        QVERIFY(SaveOptions());
        QVERIFY(!OptionsLostCharacters());
        G().KeyCombos[1] = QStringLiteral("→");
        QVERIFY(SaveOptions());
        QVERIFY(OptionsLostCharacters());
        QCOMPARE(GetOption(QStringLiteral("Key0"), QString()), QStringLiteral("?"));
    }

    // A file as an author's session leaves it: every value read back, and
    // written again byte for byte.
    void customFileRoundTrip()
    {
        const QByteArray bytes = fixture(QStringLiteral("custom.ini"));
        writeOptions(bytes);
        LoadOptions();
        Global &g = G();
        QCOMPARE(g.OptionsRecreated, int16_t(0));
        QVERIFY(!g.MenuHelpAssistant && g.MenuToolsSaveSmallTags && g.MenuToolsAutoUml);
        QCOMPARE(g.WorkScreenSkin, QStringLiteral("/home/jörg/Bilder/LastFile=hinter.bmp"));
        QCOMPARE(g.CurrentTip, int16_t(7));
        QVERIFY(!g.UseWindowsMenu && !g.AutoMaximize && g.AutoPreView && !g.AutoDebug && !g.AutoProjectManager);
        QCOMPARE(g.KeyCombos[1], QStringLiteral("<table>\r\n<tr><td>€ – „x“</td></tr>\r\n</table>"));
        QCOMPARE(g.KeyCombos[2], QStringLiteral("Key2=nicht für Key2"));
        QCOMPARE(g.KeyCombos[3], QString()); // not taken from the Key1 line
        QCOMPARE(g.KeyCombos[4], QStringLiteral("<br>"));
        QCOMPARE(g.KeyCombos[10], QStringLiteral("\r\n\r\n"));
        QVERIFY(!g.MenuDebugHTML && g.MenuDebugCSS && !g.MenuDebugJavaScript && !g.ShowDebugReport);
        QCOMPARE(g.DebugAccuracy, int16_t(75));
        QCOMPARE(g.MaxLinkDeep, int16_t(40));
        QVERIFY(!g.ListLinkErrors && !g.ShowExternLinks);
        QCOMPARE(g.ProjectFiles, QStringLiteral("PDF-ZIP-"));
        QCOMPARE(g.FTPAddress, QStringLiteral("ftp.example.org"));
        QCOMPARE(g.FTPUserName, QStringLiteral("jörg"));
        QCOMPARE(g.TagToolPos[5], QStringLiteral("4000"));
        QCOMPARE(g.LineZoomPos[4], QStringLiteral("1700"));
        QCOMPARE(g.NavigationPos[2], QStringLiteral("1300"));

        // The keys the main window and the start dialog read themselves.
        QCOMPARE(GetOption(QStringLiteral("LastFile"), QString()), QStringLiteral("/home/jörg/Web/index.htm"));
        QCOMPARE(GetOption(QStringLiteral("DontShowNewUpdate"), QString()), QStringLiteral("True"));
        QCOMPARE(GetOption(QStringLiteral("WindowState"), 0), QStringLiteral("2"));
        g.LastFile = QStringLiteral("/home/jörg/Web/index.htm");
        g.DontShowNewUpdate = true;
        g.FTPPassword = QStringLiteral("geheim");
        // A maximised window keeps its fixed stand-in geometry.
        g.MainWindow = {500, 600, 7000, 8000, 2};

        QVERIFY(SaveOptions());
        compareFiles(optionsBytes(), bytes);
        QVERIFY(!optionsBytes().contains("geheim"));
    }

    void writtenValues_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        using F = Change;
        QTest::newRow("whole geometry") << F([](Global &g) { g.MainWindow = {1500, 30, 12345, 9000, 0}; })
                                        << "Width" << "12345";
        QTest::newRow("fraction") << F([](Global &g) { g.MainWindow = {1234.5, 0, 1, 1, 0}; })
                                  << "Left" << "1234.5";
        QTest::newRow("negative") << F([](Global &g) { g.MainWindow = {-120, 0, 1, 1, 0}; })
                                  << "Left" << "-120";
        QTest::newRow("minimised left") << F([](Global &g) { g.MainWindow = {77, 88, 99, 11, 1}; })
                                        << "Left" << "1";
        QTest::newRow("minimised height") << F([](Global &g) { g.MainWindow = {77, 88, 99, 11, 1}; })
                                          << "Height" << "9000";
        QTest::newRow("link depth 0") << F([](Global &g) { g.MaxLinkDeep = 0; }) << "MaxLinkDeep" << "255";
        QTest::newRow("link depth -3") << F([](Global &g) { g.MaxLinkDeep = -3; }) << "MaxLinkDeep" << "255";
        QTest::newRow("negative tip") << F([](Global &g) { g.CurrentTip = -4; }) << "CurrentTip" << "-4";
        // A line break in a plain value must not start a line of its own.
        QTest::newRow("break in a path")
            << F([](Global &g) { g.LastFile = QStringLiteral("/a\nDebugHTML=False"); })
            << "DebugHTML" << "True";
    }

    void writtenValues()
    {
        QFETCH(Change, change);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        SetDefaultOptions();
        change(G());
        QVERIFY(SaveOptions());
        QCOMPARE(GetOption(key, QStringLiteral("default")), expected);
        // Every line still has its key and "=" (or is a comment or blank).
        const QStringList lines = QString::fromLatin1(optionsBytes()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), fixture(QStringLiteral("default.ini")).count("\r\n") + 1);
    }

    // Keys are taken only where they start a line and are followed by "=".
    void getOption_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("deflt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comment and longer key") << QByteArray("// Left=5\r\nTagToolLeft=7\r\nLeft=3\r\n")
                                                << "Left" << QVariant(0) << "3";
        QTest::newRow("key text in a value") << QByteArray("WorkScreenSkin=/x/LastFile=y\r\nLastFile=/b\r\n")
                                             << "LastFile" << QVariant(QString()) << "/b";
        QTest::newRow("first wins") << QByteArray("Left=1\r\nLeft=2\r\n") << "Left" << QVariant(0) << "1";
        QTest::newRow("line without =") << QByteArray("Left\r\nLeft=4\r\n") << "Left" << QVariant(0) << "4";
        QTest::newRow("first = separates") << QByteArray("FTP_Address=a=b\r\n") << "FTP_Address"
                                           << QVariant(QString()) << "a=b";
        QTest::newRow("empty value, number default") << QByteArray("Width=\r\n") << "Width" << QVariant(640)
                                                     << "640";
        QTest::newRow("missing key") << QByteArray("Left=1\r\n") << "Height" << QVariant(480) << "480";
        QTest::newRow("missing key, text default") << QByteArray("Left=1\r\n") << "Top" << QVariant(QString())
                                                   << "";
        QTest::newRow("case matters") << QByteArray("left=5\r\n") << "Left" << QVariant(1) << "1";
        QTest::newRow("indented line") << QByteArray(" Left=5\r\n") << "Left" << QVariant(1) << "1";
        QTest::newRow("LF line ends") << QByteArray("Top=2\nLeft=5\n") << "Left" << QVariant(1) << "5";
        QTest::newRow("last line without end") << QByteArray("Left=5") << "Left" << QVariant(1) << "5";
        QTest::newRow("value blanks kept") << QByteArray("ProjectFiles= PDF- \r\n") << "ProjectFiles"
                                           << QVariant(QString()) << " PDF- ";
        QTest::newRow("Windows-1252 value") << QByteArray("LastFile=/b\xfc\x80.htm\r\n") << "LastFile"
                                            << QVariant(QString()) << "/bü€.htm";
        QTest::newRow("empty file") << QByteArray() << "Left" << QVariant(0) << "0";
    }

    void getOption()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QVariant, deflt);
        QFETCH(QString, expected);
        writeOptions(file);
        QCOMPARE(GetOption(key, deflt), expected);
        QCOMPARE(G().OptionsRecreated, int16_t(0)); // a readable file is never rebuilt
        QCOMPARE(optionsBytes(), file);
    }

    // Each key's value as LoadOptions converts it; "previous" values are set
    // before loading so that a value left alone shows.
    void conversions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("expected");
        using F = Field;
        const F smallTags = [](const Global &g) { return QVariant(g.MenuToolsSaveSmallTags); };
        const F assistant = [](const Global &g) { return QVariant(g.MenuHelpAssistant); };
        const F winMenu = [](const Global &g) { return QVariant(g.UseWindowsMenu); };
        const F extern_ = [](const Global &g) { return QVariant(g.ShowExternLinks); };
        const F preview = [](const Global &g) { return QVariant(g.AutoPreView); };
        const F linkErrors = [](const Global &g) { return QVariant(g.ListLinkErrors); };
        const F tip = [](const Global &g) { return QVariant(int(g.CurrentTip)); };
        const F depth = [](const Global &g) { return QVariant(int(g.MaxLinkDeep)); };
        const F accuracy = [](const Global &g) { return QVariant(int(g.DebugAccuracy)); };
        const F debugHtml = [](const Global &g) { return QVariant(g.MenuDebugHTML); };
        const F script = [](const Global &g) { return QVariant(g.MenuScriptVisible); };

        // exactly "True"
        QTest::newRow("SaveSmallTags True") << "SaveSmallTags=True" << smallTags << QVariant(true);
        QTest::newRow("SaveSmallTags true") << "SaveSmallTags=true" << smallTags << QVariant(false);
        QTest::newRow("DebugHTML TRUE") << "DebugHTML=TRUE" << debugHtml << QVariant(false);
        QTest::newRow("ScriptMenu True") << "ScriptMenu=True" << script << QVariant(true);
        QTest::newRow("ScriptMenu true") << "ScriptMenu=true" << script << QVariant(false);
        // true text: upper case reads TRUE
        QTest::newRow("AutoPreView true") << "AutoPreView=true" << preview << QVariant(true);
        QTest::newRow("AutoPreView 1") << "AutoPreView=1" << preview << QVariant(false);
        QTest::newRow("ListLinkErrors tRuE") << "ListLinkErrors=tRuE" << linkErrors << QVariant(true);
        // to Boolean; previous: Assistant ticked, UseWindowsMenu and ShowExternLinks off
        QTest::newRow("Assistant False") << "Assistant=False" << assistant << QVariant(false);
        QTest::newRow("Assistant fALSE") << "Assistant=fALSE" << assistant << QVariant(false);
        QTest::newRow("Assistant 0") << "Assistant=0" << assistant << QVariant(false);
        QTest::newRow("Assistant ja keeps") << "Assistant=ja" << assistant << QVariant(true);
        QTest::newRow("Assistant empty keeps") << "Assistant=" << assistant << QVariant(true);
        QTest::newRow("UseWindowsMenu -1") << "UseWindowsMenu=-1" << winMenu << QVariant(true);
        QTest::newRow("UseWindowsMenu true") << "UseWindowsMenu=true" << winMenu << QVariant(true);
        QTest::newRow("ShowExternLinks 2.5") << "ShowExternLinks=2.5" << extern_ << QVariant(true);
        QTest::newRow("ShowExternLinks blanks") << "ShowExternLinks= True " << extern_ << QVariant(true);
        // to whole number; previous CurrentTip 9
        QTest::newRow("tip 2.5 even") << "CurrentTip=2.5" << tip << QVariant(2);
        QTest::newRow("tip 3.5 even") << "CurrentTip=3.5" << tip << QVariant(4);
        QTest::newRow("tip -2.5") << "CurrentTip=-2.5" << tip << QVariant(-2);
        QTest::newRow("tip text keeps") << "CurrentTip=abc" << tip << QVariant(9);
        QTest::newRow("tip overflow keeps") << "CurrentTip=40000" << tip << QVariant(9);
        QTest::newRow("tip trailing text keeps") << "CurrentTip=3x" << tip << QVariant(9);
        QTest::newRow("depth 0") << "MaxLinkDeep=0" << depth << QVariant(255);
        QTest::newRow("depth -3") << "MaxLinkDeep=-3" << depth << QVariant(255);
        QTest::newRow("depth 12") << "MaxLinkDeep=12" << depth << QVariant(12);
        QTest::newRow("depth 0.5 rounds to 0") << "MaxLinkDeep=0.5" << depth << QVariant(255);
        // the number at the start
        QTest::newRow("accuracy empty") << "DebugAccuracy=" << accuracy << QVariant(100);
        QTest::newRow("accuracy 87.5 Prozent") << "DebugAccuracy=87.5 Prozent" << accuracy << QVariant(88);
        QTest::newRow("accuracy 86.5") << "DebugAccuracy=86.5" << accuracy << QVariant(86);
        QTest::newRow("accuracy no number") << "DebugAccuracy=viel" << accuracy << QVariant(0);
        QTest::newRow("accuracy blanks") << "DebugAccuracy=  42" << accuracy << QVariant(42);
    }

    void conversions()
    {
        QFETCH(QString, line);
        QFETCH(Field, field);
        QFETCH(QVariant, expected);
        writeOptions(line.toLatin1() + "\r\n");
        G().MenuHelpAssistant = true;
        G().UseWindowsMenu = false;
        G().ShowExternLinks = false;
        G().CurrentTip = 9;
        LoadOptions();
        QCOMPARE(field(G()), expected);
    }

    // A file written by an earlier run: the last file is offered again and
    // written back untouched when this run saves nothing; the accuracy takes
    // the number at the start of its value.
    void earlierRunsValuesSurvive()
    {
        writeOptions(fixture(QStringLiteral("last_file.ini")));
        LoadOptions();
        QCOMPARE(G().LastFile, QStringLiteral("/home/jörg/Webseiten/Übersicht.htm"));
        QCOMPARE(G().DebugAccuracy, int16_t(1));
        QVERIFY(SaveOptions());
        QVERIFY(optionsBytes().contains("\r\nLastFile=/home/j\xf6rg/Webseiten/\xdc" "bersicht.htm\r\n"));
    }

    // An address stored with its login (by an older version): the password
    // is kept in memory for this run and the next write leaves it out.
    void storedLoginLeavesTheFile()
    {
        QByteArray bytes = fixture(QStringLiteral("custom.ini"));
        bytes.replace("FTP_Address=ftp.example.org", "FTP_Address=ftp://anna:ge%40heim@127.0.0.1:2121/www");
        writeOptions(bytes);
        LoadOptions();
        QCOMPARE(G().FTPAddress, QStringLiteral("ftp://127.0.0.1:2121/www"));
        QCOMPARE(G().FTPPassword, QStringLiteral("ge@heim"));
        QVERIFY(SaveOptions());
        QVERIFY(optionsBytes().contains("\r\nFTP_Address=ftp://127.0.0.1:2121/www\r\n"));
        QVERIFY(!optionsBytes().contains("heim"));
    }

    void handEditedFile()
    {
        writeOptions(fixture(QStringLiteral("hand_edited.ini")));
        LoadOptions();
        const Global &g = G();
        QCOMPARE(g.MaxLinkDeep, int16_t(12));
        QCOMPARE(g.TagToolPos[2], QStringLiteral("4711"));
        QCOMPARE(g.WorkScreenSkin, QStringLiteral("/srv/MaxLinkDeep=7/bild.bmp"));
        QCOMPARE(g.CurrentTip, int16_t(0));
        QVERIFY(g.MenuScriptVisible && !g.MenuToolsSaveSmallTags && g.AutoPreView);
        QVERIFY(!g.MenuHelpAssistant && g.UseWindowsMenu && !g.ShowExternLinks);
        QCOMPARE(g.DebugAccuracy, int16_t(88));
        QVERIFY(!g.MenuDebugHTML && g.MenuDebugCSS);
        QCOMPARE(GetOption(QStringLiteral("Left"), 0), QStringLiteral("3"));
    }

    // Bytes that are no text and a very long line: read like any other file.
    void garbledFiles()
    {
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        binary += "\r\nMaxLinkDeep=5\r\n";
        binary += QByteArray(20, '\0') + "Left=8\r\n";
        writeOptions(binary);
        LoadOptions();
        QCOMPARE(G().MaxLinkDeep, int16_t(5));
        QCOMPARE(GetOption(QStringLiteral("Left"), 0), QStringLiteral("0"));
        QCOMPARE(G().OptionsRecreated, int16_t(0));

        const QByteArray huge(1 << 20, 'x');
        writeOptions("Key3=" + huge + "\r\nWorkScreenSkin" + huge + "\r\nDebugAccuracy=55\r\n");
        ResetGlobal();
        Doc().Reset();
        LoadOptions();
        QCOMPARE(G().KeyCombos[4].size(), huge.size());
        QCOMPARE(G().WorkScreenSkin, QString());
        QCOMPARE(G().DebugAccuracy, int16_t(55));
    }

    // A folder, a pipe or a device in the file's place (here behind a link)
    // is neither read nor replaced: the defaults are used, and the failed
    // write is reported. Reading a pipe would wait for a writer for good,
    // a device like /dev/zero never ends.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a pipe") << "link to a pipe";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero";
    }

    void unreadableFile()
    {
        QFETCH(QString, kind);
        const QString file = Folders::optionsFile();
        QVERIFY(QDir().mkpath(Folders::configDir()));
        FifoWatch watch;
        QVERIFY(watch.made());
        if (kind == "folder")
            QVERIFY(QDir().mkpath(file));
        else
            QVERIFY(QFile::link(kind == "link to a pipe" ? watch.path() : QStringLiteral("/dev/zero"), file));
        const QFileInfo before(file);
        QCOMPARE(GetOption(QStringLiteral("MaxLinkDeep"), 7), QString());
        QCOMPARE(G().OptionsRecreated, int16_t(2));
        QVERIFY(OptionsSaveFailed());
        QVERIFY(!watch.readerCame());
        checkDefaultsAfterLoad();
        const QFileInfo after(file);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QVERIFY(!after.isFile());
    }

    // A settings file too large for the reader (2 GB, alone or with a second
    // name that makes the save write in place) is neither read nor written
    // over, at start nor at the end: the defaults are used and the failed
    // write is reported, as for a pipe or a folder, at once and without
    // taking the file into memory.
    void fileOverTheLimit_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("alone") << false;
        QTest::newRow("second hard link") << true;
    }

    void fileOverTheLimit()
    {
        QFETCH(bool, secondName);
        const QString file = Folders::optionsFile();
        QVERIFY(QDir().mkpath(Folders::configDir()));
        writeOptions("MaxLinkDeep=3\r\n");
        const QByteArray native = QFile::encodeName(file);
        QCOMPARE(::truncate(native.constData(), 2LL << 30), 0);
        const QString second = Folders::configDir() + QStringLiteral("/edit.zweit");
        if (secondName)
            QCOMPARE(::link(native.constData(), QFile::encodeName(second).constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(native.constData(), &before), 0);
        rusage start {};
        ::getrusage(RUSAGE_SELF, &start);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(GetOption(QStringLiteral("MaxLinkDeep"), 7), QString());
        QCOMPARE(G().OptionsRecreated, int16_t(2));
        QVERIFY(OptionsSaveFailed());
        checkDefaultsAfterLoad();
        QVERIFY(!SaveOptions());
        QVERIFY(OptionsSaveFailed());
        rusage end {};
        ::getrusage(RUSAGE_SELF, &end);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(end.ru_maxrss - start.ru_maxrss < 100 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(end.ru_maxrss - start.ru_maxrss)));
        struct stat after {};
        QCOMPARE(::stat(native.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QFile::remove(second);
        QFile::remove(file);
    }

    // A name with a line break cannot be one line of the file: the last
    // file stored before stays, and the name stays in use until the end.
    void lastFileWithLineBreak()
    {
        writeOptions("LastFile=/web/alt.htm\r\n");
        LoadOptions();
        QCOMPARE(G().LastFile, QStringLiteral("/web/alt.htm"));
        G().LastFile = QStringLiteral("/web/neu\nzeile.htm");
        QVERIFY(SaveOptions());
        QCOMPARE(GetOption(QStringLiteral("LastFile"), QString()), QStringLiteral("/web/alt.htm"));
        QCOMPARE(G().LastFile, QStringLiteral("/web/neu\nzeile.htm"));
        G().LastFile = QStringLiteral("/web/neu.htm");
        QVERIFY(SaveOptions());
        G().LastFile = QStringLiteral("/web/b\r\nc.htm");
        QVERIFY(SaveOptions());
        QCOMPARE(GetOption(QStringLiteral("LastFile"), QString()), QStringLiteral("/web/neu.htm"));
    }

    void unwritableFolder()
    {
        // The configuration folder lies below a plain file, so it can never be made.
        QFile blocker(m_home->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8() + "/config");

        QVERIFY(!SaveOptions());
        QVERIFY(OptionsSaveFailed());
        QCOMPARE(GetOption(QStringLiteral("Assistant"), QString()), QString());
        checkDefaultsAfterLoad();

        // Once the folder can be written, the next write succeeds and says so.
        qputenv("XDG_CONFIG_HOME", m_home->path().toUtf8());
        QVERIFY(SaveOptions());
        QVERIFY(!OptionsSaveFailed());
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("two lines") << "AB\r\nCD" << "AB<brk-CD" << "AB\r\nCD";
        QTest::newRow("none") << "<p>" << "<p>" << "<p>";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("only breaks") << "\r\n\r\n" << "<brk-<brk-" << "\r\n\r\n";
        QTest::newRow("lone LF") << "a\nb" << "a<brk-b" << "a\r\nb";
        QTest::newRow("lone CR") << "a\rb" << "a<brk-b" << "a\r\nb";
        const QString longTail = QString(3000, u'x') + QStringLiteral("\r\nEnde");
        QTest::newRow("long after the first break")
            << QStringLiteral("A\r\n") + longTail << QStringLiteral("A<brk-") + QString(longTail).replace(QStringLiteral("\r\n"), QStringLiteral("<brk-"))
            << QStringLiteral("A\r\n") + longTail;
    }

    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QFETCH(QString, decoded);
        QCOMPARE(EncodeLineBreaks(text), encoded);
        QCOMPARE(DecodeLineBreaks(encoded), decoded);
    }

    // A long key-combination text survives the file whole.
    void longKeyComboKept()
    {
        SetDefaultOptions();
        const QString text = QStringLiteral("<ul>\r\n") + QString(5000, u'ä') + QStringLiteral("\r\n</ul>");
        G().KeyCombos[6] = text;
        QVERIFY(SaveOptions());
        ResetGlobal();
        Doc().Reset();
        LoadOptions();
        QCOMPARE(G().KeyCombos[6], text);
        QCOMPARE(G().KeyCombos[5], QString());
    }

private:
    void checkDefaultsAfterLoad()
    {
        ResetGlobal();
        Doc().Reset();
        G().CurrentTip = 3;
        LoadOptions();
        const Global &g = G();
        QCOMPARE(g.OptionsRecreated, int16_t(2));
        QVERIFY(g.MenuHelpAssistant && g.AutoMaximize && g.AutoDebug && g.UseWindowsMenu);
        QCOMPARE(g.MaxLinkDeep, int16_t(1));
        QCOMPARE(g.DebugAccuracy, int16_t(100));
        QCOMPARE(g.TagToolPos[3], QStringLiteral("600"));
        QCOMPARE(g.CurrentTip, int16_t(3)); // not part of the defaults
        QVERIFY(OptionsSaveFailed());
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
