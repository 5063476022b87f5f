// Open, edit, save through the File commands: the bytes on disk change only
// where the author edited, the file's mode never shows while the new text is
// written, leftovers of a killed save go, and a file that another program put
// in the page's place is not overwritten without the question.
#include "common/fake_shell.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/documents.h"
#include "editor/frm_code.h"
#include "editor/ui_documents.h"
#include "editor/undo_stack.h"
#include "base/global.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
struct stat Stat(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray Utf8(const QString &text) { return text.toUtf8(); }

constexpr uid_t kOther = 65534;   // another user sharing the author's folders

// Runs step as the other user (group kOther too) in a child process; true
// when it succeeded. Only plain system calls happen in the child.
bool AsOtherUser(const std::function<bool()> &step)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {kOther};
        if (::setgroups(1, groups) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder "gruppe" in top (made open to all) that the author shares with
// the other user's group: 02775, where the kernel follows every link.
QString GroupFolder(const QTemporaryDir &top)
{
    const QString group = top.filePath(QStringLiteral("gruppe"));
    const QByteArray native = QFile::encodeName(group);
    if (::chmod(QFile::encodeName(top.path()).constData(), 0755) != 0 || ::mkdir(native.constData(), 0755) != 0
        || ::chown(native.constData(), 0, kOther) != 0 || ::chmod(native.constData(), 02775) != 0)
        return QString();
    return group;
}
}

class TstSaveDocument : public QObject {
    Q_OBJECT

    FakeShell m_shell;
    QTemporaryDir m_dir;

    RichTextBox *box() const { return Frm_Code::instance()->Txt_Code; }
    QString tmp(const QString &name) const { return m_dir.filePath(name); }
    // One key typed at offset, as the author types it.
    void typeAt(qint64 offset, Qt::Key key, const QString &text)
    {
        box()->SetSelStart(offset);
        QTest::keyClick(box(), key, Qt::NoModifier);
        QVERIFY(box()->Text().contains(text));
    }

private slots:
    void initTestCase()
    {
        SetShell(&m_shell);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        if (Frm_Code::exists())
            Frm_Code::unload();
        ResetGlobal();
        Doc().Reset();
        Doc().ForgetFile();
        MsgBox::clearShownTexts();
        ResetUndo();
        ::umask(022);
    }

    // The document's own marks U+2029, U+FDD0 and U+FDD1 stand in the text
    // like any character: a source map whose strings hold them stays valid
    // JSON after a key typed elsewhere.
    void marksSurviveAnEditAndASave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("lineEnd");
        const QString map = QStringLiteral(
            "{\"version\":3,\"sources\":[\"underscore.js\"],\"names\":[\"_\",\"sep\"],\"mappings\":\"AAKA,IAAIA\","
            "\"sourcesContent\":[\"var sep = '\u2029';\\n// Grüße\\nvar nc = '\uFDD0\uFDD1';\\n\"]}\n"
            "{\"zeile\":\"zwei\u2029\u2029drei\"}\n");
        QTest::newRow("source map, LF") << Utf8(map) << QByteArray("\n");
        QTest::newRow("source map, CR LF, byte order mark")
            << QByteArray("\xEF\xBB\xBF") + Utf8(QString(map).replace(u'\n', QStringLiteral("\r\n")))
            << QByteArray("\r\n");
        // The characters the window keeps the marks in, in the file as well.
        QTest::newRow("private use area beside the marks")
            << Utf8(QStringLiteral("a\uF8FD\uF8FE\uF8FF\u2029\uFDD0\uFDD1\uE000z\n")) << QByteArray("\n");
    }
    void marksSurviveAnEditAndASave()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, lineEnd);
        const QString path = tmp(QStringLiteral("underscore.min.js.map"));
        QVERIFY(WriteBytes(path, bytes));
        OpenFile(path, false);
        QVERIFY(!MsgBox::shownTexts().size());
        // A key typed at the start of the second line.
        const qsizetype firstBreak = bytes.indexOf(lineEnd);
        const qint64 secondLine = box()->Text().indexOf(QStringLiteral("\r\n")) + 2;
        typeAt(secondLine, Qt::Key_X, QStringLiteral("x"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QByteArray expected = bytes;
        if (firstBreak + lineEnd.size() < bytes.size())
            expected.insert(firstBreak + lineEnd.size(), 'x');
        else
            expected += "x" + lineEnd;
        QCOMPARE(ReadBytes(path), expected);
    }

    // A byte order mark before bytes that are no UTF-8: every byte comes back.
    void markBeforeOtherBytesKeepsThem()
    {
        const QString path = tmp(QStringLiteral("groesse.htm"));
        const QByteArray bytes("\xEF\xBB\xBFGr\xFC\xDF" "e\r\n<p>\x80 5</p>\r\n");
        QVERIFY(WriteBytes(path, bytes));
        OpenFile(path, false);
        QCOMPARE(box()->Text(), QStringLiteral("Grüße\r\n<p>€ 5</p>\r\n"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(path), bytes);

        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("\xEF\xBB\xBF" "aGr\xFC\xDF" "e\r\n<p>\x80 5</p>\r\n"));

        // A character that Windows-1252 cannot hold: UTF-8 after the mark, if the author agrees.
        box()->SetSelStart(0);
        box()->SetSelText(QStringLiteral("\u2192"));
        MsgBox::queueAnswer(QMessageBox::Yes);
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(path), QByteArray("\xEF\xBB\xBF\xE2\x86\x92" "aGr\xC3\xBC\xC3\x9F" "e\r\n<p>\xE2\x82\xAC 5</p>\r\n"));
    }

    // A Windows-1252 page that declares its encoding, and a character that
    // Windows-1252 cannot hold: the question says that the declaration
    // changes too; after Ja the file is UTF-8 and declares UTF-8, and so does
    // the document, with the caret where it was; Ctrl+Z takes the new
    // declaration back. A page that declares nothing is asked the question
    // as before and keeps its text.
    void utf8SaveChangesTheDeclaration_data()
    {
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("http-equiv")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
        QTest::newRow("nothing declared") << QByteArray("<meta name=\"author\" content=\"K\xf6ln\">")
                                          << QByteArray("<meta name=\"author\" content=\"K\xc3\xb6ln\">");
    }
    void utf8SaveChangesTheDeclaration()
    {
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, saved);
        const QString path = tmp(QStringLiteral("koeln.htm"));
        const QByteArray head("<html>\r\n<head>\r\n");
        const QByteArray tail("\r\n<title>Gr\xfc\xdf" "e aus K\xf6ln</title>\r\n</head>\r\n<body>\r\n</body>\r\n</html>\r\n");
        QVERIFY(WriteBytes(path, head + declaration + tail));
        OpenFile(path, false);
        const QString before = box()->Text();
        const qint64 body = before.indexOf(QStringLiteral("<body>")) + 6;
        box()->SetSelStart(body);
        box()->SetSelText(QStringLiteral("\u010d"));
        const QString typed = box()->Text();
        const bool declares = declaration.contains("charset");

        MsgBox::queueAnswer(QMessageBox::Yes);
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QCOMPARE(MsgBox::shownTexts().constFirst(),
                 declares ? QStringLiteral("Die Datei enthält Zeichen, die in der Zeichenkodierung Windows-1252 nicht "
                                           "gespeichert werden können.\nSoll die Datei im Format UTF-8 gespeichert "
                                           "werden? Bei \"Ja\" wird auch die Zeichensatzangabe der Seite (charset) auf "
                                           "UTF-8 geändert. Bei \"Nein\" wird die Datei nicht gespeichert.")
                          : QStringLiteral("Die Datei enthält Zeichen, die in der Zeichenkodierung Windows-1252 nicht "
                                           "gespeichert werden können.\nSoll die Datei im Format UTF-8 gespeichert "
                                           "werden? Bei \"Nein\" wird die Datei nicht gespeichert."));
        QByteArray expected = head + saved + QString::fromLatin1(tail).toUtf8();
        expected.insert(expected.indexOf("<body>") + 6, "\xc4\x8d");
        QCOMPARE(ReadBytes(path), expected);
        QCOMPARE(box()->Text(), QString::fromUtf8(expected));
        QCOMPARE(box()->SelStart(), box()->Text().indexOf(QStringLiteral("<body>")) + 7);
        QVERIFY(!Doc().DocumentModified());
        // Saved again without an edit: the same bytes, no question.
        MsgBox::clearShownTexts();
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(ReadBytes(path), expected);
        if (declares) {
            DoUndo();
            QCOMPARE(box()->Text(), typed);
        }
    }

    // Nein to the question: nothing is written, the declaration stays.
    void declarationStaysWhenTheSaveIsRefused()
    {
        const QString path = tmp(QStringLiteral("nein.htm"));
        const QByteArray bytes("<html><head><meta charset=\"windows-1252\"></head><body>K\xf6ln</body></html>\r\n");
        QVERIFY(WriteBytes(path, bytes));
        OpenFile(path, false);
        box()->SetSelStart(0);
        box()->SetSelText(QStringLiteral("\u010d"));
        const QString typed = box()->Text();
        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_Save_Click();
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(ReadBytes(path), bytes);
        QCOMPARE(box()->Text(), typed);
    }

    // Another program writes its version to a file beside the page and renames
    // it over the page: same size, same time. The save asks first.
    void pageReplacedByRenameIsNoticed()
    {
        const QString path = tmp(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(path, "<p>alt</p>\r\n"));
        OpenFile(path, false);
        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        const QString other = tmp(QStringLiteral("seite.htm.neu"));
        QVERIFY(WriteBytes(other, "<p>neu</p>\r\n"));
        struct timespec times[2] = {Stat(path).st_atim, Stat(path).st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0), 0);
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_Save_Click();
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QStringLiteral("Die Datei 'seite.htm' wurde außerhalb des Editors geändert. "
                                            "Möchten Sie sie trotzdem überschreiben?")});
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(ReadBytes(path), QByteArray("<p>neu</p>\r\n"));
    }

    // While the new text is written, the temporary file is the author's
    // alone, whatever the page's mode; the page keeps its mode, a new file
    // gets the one the umask gives. Also for a file with a second name,
    // whose synced copy stays beside it while it is written in place.
    // A new file in a folder with a default access list gets the mode the
    // list gives (here the group may write), as any other program's would.
    void temporaryFileIsPrivate_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("secondName");
        QTest::addColumn<bool>("folderList");
        QTest::addColumn<uint>("wantMode");
        QTest::newRow("private page") << 0600u << false << false << 0600u;
        QTest::newRow("page readable by all") << 0644u << false << false << 0644u;
        QTest::newRow("private page with a second name") << 0600u << true << false << 0600u;
        QTest::newRow("new file") << 0u << false << false << 0644u;
        QTest::newRow("new file, folder with a default access list") << 0u << false << true << 0664u;
    }
    void temporaryFileIsPrivate()
    {
        QFETCH(uint, mode);
        QFETCH(bool, secondName);
        QFETCH(bool, folderList);
        QFETCH(uint, wantMode);
        QTemporaryDir dir;
        if (folderList) {
            // user::rw- group::rw- other::r-- for files made in the folder.
            QByteArray list;
            auto add = [&list](quint32 value, int bytes) {
                for (int i = 0; i < bytes; ++i)
                    list.append(char((value >> (8 * i)) & 0xff));
            };
            add(2, 4);
            for (const auto &[tag, perm] : {std::pair{0x01u, 6u}, {0x04u, 6u}, {0x20u, 4u}}) {
                add(tag, 2);
                add(perm, 2);
                add(0xffffffffu, 4);
            }
            if (::setxattr(QFile::encodeName(dir.path()).constData(), "system.posix_acl_default", list.constData(),
                           size_t(list.size()), 0)
                != 0)
                QSKIP("this file system keeps no access lists");
        }
        const QString page = dir.filePath(QStringLiteral("index.htm"));
        if (mode) {
            QVERIFY(WriteBytes(page, "alt\r\n"));
            QCOMPARE(::chmod(QFile::encodeName(page).constData(), mode), 0);
        }
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(page).constData(),
                            QFile::encodeName(dir.filePath(QStringLiteral("start.htm"))).constData()),
                     0);
        QStringList seen;
        TextFile::TemporaryWrittenHook() = [&](const QString &temp) {
            const struct stat st = Stat(temp);
            seen << QFileInfo(temp).fileName() + QStringLiteral(" %1").arg(st.st_mode & 07777, 0, 8);
        };
        const bool ok = TextFile::writeBytes(page, QByteArray(1 << 20, 'x'));
        TextFile::TemporaryWrittenHook() = nullptr;
        QVERIFY(ok);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\.index\\.htm\\.kuvsave-[A-Za-z0-9]{6} 600$"))
                     .match(seen.first())
                     .hasMatch(),
                 qPrintable(seen.first()));
        QCOMPARE(Stat(page).st_mode & 07777, wantMode);
        QCOMPARE(Entries(dir.path()).size(), secondName ? 2 : 1);
    }

    // What a killed save left beside the page goes when the page is opened
    // or saved; files that only look alike stay, and so does the leftover
    // of another page and one that a save is still writing.
    void leftoversOfTheOwnPageGo_data()
    {
        QTest::addColumn<bool>("byOpen");
        QTest::newRow("open") << true;
        QTest::newRow("save") << false;
    }
    void leftoversOfTheOwnPageGo()
    {
        QFETCH(bool, byOpen);
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("index.htm"));
        QVERIFY(WriteBytes(page, "<p>Seite</p>\r\n"));
        const QStringList leftovers{QStringLiteral(".index.htm.kuvsave-a1B2c3"), QStringLiteral(".index.htm.kuvsave-ZZZZZZ")};
        const QStringList others{QStringLiteral("start.htm"),
                                 QStringLiteral(".index.htm.kuvsave-abc"),       // not a name the program makes
                                 QStringLiteral(".index.htm.kuvsave-abc-de"),
                                 QStringLiteral(".index.htm.kuvsave-a1B2c3.bak"),
                                 QStringLiteral("index.htm.kuvsave-a1B2c3"),
                                 QStringLiteral(".index.htm.swp"),
                                 QStringLiteral(".index.htm.Ab3dE9x"),
                                 QStringLiteral(".start.htm.kuvsave-a1B2c3"),     // another page's
                                 QStringLiteral(".index.htm.kuvsave-held01"),      // a save is writing it
                                 QStringLiteral(".index.htm.kuvsave-linked"),      // a second name of a file
                                 QStringLiteral(".index.htm.kuvsave-folder"),
                                 QStringLiteral(".index.htm.kuvsave-symlnk")};
        for (const QString &name : leftovers)
            QVERIFY(WriteBytes(dir.filePath(name), QByteArray(6 << 20, 'p')));
        for (const QString &name : others) {
            if (name.endsWith(QStringLiteral("folder")))
                QVERIFY(QDir(dir.path()).mkdir(name));
            else if (name.endsWith(QStringLiteral("symlnk")))
                QVERIFY(QFile::link(QStringLiteral(".index.htm.kuvsave-a1B2c3"), dir.filePath(name)));
            else if (name.endsWith(QStringLiteral("linked")))
                QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("start.htm"))).constData(),
                                QFile::encodeName(dir.filePath(name)).constData()),
                         0);
            else
                QVERIFY(WriteBytes(dir.filePath(name), "x"));
        }
        const int held = ::open(QFile::encodeName(dir.filePath(QStringLiteral(".index.htm.kuvsave-held01"))).constData(),
                                O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);

        if (byOpen) {
            OpenFile(page, false);
            QVERIFY(Doc().DocumentOpen());
        } else {
            QVERIFY(TextFile::writeBytes(page, "<p>neu</p>\r\n"));
        }
        ::close(held);
        QStringList expected = others + QStringList{QStringLiteral("index.htm")};
        expected.sort();
        QCOMPARE(Entries(dir.path()), expected);
    }

    // A link at the name the page is saved to is followed only when it is
    // the author's own. Speichern unter onto a link that another user
    // planted in a sticky folder, and Strg+S after another user replaced the
    // open page by a link in a group folder, are refused with a message that
    // names the link, whatever the answer to the question before; the
    // author's file behind the link stays as it was. The author's own link
    // is saved through.
    void linksOfOthersAreNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("byOther");
        QTest::addColumn<int>("answer");
        QTest::newRow("Speichern unter, another user's link, sticky folder") << true << true << int(QMessageBox::Yes);
        QTest::newRow("Strg+S, page replaced by another user's link, Ja") << false << true << int(QMessageBox::Yes);
        QTest::newRow("Strg+S, page replaced by another user's link, Nein") << false << true << int(QMessageBox::No);
        QTest::newRow("Speichern unter, the author's own link") << true << false << int(QMessageBox::Yes);
        QTest::newRow("Strg+S, page replaced by the author's own link") << false << false << int(QMessageBox::Yes);
    }
    void linksOfOthersAreNotWrittenThrough()
    {
        QFETCH(bool, saveAs);
        QFETCH(bool, byOther);
        QFETCH(int, answer);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        // The author's private file, and a folder shared with the other
        // user: sticky and open to all, or the group's.
        QTemporaryDir top;
        QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
        const QString victim = top.filePath(QStringLiteral("eigen.txt"));
        const QByteArray notes("meine Notizen\n");
        QVERIFY(WriteBytes(victim, notes));
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
        const QString shared = top.filePath(QStringLiteral("geteilt"));
        QVERIFY(QDir().mkdir(shared));
        const QByteArray sharedName = QFile::encodeName(shared);
        QCOMPARE(::chown(sharedName.constData(), 0, kOther), 0);
        QCOMPARE(::chmod(sharedName.constData(), saveAs ? 01777 : 02775), 0);

        const QString page = saveAs ? tmp(QStringLiteral("seite.htm")) : shared + QStringLiteral("/seite.htm");
        QVERIFY(WriteBytes(page, "<p>alt</p>\r\n"));
        OpenFile(page, false);
        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        const QString link = saveAs ? shared + QStringLiteral("/neu.html") : page;
        const QByteArray from = QFile::encodeName(victim), at = QFile::encodeName(link);
        auto plant = [&] { return (saveAs || ::unlink(at.constData()) == 0) && ::symlink(from.constData(), at.constData()) == 0; };
        QVERIFY(byOther ? AsOtherUser(plant) : plant());

        MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
        if (byOther)
            MsgBox::queueAnswer(QMessageBox::Ok);
        if (saveAs) {
            FileDialogHook() = [&link](FileDialogKind, const QString &, const QString &) { return link; };
            Menu_File_SaveAs_Click();
            FileDialogHook() = nullptr;
        } else {
            Menu_File_Save_Click();
        }
        QStringList expected{saveAs ? QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\n"
                                                     "Soll sie überschrieben werden?")
                                    : QStringLiteral("Die Datei 'seite.htm' wurde außerhalb des Editors geändert. "
                                                     "Möchten Sie sie trotzdem überschreiben?")};
        if (byOther)
            expected << QStringLiteral("Fehler beim Speichern der Datei.\n'%1' ist eine symbolische Verknüpfung, die "
                                       "einem anderen Benutzer gehört. Sie wird nicht verfolgt; es wurde nichts "
                                       "geschrieben.")
                            .arg(link);
        QCOMPARE(MsgBox::shownTexts(), expected);
        QCOMPARE(Doc().SaveDone(), !byOther);
        QCOMPARE(ReadBytes(victim), byOther ? notes : QByteArray("a<p>alt</p>\r\n"));
        QVERIFY(S_ISLNK(Stat(link).st_mode));
        QCOMPARE(Stat(link).st_uid, byOther ? kOther : 0u);
        QCOMPARE(Stat(victim).st_mode & 0777, 0600u);
        QCOMPARE(Doc().CurrentFile(), saveAs && !byOther ? link : page);
        QCOMPARE(Entries(shared), QStringList{QFileInfo(link).fileName()});
    }

    // The backup copy takes the page's mode only through the author's own
    // links: another user who put a link to a more open file in the page's
    // place in a group folder gets no wider copy of the author's text.
    void backupModeOnlyThroughOwnLinks_data()
    {
        QTest::addColumn<bool>("byOther");
        QTest::addColumn<int>("copyMode");
        QTest::newRow("page replaced by another user's link") << true << 0600;
        QTest::newRow("page replaced by the author's own link") << false << 0644;
    }
    void backupModeOnlyThroughOwnLinks()
    {
        QFETCH(bool, byOther);
        QFETCH(int, copyMode);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        QTemporaryDir top;
        const QString shared = GroupFolder(top);
        QVERIFY(!shared.isEmpty());
        const QString open = top.filePath(QStringLiteral("offen.txt"));
        QVERIFY(WriteBytes(open, "für alle\n"));
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0644), 0);
        const QString page = shared + QStringLiteral("/privat.htm");
        QVERIFY(WriteBytes(page, "<p>geheim</p>\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0600), 0);
        OpenFile(page, false);

        const QByteArray from = QFile::encodeName(open), at = QFile::encodeName(page);
        auto plant = [&] { return ::unlink(at.constData()) == 0 && ::symlink(from.constData(), at.constData()) == 0; };
        QVERIFY(byOther ? AsOtherUser(plant) : plant());
        QVERIFY(SaveBackUpFile());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        const QString copy = page + QStringLiteral(".bak");
        QVERIFY(S_ISREG(Stat(copy).st_mode));
        QCOMPARE(int(Stat(copy).st_mode & 07777), copyMode);
        QCOMPARE(ReadBytes(copy), QByteArray("<p>geheim</p>\r\n"));
        QCOMPARE(ReadBytes(open), QByteArray("für alle\n"));
    }

    // Another user moved the page's folder in a group folder away and put a
    // link of theirs at its name: to a folder of their own open to all, or
    // to a private folder of the author's that holds a file of the page's
    // name. Strg+S asks whether to save under another name and writes
    // nothing; Strg+B says the folder was replaced and writes nothing; the
    // author's file and the moved page stay as they were. Ja goes to
    // Speichern unter, and the page is saved where the author chooses.
    void folderReplacedByLink_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("toPrivate");
        QTest::addColumn<int>("answer");
        QTest::newRow("Strg+S, link to their open folder") << false << false << int(QMessageBox::No);
        QTest::newRow("Strg+S, link to the author's private folder") << false << true << int(QMessageBox::No);
        QTest::newRow("Strg+S, Ja: Speichern unter") << false << true << int(QMessageBox::Yes);
        QTest::newRow("Strg+B, link to their open folder") << true << false << int(QMessageBox::Ok);
        QTest::newRow("Strg+B, link to the author's private folder") << true << true << int(QMessageBox::Ok);
    }
    void folderReplacedByLink()
    {
        QFETCH(bool, backup);
        QFETCH(bool, toPrivate);
        QFETCH(int, answer);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        QTemporaryDir top;
        const QString group = GroupFolder(top);
        QVERIFY(!group.isEmpty());
        const QString site = group + QStringLiteral("/site");
        QVERIFY(QDir().mkdir(site));
        const QString page = site + QStringLiteral("/index.html");
        const QByteArray original("<p>privat</p>\r\n");
        QVERIFY(WriteBytes(page, original));
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0600), 0);
        // The author's private folder with a file of the page's name.
        const QString own = top.filePath(QStringLiteral("eigen"));
        QVERIFY(QDir().mkdir(own));
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        const QByteArray notes("meine Seite\n");
        QVERIFY(WriteBytes(own + QStringLiteral("/index.html"), notes));
        QCOMPARE(::chmod(QFile::encodeName(own + QStringLiteral("/index.html")).constData(), 0600), 0);
        const QString theirs = group + QStringLiteral("/fremd");
        QVERIFY(AsOtherUser([&] { return ::mkdir(QFile::encodeName(theirs).constData(), 0777) == 0
                                         && ::chmod(QFile::encodeName(theirs).constData(), 0777) == 0; }));

        OpenFile(page, false);
        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        const QString moved = group + QStringLiteral("/weg");
        const QByteArray target = QFile::encodeName(toPrivate ? own : theirs);
        QVERIFY(AsOtherUser([&] {
            return ::rename(QFile::encodeName(site).constData(), QFile::encodeName(moved).constData()) == 0
                && ::symlink(target.constData(), QFile::encodeName(site).constData()) == 0;
        }));

        const QString chosen = top.filePath(QStringLiteral("gewaehlt.html"));
        FileDialogHook() = [&chosen](FileDialogKind, const QString &, const QString &) { return chosen; };
        MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
        if (backup)
            QVERIFY(!SaveBackUpFile());
        else
            Menu_File_Save_Click();
        FileDialogHook() = nullptr;

        const QString expected =
            backup ? QStringLiteral("Die Sicherungskopie \"%1/index.html.bak\" konnte nicht geschrieben werden.\n"
                                    "Der Ordner '%1' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde.")
                         .arg(site)
                   : QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde. Es "
                                    "wurde nichts gespeichert. Möchten Sie die Datei unter einem anderen Namen "
                                    "speichern?")
                         .arg(site);
        QCOMPARE(MsgBox::shownTexts(), QStringList{expected});
        QCOMPARE(ReadBytes(own + QStringLiteral("/index.html")), notes);
        QCOMPARE(Entries(own), QStringList{QStringLiteral("index.html")});
        QCOMPARE(Entries(theirs), QStringList());
        QCOMPARE(Entries(moved), QStringList{QStringLiteral("index.html")});
        QCOMPARE(ReadBytes(moved + QStringLiteral("/index.html")), original);
        const bool savedAs = answer == QMessageBox::Yes;
        QCOMPARE(Doc().SaveDone(), savedAs);
        QCOMPARE(QFileInfo::exists(chosen), savedAs);
        if (savedAs) {
            QCOMPARE(ReadBytes(chosen), QByteArray("a<p>privat</p>\r\n"));
            QCOMPARE(Doc().CurrentFile(), chosen);
        } else {
            QCOMPARE(Doc().CurrentFile(), page);
            QVERIFY(Doc().DocumentModified());
        }
    }

    // A folder replaced by one of the same path that is a real folder (not
    // a link) is another folder all the same; the page's own folder, left
    // where it was, is saved into as ever, also after the page itself was
    // replaced by a rename.
    void folderIdentityDecides()
    {
        const QString site = tmp(QStringLiteral("ident/site"));
        QVERIFY(QDir().mkpath(site));
        const QString page = site + QStringLiteral("/seite.htm");
        QVERIFY(WriteBytes(page, "<p>x</p>\r\n"));
        OpenFile(page, false);
        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(page), QByteArray("a<p>x</p>\r\n"));

        QVERIFY(QDir().rename(site, tmp(QStringLiteral("ident/alt"))));
        QVERIFY(QDir().mkpath(site));
        typeAt(0, Qt::Key_B, QStringLiteral("b"));
        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_Save_Click();
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(MsgBox::shownTexts().constFirst().startsWith(QStringLiteral("Der Ordner '%1' wurde").arg(site)));
        QCOMPARE(Entries(site), QStringList());
    }

    // Strg+B after another user's plain file open to all, or a pipe, took
    // the name of the author's private page in a group folder: the copy of
    // the unsaved text is the author's alone.
    void backupModeNotFromAnotherUsersFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("another user's 0666 file") << false;
        QTest::newRow("another user's pipe") << true;
    }
    void backupModeNotFromAnotherUsersFile()
    {
        QFETCH(bool, fifo);
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        QTemporaryDir top;
        const QString shared = GroupFolder(top);
        QVERIFY(!shared.isEmpty());
        const QString page = shared + QStringLiteral("/index.html");
        QVERIFY(WriteBytes(page, "<p>geheim</p>\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0600), 0);
        OpenFile(page, false);
        typeAt(0, Qt::Key_A, QStringLiteral("a"));
        const QByteArray at = QFile::encodeName(page);
        QVERIFY(AsOtherUser([&] {
            if (::unlink(at.constData()) != 0)
                return false;
            if (fifo)
                return ::mkfifo(at.constData(), 0666) == 0 && ::chmod(at.constData(), 0666) == 0;
            const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
        }));
        QVERIFY(SaveBackUpFile());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        const QString copy = page + QStringLiteral(".bak");
        QVERIFY(S_ISREG(Stat(copy).st_mode));
        QCOMPARE(int(Stat(copy).st_mode & 07777), 0600);
        QCOMPARE(ReadBytes(copy), QByteArray("a<p>geheim</p>\r\n"));
    }

    // Strg+S on an unchanged empty page whose file became a pipe: the
    // comparison with the remembered bytes never waits for a writer; the
    // author is asked about the changed file and told that a pipe stands
    // there, and the pipe is never opened to read.
    void pipeInPlaceOfUnchangedEmptyPage()
    {
        const QString page = tmp(QStringLiteral("leer.txt"));
        QVERIFY(WriteBytes(page, QByteArray()));
        OpenFile(page, false);
        QVERIFY(Doc().DocumentOpen());
        QVERIFY(QFile::remove(page));
        QCOMPARE(::mkfifo(QFile::encodeName(page).constData(), 0600), 0);
        // A reader that did wait is let go after a while, so that a fault
        // shows as a failed test, not as a test that never ends.
        std::atomic<bool> done{false}, readerWaited{false};
        std::thread release([&] {
            for (int i = 0; i < 500 && !done; ++i) {
                const int fd = ::open(QFile::encodeName(page).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    readerWaited = true;
                    ::close(fd);
                }
                QThread::msleep(10);
            }
        });
        MsgBox::queueAnswer(QMessageBox::Yes);
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_Save_Click();
        done = true;
        release.join();
        QVERIFY(!readerWaited);
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(MsgBox::shownTexts(),
                 (QStringList{QStringLiteral("Die Datei 'leer.txt' wurde außerhalb des Editors geändert. Möchten Sie "
                                             "sie trotzdem überschreiben?"),
                              QStringLiteral("Fehler beim Speichern der Datei.\nUnter diesem Namen gibt es ein Gerät "
                                             "oder eine Pipe, keine Datei.")}));
        QVERIFY(S_ISFIFO(Stat(page).st_mode));
    }

    // A name whose bytes are no UTF-8 (a Latin-1 "ä") cannot be named again
    // from the form the system gave it in: the message says so, not that
    // the file is missing.
    void latin1NameGetsItsReason()
    {
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/K\xE4se.htm";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QString path = QFile::decodeName(name);
        QVERIFY(path.contains(QChar::ReplacementCharacter));
        MsgBox::queueAnswer(QMessageBox::Ok);
        OpenFile(path, false);
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QStringLiteral(
                     "Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt "
                     "ist.\nDer Dateiname enthält Bytes, die kein UTF-8 sind (etwa Umlaute in Latin-1), und kann "
                     "deshalb nicht geöffnet werden. Benennen Sie die Datei in UTF-8 um.")});
        QVERIFY(!Doc().DocumentOpen());
    }
};

QTEST_MAIN(TstSaveDocument)
#include "tst_savedocument.moc"
