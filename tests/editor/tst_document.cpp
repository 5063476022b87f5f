#include "editor/document.h"

#include <QSignalSpy>
#include <QTest>

// The open document: its setters announce a change once, and its one
// "save first?" question decides whether a command may replace or close it.
class TstDocument : public QObject {
    Q_OBJECT

    QStringList m_asked;    // title and text of each question put
    Document::Answer m_answer = Document::Answer::Cancel;

private Q_SLOTS:
    void init()
    {
        Doc().Reset();
        m_asked.clear();
        Doc().SetQuestionBox([this](const Document::SaveQuestion &q) {
            m_asked << q.title + QLatin1Char('|') + q.text;
            return m_answer;
        });
    }

    // Typing sets "modified" on every key: only a real change is announced.
    void signalsOnlyOnChange()
    {
        Document &d = Doc();
        QSignalSpy file(&d, &Document::fileChanged);
        QSignalSpy modified(&d, &Document::modifiedChanged);
        QSignalSpy open(&d, &Document::openChanged);
        QSignalSpy type(&d, &Document::typeChanged);
        d.SetCurrentFile(QStringLiteral("/site/index.htm"));
        d.SetCurrentFile(QStringLiteral("/site/index.htm"));
        d.SetDocumentModified(true);
        d.SetDocumentModified(true);
        d.SetDocumentModified(false);
        d.SetDocumentOpen(true);
        d.SetDocumentType(QStringLiteral("HTML"));
        d.SetDocumentType(QStringLiteral("HTML"));
        QCOMPARE(file.count(), 1);
        QCOMPARE(file.first().first().toString(), QStringLiteral("/site/index.htm"));
        QCOMPARE(modified.count(), 2);
        QCOMPARE(modified.last().first().toBool(), false);
        QCOMPARE(open.count(), 1);
        QCOMPARE(type.count(), 1);

        // Reset is a change like any other: a caption showing the old file must hear of it.
        d.Reset();
        QCOMPARE(file.count(), 2);
        QCOMPARE(open.count(), 2);
        QVERIFY(d.CurrentFile().isEmpty());
        QVERIFY(!d.DocumentOpen());
    }

    void askSaveFirst_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("goOn");
        const int yes = int(Document::Answer::Yes), no = int(Document::Answer::No),
                  cancel = int(Document::Answer::Cancel);
        QTest::newRow("not modified: no question") << false << cancel << false << false << 0 << true;
        QTest::newRow("Ja, saved") << true << yes << true << true << 1 << true;
        QTest::newRow("Ja, save failed") << true << yes << false << true << 1 << false;
        QTest::newRow("Nein") << true << no << false << true << 0 << true;
        QTest::newRow("Abbrechen") << true << cancel << true << true << 0 << false;
    }
    void askSaveFirst()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, asked);
        QFETCH(int, saves);
        QFETCH(bool, goOn);
        Doc().SetDocumentModified(modified);
        m_answer = Document::Answer(answer);
        int saved = 0;
        const bool result = Doc().AskSaveFirst({.title = QStringLiteral("Neue Datei"), .save = [&] {
                                                    ++saved;
                                                    Doc().SetSaveDone(saveWorks);
                                                }});
        QCOMPARE(result, goOn);
        QCOMPARE(saved, saves);
        QCOMPARE(m_asked,
                 asked ? QStringList{QStringLiteral("Neue Datei|Die aktuelle Datei wurde noch nicht gespeichert. "
                                                    "Möchten Sie das jetzt tun?")}
                       : QStringList());
    }

    // Without a box to ask with, the edits are kept: the command does not go on.
    void withoutBoxNothingIsLost()
    {
        Doc().SetQuestionBox({});
        Doc().SetDocumentModified(true);
        bool saved = false;
        QVERIFY(!Doc().AskSaveFirst({.title = QStringLiteral("Schließen"), .save = [&] { saved = true; }}));
        QVERIFY(!saved);
    }
};

QTEST_GUILESS_MAIN(TstDocument)
#include "tst_document.moc"
