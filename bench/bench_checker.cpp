// The markup and style sheet check on a generated 5 MB page with 100,000 tags
// and style blocks, against tidy on the same page in the same run, and the
// time that Enter in such a document keeps the window busy with the panel
// open. Run by hand (tidy from Debian's package "tidy"):
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_checker
#include "checks/frm_debug.h"
#include "checks/html_checker.h"
#include "common/fake_shell.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"
#include "base/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// About 5 MB with 100,000 tags: paragraphs with inline styles, links and
// emphasis, a style element every 200 paragraphs, a comment now and then.
QString GeneratePage(const QString &eol)
{
    QString page = "<html>" + eol + "<head><title>Prüfseite</title></head>" + eol + "<body>" + eol;
    int tags = 6, n = 0;
    while (tags < 100000 - 6) {
        if (n % 200 == 0) {
            page += "<style type=\"text/css\">" + eol + "p.x" + QString::number(n) + " { color: #336; width:12px; margin:0 }" + eol +
                    "/* Abstände */ h1 { font-size:1.5em; }" + eol + "</style>" + eol;
            tags += 2;
        }
        if (n % 50 == 0)
            page += "<!-- Abschnitt " + QString::number(n) + " -->" + eol;
        page += QStringLiteral("<p class=\"x%1\" style=\"color:red; padding:2px\">Zeile %1 mit etwas längerem Text, Umlauten "
                               "äöü ß und einem <a href=\"seite%1.htm\">Verweis</a> sowie <b>fettem</b> Wort, "
                               "dazu weiterer Fließtext, damit die Seite so aussieht wie eine echte Seite mit Inhalt und Satzzeichen. Noch ein kurzer Satz.</p>")
                    .arg(n) +
                eol;
        tags += 6;
        ++n;
    }
    page += "</body>" + eol + "</html>" + eol;
    return page;
}

SyntaxCheckInput Input(const QString &text)
{
    SyntaxCheckInput in;
    in.Text = text;
    in.CurrentFile = QStringLiteral("/tmp/seite.html");
    in.TagList = QStringLiteral("-html-/html-head-/head-title-/title-body-/body-p-/p-a-/a-b-/b-style-/style");
    in.NoCloseTagList = QStringLiteral("ßbrßßimgß");
    return in;
}

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void PressEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Variant {
    QByteArray bytes;
    bool utf8;
    QString path;
};

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // LF and CR LF, UTF-8 and Latin-1.
    std::vector<Variant> variants;
    for (const char *eol : {"\n", "\r\n"}) {
        const QString page = GeneratePage(QString::fromLatin1(eol));
        variants.push_back({page.toUtf8(), true, {}});
        variants.push_back({page.toLatin1(), false, {}});
    }
    for (size_t v = 0; v < variants.size(); ++v) {
        variants[v].path = dir.filePath(QStringLiteral("seite%1.html").arg(v));
        QFile f(variants[v].path);
        if (!f.open(QIODevice::WriteOnly) || f.write(variants[v].bytes) != variants[v].bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(variants[v].path));
            return 1;
        }
    }
    std::fprintf(stderr, "page: %lld bytes, %lld tags\n", qint64(variants[0].bytes.size()),
                 qint64(variants[0].bytes.count('<')));

    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty())
        std::fprintf(stderr, "tidy not found (apt-get install -y tidy): no comparison\n");

    // Interleaved: ours, then tidy, on the same file, round after round.
    std::vector<double> ours;
    double oursTotal = 0, tidyTotal = 0;
    const int rounds = 2;
    for (int round = 0; round < rounds; ++round) {
        for (const Variant &v : variants) {
            QElapsedTimer t;
            t.start();
            const QString text = v.utf8 ? QString::fromUtf8(v.bytes) : QString::fromLatin1(v.bytes);
            const SyntaxCheckResult r = CheckSyntax(Input(text));
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (r.Lines.isEmpty())
                return 1;
            ours.push_back(ms);
            oursTotal += ms;
            if (!tidy.isEmpty()) {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                p.setStandardErrorFile(QProcess::nullDevice());
                t.restart();
                p.start(tidy, {QStringLiteral("-e"), QStringLiteral("-q"), v.path});
                p.waitForFinished(-1);
                tidyTotal += double(t.nsecsElapsed()) / 1e6;
            }
        }
    }
    std::printf("checker_5mb_ms %.1f\n", Median(ours));
    if (!tidy.isEmpty())
        std::printf("tidy_over_checker %.2f\n", tidyTotal / oursTotal);

    // Enter in the 5 MB document with the panel open: how long the window is busy.
    FakeShell shell;
    shell.showAt(1200, 900);
    SetShell(&shell);
    InstallDocumentWindow();
    InstallDebugPanel();
    G().TagList = Input(QString()).TagList;
    G().NoCloseTagList = Input(QString()).NoCloseTagList;
    G().DebugAccuracy = 100;
    G().ShowDebugReport = true;
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetText(QString::fromUtf8(variants[1].bytes));
    // The caret goes to the end of the page once, where the keys are typed;
    // the first keys there lay the page out.
    box->setFocus();
    box->SetSelStart(box->TextLength());
    for (int round = 0; round < 2; ++round) {
        PressEnter(box);
        Wait(100);
    }
    // The longest time of five Enter keys at the end of the page, each
    // waiting for the check it started.
    auto longestEnter = [box] {
        double longest = 0;
        for (int round = 0; round < 5; ++round) {
            box->SetSelStart(box->TextLength());
            QElapsedTimer t;
            t.start();
            PressEnter(box);
            QCoreApplication::processEvents();
            longest = std::max(longest, double(t.nsecsElapsed()) / 1e6);
            while (Frm_DeBug::exists() && Frm_DeBug::instance()->CheckRunning())
                Wait(10);
        }
        return longest;
    };
    // The same keys without the panel, for comparison on stderr.
    const double bare = longestEnter();
    TheRegistry().ShowWindow(WindowId::Frm_DeBug);
    Wait(1000);
    // Back in the document: its activation is not part of the key.
    Frm_Code::instance()->BringToFront();
    box->setFocus();
    Wait(200);
    const double withPanel = longestEnter();
    std::fprintf(stderr, "enter without the panel: %.1f ms\n", bare);
    std::printf("enter_5mb_block_ms %.1f\n", withPanel);
    Frm_Code::unload();
    return 0;
}
