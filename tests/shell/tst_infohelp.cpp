/*
 * Tests the about window, the help window and the rule for which addresses may be handed to the
 * desktop, using fakes for the shell, for opening URLs and for message boxes. init resets the
 * global state, the document, the assistant's loaded flag and the recorded message boxes. It then
 * connects to the registry's assistantSentence signal, so each sentence the windows send is
 * recorded as "index:text". Clicks are checked through the URLs the recorder collects, so no real
 * browser or mail program starts. cleanup deletes any help window, because Frm_Help keeps one
 * instance that ShowWindow reuses. Some tests write links.ini or help pages under the user folders
 * and remove them afterwards.
 */
#include "common/fake_windows.h"
#include "base/registry.h"
#include "common/activation.h"
#include "common/fake_shell.h"
#include "common/opened_urls.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "shell/frm_help.h"
#include "shell/frm_info.h"
#include "base/global.h"
#include "base/ui_shell_services.h"
#include "shell/ui_dialogs.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

class TestInfoHelp : public QObject {
    Q_OBJECT
    FakeShell shell;
    // Collects each URL handed to the desktop; opens decides whether that hand-over succeeds, so
    // aboutWindowWithoutProgram can make it fail.
    OpenedUrls opened;
    // Sentences from the assistantSentence signal, each as "index:text".
    QStringList animations;

private slots:
    void init()
    {
        ResetGlobal();
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().Reset();
        SetShell(&shell);
        opened.urls.clear();
        opened.opens = true;
        MsgBox::clearShownTexts();
        animations.clear();
        // Disconnecting first keeps repeated init calls from stacking connections, which would
        // record each sentence more than once.
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int index, const QString &text) {
            animations << QString::number(index) + u':' + text;
        });
    }

    void cleanup()
    {
        // Deleting the single help window lets the next test get a fresh one from ShowWindow.
        if (Frm_Help::Instance())
            delete Frm_Help::Instance();
    }

    // Only http, https (scheme case ignored) and mailto reach the desktop; file, javascript and a
    // bare path are refused, and nothing is recorded for them.
    void onlyWebAndMailGoOutside_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://example.org/" << true;
        QTest::newRow("https") << "HTTPS://example.org/" << true;
        QTest::newRow("mailto") << "mailto:a@example.org" << true;
        QTest::newRow("file") << "file:///bin/sh" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no scheme") << "/usr/bin/xterm" << false;
    }
    void onlyWebAndMailGoOutside()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(OpenExternalUrl(QUrl(url)), opens);
        QCOMPARE(opened.urls.size(), opens ? 1 : 0);
    }

    // The addresses come from the link settings; the labels show them and a
    // click hands them to the desktop, web and mail only.
    void aboutWindow_data()
    {
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("mailShown");
        QTest::addColumn<QStringList>("opens");
        QTest::newRow("both") << "https://www.example.org/" << "support@example.org" << "support@example.org"
                              << QStringList{"https://www.example.org/", "mailto:support@example.org"};
        QTest::newRow("bare host, mailto given") << "www.example.org" << "mailto:hilfe@example.org"
                                                 << "hilfe@example.org"
                                                 << QStringList{"http://www.example.org", "mailto:hilfe@example.org"};
        QTest::newRow("not set") << "" << "" << "" << QStringList{};
        QTest::newRow("script") << "javascript:alert(1)" << "" << "" << QStringList{};
    }
    void aboutWindow()
    {
        QFETCH(QString, homePage);
        QFETCH(QString, mail);
        QFETCH(QString, mailShown);
        QFETCH(QStringList, opens);
        // links.ini is written with CRLF lines before the dialog is built, so the dialog finds it.
        QFile ini(Folders::configDir() + QStringLiteral("/links.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("HomePage=" + homePage + "\r\nMailAddress=" + mail + "\r\n").toUtf8());
        ini.close();

        Frm_Info dlg;
        // No caption: a blank, as an empty one would get the program's name.
        QVERIFY(dlg.windowTitle().trimmed().isEmpty());
        QCOMPARE(dlg.Lbl_Info[0]->text(), QStringLiteral("KUV HTML Editor 3.0"));
        // Setting the label first shows that show() fills it anew rather than leaving the old
        // text.
        dlg.Lbl_Update->setText(QStringLiteral("alt"));
        dlg.show();
        QCOMPARE(dlg.Lbl_Update->text(), QStringLiteral("Update 14.6 - 17.07.02"));
        QCOMPARE(dlg.Lbl_GoHomepage->text(), QStringLiteral("Homepage: ") + homePage);
        QCOMPARE(dlg.Lbl_SendMail->text(), QStringLiteral("E-Mail: ") + mailShown);
        QCOMPARE(dlg.Lbl_GoHomepage->isEnabled(), !opens.isEmpty());
        // Both labels are clicked; the collected URLs must match the expected list in order, which
        // is empty when nothing may open.
        QTest::mouseClick(dlg.Lbl_GoHomepage, Qt::LeftButton);
        QTest::mouseClick(dlg.Lbl_SendMail, Qt::LeftButton);
        QStringList opened;
        for (const QUrl &url : this->opened.urls)
            opened << url.toString();
        QCOMPARE(opened, opens);

        // The exit button hides the dialog, and with the assistant marked not loaded no sentence
        // is sent.
        QTest::mouseClick(dlg.Cmd_Exit, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QVERIFY(animations.isEmpty());      // the assistant pane is closed
        ini.remove();
    }

    // Without a browser or mail program a click on an address says so.
    void aboutWindowWithoutProgram()
    {
        QFile ini(Folders::configDir() + QStringLiteral("/links.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("HomePage=https://www.example.org/\r\nMailAddress=support@example.org\r\n");
        ini.close();
        // Each hand-over now fails; the two queued Ok answers close the two message boxes that
        // follow the clicks.
        opened.opens = false;
        Frm_Info dlg;
        dlg.show();
        MsgBox::queueAnswer(QMessageBox::Ok);
        MsgBox::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(dlg.Lbl_GoHomepage, Qt::LeftButton);
        QTest::mouseClick(dlg.Lbl_SendMail, Qt::LeftButton);
        ini.remove();
        // Both URLs were still tried, and each message names the address that failed.
        QCOMPARE(opened.urls.size(), 2);
        QCOMPARE(MsgBox::shownTexts(),
                 (QStringList{"Die Adresse 'https://www.example.org/' kann nicht geöffnet werden: Auf diesem System "
                              "ist kein Programm dafür eingerichtet.",
                              "Die Adresse 'mailto:support@example.org' kann nicht geöffnet werden: Auf diesem "
                              "System ist kein Programm dafür eingerichtet."}));
    }

    // The sentence comes each time the window becomes active again.
    void aboutTellsAssistantWhileLoaded()
    {
        // The assistant is marked as loaded, so the dialog sends its sentence on each activation.
        FakeLoaded(WindowId::Frm_Assistant, true);
        Frm_Info dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(animations, QStringList{"1:Das ist dieser Editor"});
        QVERIFY(ReactivateWindow(&dlg));
        QCOMPARE(animations, (QStringList{"1:Das ist dieser Editor", "1:Das ist dieser Editor"}));
        dlg.reject();                       // Esc or the window's close button
        // Closing sends index 0 with empty text.
        QCOMPARE(animations.last(), QStringLiteral("0:"));
    }

    void helpOpensIndex()
    {
        // IndexPath must point at a file that exists.
        QVERIFY(QFileInfo::exists(Frm_Help::IndexPath()));
        Frm_Help::ShowWindow();
        Frm_Help *help = Frm_Help::Instance();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("KUV HTML Editor 3.0 Hilfe"));
        QCOMPARE(help->Browser->source(), QUrl::fromLocalFile(Frm_Help::IndexPath()));
        // Umlauts prove the page's character set was honoured.
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("Übersicht")));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("Willkommen in der Hilfe")));
        // A second ShowWindow reuses the same instance rather than creating another.
        Frm_Help::ShowWindow();
        QCOMPARE(Frm_Help::Instance(), help);
    }

    // The help window has no owner: the window system neither hides nor
    // minimises it with the main window nor keeps it above that window.
    void helpHasNoOwner()
    {
        shell.window.show();
        Frm_Help::ShowWindow();
        Frm_Help *help = Frm_Help::Instance();
        QVERIFY(help->windowHandle());
        // A null transientParent means the window system sees no owner for the help window.
        QCOMPARE(help->windowHandle()->transientParent(), nullptr);
        shell.window.hide();
        QVERIFY(help->isVisible());
    }

    void helpFollowsLinks()
    {
        Frm_Help::ShowWindow();
        Frm_Help *help = Frm_Help::Instance();
        // A relative link resolves against the folder of the current page.
        help->FollowLink(QUrl(QStringLiteral("optionen.htm")));
        QVERIFY(help->Browser->source().path().endsWith(QStringLiteral("/support/optionen.htm")));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("Maximale Tiefe der Links")));

        const QUrl before = help->Browser->source();
        // The https link goes to the desktop and the page stays; the javascript link does nothing
        // at all.
        help->FollowLink(QUrl(QStringLiteral("https://example.org/x")));
        help->FollowLink(QUrl(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(help->Browser->source(), before);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});

        // A missing page shows a not-found text in the browser instead.
        help->FollowLink(QUrl(QStringLiteral("fehlt.htm")));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("wurde nicht gefunden")));
    }

    // Help pages of the user's own: a picture that is a pipe is not waited
    // for, and a page of 2 GB is not read but says why in its place.
    void helpPagesReadWithinLimits()
    {
        // An open help window is closed and its deferred deletion run, so ShowWindow builds a new
        // one that reads the user's pages.
        if (Frm_Help *old = Frm_Help::Instance()) {
            old->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const QString support = Folders::userDataDir() + QStringLiteral("/support");
        // Gone again whatever happens: the other cases read the shipped pages.
        QDir(support).removeRecursively();
        // qScopeGuard runs on any exit from the function, including the early return of a failed
        // QVERIFY.
        const auto removePages = qScopeGuard([&] {
            if (Frm_Help *help = Frm_Help::Instance()) {
                help->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            QDir(support).removeRecursively();
        });
        QVERIFY(QDir().mkpath(support));
        QVERIFY(WriteBytes(support + "/index.htm",
                           "<html><body><p>Eigene Hilfe</p><img src=\"rohr.gif\"></body></html>"));
        // The pipe stands in the place of the page's image; showing the page must not block
        // waiting for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(support + "/rohr.gif").constData(), 0600), 0);
        QVERIFY(WriteBytes(support + "/gross.htm", "<p>"));
        // truncate extends the file to 2 GiB (2 << 30) without writing the data; the window must
        // show the size message instead of reading it.
        QCOMPARE(::truncate(QFile::encodeName(support + "/gross.htm").constData(), 2LL << 30), 0);
        Frm_Help::ShowWindow();
        Frm_Help *help = Frm_Help::Instance();
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("Eigene Hilfe")));
        help->FollowLink(QUrl(QStringLiteral("gross.htm")));
        QVERIFY2(help->Browser->toPlainText().contains(QStringLiteral("Die Datei ist zu groß.")),
                 qPrintable(help->Browser->toPlainText()));
    }

    // Every page reachable from the index exists, and every local link of
    // every page points at a page that exists.
    void helpPagesAreComplete()
    {
        const QDir support = QFileInfo(Frm_Help::IndexPath()).dir();
        // The capture stops at '#' or the closing quote, so anchors are cut off and a link to an
        // anchor alone gives no match.
        const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
        const QStringList pages = support.entryList({QStringLiteral("*.htm")});
        QVERIFY(pages.size() >= 9);
        for (const QString &page : pages) {
            QFile f(support.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // Each page must declare UTF-8, and each '\n' must belong to a "\r\n".
            QVERIFY2(bytes.contains("charset=utf-8"), qPrintable(page));
            QVERIFY2(!bytes.contains("\n") || bytes.count("\n") == bytes.count("\r\n"), qPrintable(page));
            auto it = href.globalMatch(QString::fromUtf8(bytes));
            while (it.hasNext()) {
                const QString target = it.next().captured(1);
                // Targets holding ':' carry a scheme and are not local pages.
                if (target.contains(u':'))
                    continue;
                QVERIFY2(support.exists(target), qPrintable(page + " -> " + target));
            }
        }
    }
};

// QTEST_MAIN creates a QApplication, as these tests show widgets.
QTEST_MAIN(TestInfoHelp)
#include "tst_infohelp.moc"
