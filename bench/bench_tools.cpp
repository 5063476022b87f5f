// Checking tools on generated pages. Run by hand (hunspell and its German
// dictionary are the peer of the spelling check):
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_tools
// Prints umlaut_vs_pass and comments_vs_pass (time of ours / one linear copy
// pass over the same 5 MB page; the worst of LF and CR LF pages decoded from
// Latin-1 and UTF-8 bytes), print_runs_5mb_ms (the colour runs for printing)
// speedcheck_pictures_2mb_ms (the download-time estimate of a 2 MB page of
// pictures without a background attribute), speedcheck_dialog_10000_pictures_ms
// (the estimate's dialog on a page of 10,000 pictures, from its activation to
// its last row shown; median of three) and hunspell_over_spelling (hunspell -d de_DE -l on 1 MB of German text,
// divided by our check of the same text with our word list loaded).
#include "checks/frm_speedcheck.h"
#include "checks/frm_spellingcheck.h"
#include "checks/print_colours.h"
#include "checks/spelling.h"
#include "checks/speed_check.h"
#include "checks/umlauts.h"
#include "editor/text_routines.h"
#include "platform/textfile.h"
#include "editor/document.h"
#include "editor/documents.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A page with markup, comments, script and German text with umlauts.
QString GeneratePage(qsizetype chars, const QString &lineEnd)
{
    QString page = "<html>" + lineEnd + "<head><title>Prüfung</title>" + lineEnd
                   + "<style><!-- p { color: red; } --></style>" + lineEnd + "</head><body>" + lineEnd;
    page.reserve(chars + 400);
    int n = 0;
    while (page.size() < chars) {
        page += QStringLiteral("<p class=\"x%1\">Zeile %1: Größere Übungen für Bären, ähnlich schön "
                               "<a href=\"seite%1.htm\">Verweis</a>.</p>")
                    .arg(n)
                + lineEnd;
        if (n % 10 == 0)
            page += QStringLiteral("<!-- Kommentar %1 über die Straße -->").arg(n) + lineEnd;
        ++n;
    }
    return page + "</body></html>" + lineEnd;
}

// One linear pass: the text copied character by character.
QString CopyPass(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c;
    return out;
}

qint64 TimeNs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed();
}

// The ratio of ours to the reference, each the best of interleaved rounds.
double Ratio(const std::function<void()> &ours, const std::function<void()> &reference, int rounds = 5)
{
    qint64 bestOurs = -1, bestRef = -1;
    for (int r = 0; r < rounds; ++r) {
        const qint64 a = TimeNs(reference);
        const qint64 b = TimeNs(ours);
        bestRef = bestRef < 0 ? a : std::min(bestRef, a);
        bestOurs = bestOurs < 0 ? b : std::min(bestOurs, b);
    }
    return double(bestOurs) / double(std::max<qint64>(bestRef, 1));
}

// The page as it comes from a file in each encoding.
QList<QString> Pages(qsizetype chars)
{
    QList<QString> pages;
    for (const QString &lineEnd : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        const QString page = GeneratePage(chars, lineEnd);
        for (const auto encoding : {Documents::Encoding::Cp1252, Documents::Encoding::Utf8}) {
            const QByteArray bytes = Documents::Encode(page, encoding);
            pages << Documents::DecodeDetected(bytes);
        }
    }
    return pages;
}

