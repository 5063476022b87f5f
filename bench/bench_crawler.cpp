// Link crawler on a generated site of 10,000 pages. Run by hand:
//   ./build/bench/bench_crawler
// crawl_vs_read: one whole crawl against reading and decoding every page
// once (interleaved rounds, medians). linkchecker_over_crawl: Debian's
// linkchecker on the same site, local files only, against our crawl.
#include "project/link_crawler.h"
#include "editor/documents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Pages = 10000;

QString PageName(int i) { return QStringLiteral("sec%1/seite%2.htm").arg(i % 40).arg(i); }

// Pages like real ones: some UTF-8, some Windows-1252, some CR LF, some LF,
// a style sheet, pictures, external links and a few broken ones.
void WriteSite(const QString &root)
{
    QRandomGenerator rng(42);
    for (int i = 0; i < Pages; ++i) {
        const QString eol = (i % 2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString page = QStringLiteral("<!DOCTYPE html>") + eol + QStringLiteral("<html><head><title>Seite %1 über Häuser</title>").arg(i)
                       + eol + QStringLiteral("<link rel=\"stylesheet\" href=\"../style.css\"></head><body>") + eol;
        for (int k = 0; k < 8; ++k) {
            const int target = (k == 0) ? (i + 1) % Pages : int(rng.bounded(Pages));
            page += QStringLiteral("<p>Ein Absatz mit Text, Umlauten äöüß und einem <a href=\"../%1\">Verweis %2</a>.</p>")
                        .arg(PageName(target))
                        .arg(k)
                    + eol;
        }
        page += QStringLiteral("<img src=\"../img/bild%1.gif\" alt=\"\"> <a href=\"https://www.example.com/%1\">extern</a>").arg(i % 50)
                + eol;
        if (i % 100 == 0)
            page += QStringLiteral("<a href=\"../fehlt%1.htm\">kaputt</a>").arg(i) + eol;
        page += QStringLiteral("</body></html>") + eol;
        const QString path = root + u'/' + PageName(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write((i % 3) ? page.toUtf8() : page.toLatin1());
    }
    QDir().mkpath(root + QStringLiteral("/img"));
    for (int i = 0; i < 50; ++i) {
        QFile f(root + QStringLiteral("/img/bild%1.gif").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("GIF89a");
    }
    QFile css(root + QStringLiteral("/style.css"));
    css.open(QIODevice::WriteOnly);
    css.write("body { background: url(img/bild1.gif) }\n");
    QFile index(root + QStringLiteral("/index.htm"));
    index.open(QIODevice::WriteOnly);
    index.write(QStringLiteral("<title>Start</title><a href=\"%1\">los</a>").arg(PageName(0)).toUtf8());
}

qint64 ReadAll(const QString &root)
{
    qint64 chars = 0;
    for (int i = 0; i < Pages; ++i) {
        QFile f(root + u'/' + PageName(i));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        chars += Documents::Decode(bytes, Documents::DetectEncoding(bytes)).size();
    }
    return chars;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // linkchecker started as root reads the files as another user.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
    const QString root = tmp.path() + QStringLiteral("/example.com");
    WriteSite(root);

    CrawlOptions options;
    options.maxLinkDeep = 32767;
    std::vector<double> crawlMs, readMs;
    int listed = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        volatile qint64 sink = ReadAll(root);
        (void)sink;
        readMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        LinkCrawler crawler(options);
        listed = int(crawler.crawl(root + QStringLiteral("/index.htm")).size());
        crawlMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double crawl = Median(crawlMs);
    std::printf("crawl_10000_pages_ms %.1f\n", crawl);
    std::printf("crawl_items %d\n", listed);
    std::printf("crawl_vs_read %.2f\n", crawl / Median(readMs));

    const QString checker = QStandardPaths::findExecutable(QStringLiteral("linkchecker"));
    if (checker.isEmpty()) {
        std::printf("linkchecker_over_crawl n/a (linkchecker is not installed)\n");
        return 0;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(checker, {QStringLiteral("--no-status"), QStringLiteral("--no-warnings"),
                      QStringLiteral("--ignore-url=^https?:"), QStringLiteral("file://") + root + QStringLiteral("/index.htm")});
    p.waitForFinished(-1);
    // linkchecker's closing line says how many links it checked.
    const double checkerMs = t.nsecsElapsed() / 1e6;
    // linkchecker's closing line says how many links it checked: a run that
    // failed early (it reads as another user when started as root) is no
    // comparison.
    static const QRegularExpression checked(QStringLiteral("(\\d+) links? in"));
    const auto m = checked.match(QString::fromUtf8(p.readAll()));
    const int links = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (links < Pages) {
        std::printf("linkchecker_over_crawl n/a (linkchecker checked %d links)\n", links);
        return 0;
    }
    std::printf("linkchecker_over_crawl %.1f\n", checkerMs / crawl);
    return 0;
}