// About 1 MB of German text in paragraphs, from the word list, with a few
// words misspelt.
QString GermanText(const QString &wordList, qsizetype chars)
{
    const QStringList words = wordList.split(u' ', Qt::SkipEmptyParts);
    QRandomGenerator rng(14);
    QString text;
    text.reserve(chars + 100);
    int n = 0;
    while (text.size() < chars) {
        QString w = words.at(int(rng.bounded(qint64(words.size()))));
        if (++n % 50 == 0)
            w += QStringLiteral("xq");
        text += w;
        text += n % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return text;
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype fiveMb = 5 * 1000 * 1000;
    const QList<QString> pages = Pages(fiveMb);

    double umlauts = 0, comments = 0;
    qint64 runsNs = -1;
    for (const QString &page : pages) {
        const QString encoded = EncodeUmlauts(page);
        umlauts = std::max(umlauts, Ratio([&] { EncodeUmlauts(page); }, [&] { CopyPass(page); }));
        umlauts = std::max(umlauts, Ratio([&] { DecodeUmlauts(encoded); }, [&] { CopyPass(encoded); }));
        comments = std::max(comments, Ratio([&] { RemoveHTMLComments(page); }, [&] { CopyPass(page); }));
        qint64 best = -1;
        for (int r = 0; r < 3; ++r) {
            const qint64 t = TimeNs([&] { SyntaxColourRuns(page, 0, true); });
            best = best < 0 ? t : std::min(best, t);
        }
        runsNs = std::max(runsNs, best);
    }
    std::printf("umlaut_vs_pass %.2f\n", umlauts);
    std::printf("comments_vs_pass %.2f\n", comments);
    std::printf("print_runs_5mb_ms %.1f\n", double(runsNs) / 1e6);

    // Many pictures and not one background: each key must not be searched
    // for through the rest of the page again at every value of the other.
    {
        QString pictures;
        while (pictures.size() < 2'000'000)
            pictures += QStringLiteral("<p><img src=\"bilder/b%1.gif\" alt=\"Bild\"></p>\n").arg(pictures.size());
        const SpeedFiles files{[&](const QString &) { return std::optional<QString>(pictures); },
                               [](const QString &) { return std::optional<qint64>(100); }};
        const qint64 ns = TimeNs([&] { RunSpeedCheck(QStringLiteral("/site/index.htm"), files); });
        std::printf("speedcheck_pictures_2mb_ms %.1f\n", double(ns) / 1e6);
    }

    // The dialog of the estimate on a page of 10,000 distinct pictures: from
    // its activation to the last row laid out and painted in the list.
    {
        QString page;
        for (int i = 0; i < 10'000; ++i)
            page += QStringLiteral("<p><img src=\"bilder/b%1.gif\" alt=\"Bild\"></p>\n").arg(i);
        Frm_SpeedCheck::Files() = SpeedFiles{
            [&](const QString &path) {
                return path == QLatin1String("/site/index.htm") ? std::optional<QString>(page) : std::nullopt;
            },
            [](const QString &) { return std::optional<qint64>(1500); }};
        Doc().SetCurrentFile(QStringLiteral("/site/index.htm"));
        QList<double> times;
        for (int r = 0; r < 3; ++r) {
            Frm_SpeedCheck dialog;
            QElapsedTimer t;
            t.start();
            dialog.show();
            while (dialog.Lvw_Message->topLevelItemCount() < 6)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            QTreeView *files = dialog.Lvw_Files;
            const QModelIndex last = files->model()->index(files->model()->rowCount() - 1, 0);
            files->scrollTo(last);
            QCoreApplication::processEvents();
            files->viewport()->repaint();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (files->model()->rowCount() != 10'000 || !files->viewport()->rect().intersects(files->visualRect(last))) {
                std::fprintf(stderr, "speedcheck dialog: %d rows, last row not shown\n", files->model()->rowCount());
                return 1;
            }
            times << ms;
        }
        std::sort(times.begin(), times.end());
        std::printf("speedcheck_dialog_10000_pictures_ms %.1f\n", times.at(1));
        std::fflush(stdout);
        Frm_SpeedCheck::Files() = DiskFiles();
    }

    // The spelling check against hunspell, on the same text.
    const auto list = TextFile::readCp1252(Frm_SpellingCheck::WordListPath(QStringLiteral("german.wds")));
    const QString hunspell = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
    if (!list || hunspell.isEmpty()) {
        std::fprintf(stderr, "hunspell_over_spelling needs german.wds and hunspell (apt-get install -y hunspell "
                             "hunspell-de-de)\n");
        std::printf("hunspell_over_spelling nan\n");
        return 0;
    }
    const QString text = GermanText(*list, 1000 * 1000);
    const QByteArray utf8 = text.toUtf8();
    qint64 ours = -1, peer = -1;
    qsizetype ourCount = 0;
    for (int r = 0; r < 3; ++r) {
        const qint64 p = TimeNs([&] {
            QProcess process;
            process.start(hunspell, {QStringLiteral("-d"), QStringLiteral("de_DE"), QStringLiteral("-l")});
            process.waitForStarted();
            process.write(utf8);
            process.closeWriteChannel();
            process.waitForFinished(-1);
            process.readAllStandardOutput();
        });
        const qint64 o = TimeNs([&] {
            const WordList words(*list);
            ourCount = UnknownWords(text, words).size();
        });
        peer = peer < 0 ? p : std::min(peer, p);
        ours = ours < 0 ? o : std::min(ours, o);
    }
    std::fprintf(stderr, "spelling: ours %.1f ms (%lld unknown), hunspell %.1f ms\n", double(ours) / 1e6,
                 qint64(ourCount), double(peer) / 1e6);
    std::printf("hunspell_over_spelling %.2f\n", double(peer) / double(std::max<qint64>(ours, 1)));
    return 0;
}
