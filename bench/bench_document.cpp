// The program's main window and document window against a bare
// QPlainTextEdit of the same size and font, on generated pages written to
// disk. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_document
// Every ratio comes from interleaved runs in this process (the side that
// goes first alternates); memory is taken from two child processes, one per
// side, as two programs would use it.
#include "base/registry.h"
#include "checks/frm_debug.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"
#include "project/frm_projectmanager.h"
#include "editor/documents.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "app/ui_parts.h"

#include "pages.h"
#include "shipped.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <malloc.h>
#include <vector>

namespace {

using bench::Bytes;
using bench::GeneratePage;
using bench::ResidentKb;
using bench::ShippedResultsShown;
using bench::WritePage;

double Ms(qint64 ns) { return double(ns) / 1e6; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

void Line(const char *name, double value) { std::printf("%s %.3f\n", name, value); }

// The bare side: read, decode once in the encoding it is told, show. It
// needs no test of the bytes, so it is the lowest floor for our reader.
QString ReadBare(const QString &path, Bytes encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    return encoding == Bytes::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

struct Sides {
    QPlainTextEdit *bare = nullptr;
    RichTextBox *box() const { return Frm_Code::instance()->Txt_Code; }

    void newBare()
    {
        delete bare;
        bare = new QPlainTextEdit;
        bare->setFont(box()->font());
        bare->resize(box()->size());
        bare->show();
    }
    // The bare control wraps as the document window does.
    void sameWrap()
    {
        bare->setLineWrapMode(box()->lineWrapMode());
        bare->setWordWrapMode(box()->wordWrapMode());
    }
    void defaultWrap()
    {
        bare->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        bare->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
};

// The program's own main window with every part, loaded as at a start
// (without the start dialog; the shipped links give the update check no
// address), 1000 x 700 pixels: the
// page opens and is typed in through everything the program runs.
std::unique_ptr<Frm_Main> ShowMainWindow()
{
    SetApplicationIdentity();
    InstallParts();
    TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [] {}});
    auto main = std::make_unique<Frm_Main>();
    if (!main->Load())
        qFatal("the main window did not load");
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 700);
    // The check and the link search that the options start after an open
    // have benchmarks of their own; here the open command's own work counts.
    G().AutoDebug = false;
    G().AutoProjectManager = false;
    return main;
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void OpenOurs(const QString &path)
{
    Doc().SetDocumentModified(false);
    OpenFile(path, false);
    Frm_Code::instance()->Txt_Code->viewport()->repaint();
}

void OpenBare(QPlainTextEdit *bare, const QString &path, Bytes encoding = Bytes::Utf8)
{
    bare->setPlainText(ReadBare(path, encoding));
    bare->viewport()->repaint();
}

// Ratio of the medians of interleaved timings of ours and bare.
double Interleaved(int rounds, const std::function<void()> &ours, const std::function<void()> &bare,
                   const std::function<void()> &between = {})
{
    std::vector<double> o, b;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            if (between)
                between();
            Settle();
            QElapsedTimer t;
            t.start();
            if (oursNow)
                ours();
            else
                bare();
            (oursNow ? o : b).push_back(Ms(t.nsecsElapsed()));
        }
    }
    return Median(o) / Median(b);
}

// Typed keys: markup, blanks and umlauts, so the tag check and the umlaut
// rule see what they would see while writing a page.
struct Key {
    Qt::Key key;
    QString text;
};
std::vector<Key> TypedKeys()
{
    std::vector<Key> keys;
    for (const QChar c : QStringLiteral("<b>Größe ändern</b> und <i>so</i> weiter ")) {
        Qt::Key k = Qt::Key_A;
        switch (c.unicode()) {
        case '<': k = Qt::Key_Less; break;
        case '>': k = Qt::Key_Greater; break;
        case '/': k = Qt::Key_Slash; break;
        case ' ': k = Qt::Key_Space; break;
        case u'ö': k = Qt::Key_Odiaeresis; break;
        case u'ä': k = Qt::Key_Adiaeresis; break;
        case u'ß': k = Qt::Key_ssharp; break;
        default: k = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A')); break;
        }
        keys.push_back({k, QString(c)});
    }
    return keys;
}

// One key, press to repaint.
void TypeKey(QWidget *target, QWidget *viewport, const Key &k)
{
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
    QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, k.text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    viewport->repaint();
}

struct TypeResult {
    double ratio = 0;
    double p99 = 0;
};

// Keys typed in the middle of the page, one side after the other per key.
TypeResult TypeBoth(Sides &s, int count)
{
    RichTextBox *box = s.box();
    box->setFocus();
    box->SetSelStart(box->TextLength() / 2);
    QTextCursor c = s.bare->textCursor();
    c.setPosition(s.bare->document()->characterCount() / 2);
    s.bare->setTextCursor(c);
    const std::vector<Key> keys = TypedKeys();
    std::vector<double> o, b;
    for (int i = 0; i < count; ++i) {
        const Key &k = keys[size_t(i) % keys.size()];
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (i % 2 == 0);
            Settle();
            QElapsedTimer t;
            t.start();
            if (oursNow)
                TypeKey(box, box->viewport(), k);
            else
                TypeKey(s.bare, s.bare->viewport(), k);
            (oursNow ? o : b).push_back(Ms(t.nsecsElapsed()));
        }
    }
    if (size_t(count) >= keys.size() && !box->Text().contains(QStringLiteral("<b>Größe ändern</b>")))
        std::fprintf(stderr, "typed text missing in the document window\n");
    return TypeResult{Median(o) / Median(b), Percentile(o, 0.99)};
}

// The bare side of a memory child: open the page, type the keys, print the
// resident memory in kB.
int BareMemoryChild(const QString &path, int keyCount)
{
    const std::vector<Key> keys = TypedKeys();
    QPlainTextEdit edit;
    edit.resize(1000, 700);
    edit.show();
    OpenBare(&edit, path);
    edit.setFocus();
    for (int i = 0; i < keyCount; ++i)
        TypeKey(&edit, edit.viewport(), keys[size_t(i) % keys.size()]);
    Settle();
    std::printf("%ld\n", ResidentKb());
    return 0;
}

// Resident memory in kB of a memory child ("--memory" or "--memory-shipped").
double ChildMemory(const QString &side, const QString &path, const QString &mode = QStringLiteral("--memory"))
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {mode, side, path});
    p.waitForFinished(300000);
    return p.readAllStandardOutput().trimmed().toDouble();
}


// --- opening with the options as shipped ---
// After an open the program shows the checker panel and the project
// manager, which check the page and search its links. These lines time
// the open command up to the first idle event loop after both results are
// shown, against the bare editor's open.

void ShippedOptions()
{
    G().AutoDebug = true;
    G().AutoProjectManager = true;
    G().MaxLinkDeep = 1;
    G().ListLinkErrors = true;
    G().ShowExternLinks = true;
}

// Runs the event loop until both results are shown. With measureStalls, a
// zero timer times the loop's rounds: the longest time in ms the loop did
// not come round, from now on.
double RunUntilShippedResults(bool measureStalls = false)
{
    QElapsedTimer since;
    since.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    if (measureStalls)
        tick.start();
    while (!ShippedResultsShown())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    tick.stop();
    longest = std::max(longest, since.nsecsElapsed() - last);
    Settle();
    return Ms(longest);
}

void OpenShipped(const QString &path)
{
    OpenOurs(path);
    RunUntilShippedResults();
}

void ShippedOpenLines(Sides &s, const QString &lf1, const QString &lf10, const QString &lf19)
{
    ShippedOptions();
    // A 1 MB open takes tens of milliseconds: like open_1mb_vs_bare it takes
    // about twenty rounds for a median that one slow round does not move.
    for (const auto &[name, path, rounds] : {std::tuple{"open_shipped_1mb_vs_bare", lf1, 21},
                                             std::tuple{"open_shipped_10mb_vs_bare", lf10, 7},
                                             std::tuple{"open_shipped_19mb_vs_bare", lf19, 7}}) {
        const QString file = path;
        Line(name, Interleaved(rounds, [&] { OpenShipped(file); }, [&] { OpenBare(s.bare, file); },
                               [&] {
                                   Settle();
                                   malloc_trim(0);
                               }));
    }
    std::vector<double> stalls;
    for (int r = 0; r < 5; ++r) {
        Settle();
        malloc_trim(0);
        OpenOurs(lf19);   // ends with the document window painted
        stalls.push_back(RunUntilShippedResults(true));
    }
    Line("stall_shipped_19mb_ms", Median(stalls));
}

// Child process: open the page on one side, type keyCount keys, print the
// resident memory in kB. Shipped: ours with the options as shipped, measured
// after the check's and the link search's results are shown.
int MemoryChild(const QString &side, const QString &path, int keyCount, bool shipped)
{
    if (side == QLatin1String("bare"))
        return BareMemoryChild(path, keyCount);
    const std::vector<Key> keys = TypedKeys();
    const auto main = ShowMainWindow();
    if (shipped)
        ShippedOptions();
    OpenOurs(path);
    if (shipped)
        RunUntilShippedResults();
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->setFocus();
    box->SetSelStart(box->TextLength() / 2);
    for (int i = 0; i < keyCount; ++i)
        TypeKey(box, box->viewport(), keys[size_t(i) % keys.size()]);
    if (shipped)
        RunUntilShippedResults();
    else
        Settle();
    std::printf("%ld\n", ResidentKb());
    return 0;
}

void ShippedMemoryLine(const QString &lf10)
{
    std::vector<double> o, b;
    for (int r = 0; r < 2; ++r) {
        o.push_back(ChildMemory(QStringLiteral("ours"), lf10, QStringLiteral("--memory-shipped")));
        b.push_back(ChildMemory(QStringLiteral("bare"), lf10, QStringLiteral("--memory-shipped")));
    }
    std::fprintf(stderr, "resident after the shipped open: ours %.0f and %.0f kB, bare %.0f and %.0f kB\n", o[0], o[1],
                 b[0], b[1]);
    Line("rss_shipped_10mb_vs_bare", (o[0] + o[1]) / (b[0] + b[1]));
}

void ShippedLines(Sides &s, const QTemporaryDir &dir, const QString &lf10)
{
    const QString lf1 = WritePage(dir.filePath(QStringLiteral("lf1.htm")), 1'000'000, QStringLiteral("\n"), Bytes::Utf8);
    const QString lf19 = WritePage(dir.filePath(QStringLiteral("lf19.htm")), 19'500'000, QStringLiteral("\n"),
                                   Bytes::Utf8);
    ShippedOpenLines(s, lf1, lf10, lf19);
    ShippedMemoryLine(lf10);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's options and caches live in a folder of this run, shared
    // with the child processes.
    std::unique_ptr<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("KUV_BENCH_HOME")) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("KUV_BENCH_HOME", QFile::encodeName(home->path()));
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, QFile::encodeName(home->filePath(QString::fromLatin1(name))));
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return MemoryChild(args[2], args[3], 50, false);
    if (args.size() == 4 && args[1] == QLatin1String("--memory-shipped"))
        return MemoryChild(args[2], args[3], 200, true);

    // "shipped": only the lines of opening with the options as shipped.
    const bool onlyShipped = args.size() == 2 && args[1] == QLatin1String("shipped");
    QTemporaryDir dir;
    const QString lf10 = WritePage(dir.filePath(QStringLiteral("lf10.htm")), 10'000'000, QStringLiteral("\n"),
                                   Bytes::Utf8);
    const QString crlf10 = WritePage(dir.filePath(QStringLiteral("crlf10.htm")), 10'000'000,
                                     QStringLiteral("\r\n"), Bytes::Latin1);
    const QString crlf1 = WritePage(dir.filePath(QStringLiteral("crlf1.htm")), 1'000'000, QStringLiteral("\r\n"),
                                    Bytes::Utf8);

    const auto main = ShowMainWindow();
    Sides s;
    OpenOurs(crlf1);     // the document window, for the bare editor's size and font
    s.newBare();

    if (onlyShipped) {
        ShippedLines(s, dir, lf10);
        delete s.bare;
        Doc().SetDocumentModified(false);
        Frm_Code::unload();
        return 0;
    }

    // Opening: read, decode, show and paint once, through the open command.
    // Each open starts from a heap that holds no free memory, so that
    // neither side is charged for or spared the pages the other side's
    // frees left behind: both pay for all the memory they touch.
    for (const auto &[name, path, bytes, rounds] :
         {std::tuple{"open_lf_10mb_vs_bare", lf10, Bytes::Utf8, 10},
          std::tuple{"open_crlf_10mb_vs_bare", crlf10, Bytes::Latin1, 10},
          std::tuple{"open_1mb_vs_bare", crlf1, Bytes::Utf8, 20}}) {
        const QString file = path;
        const Bytes encoding = bytes;
        Line(name, Interleaved(rounds, [&] { OpenOurs(file); }, [&] { OpenBare(s.bare, file, encoding); },
                               [&] {
                                   Settle();
                                   malloc_trim(0);
                               }));
    }

    // Pages in one line (minified, no line breaks): opening and ten keys
    // typed, against the bare control given the same text and the same wrap
    // setting as the document window chose for it.
    {
        const QString one2 = WritePage(dir.filePath(QStringLiteral("oneline2.htm")), 2'000'000, QString(),
                                       Bytes::Utf8);
        const QString one1 = WritePage(dir.filePath(QStringLiteral("oneline1.htm")), 1'000'000, QString(),
                                       Bytes::Utf8);
        OpenOurs(one2);
        s.sameWrap();
        Line("open_oneline_2mb_vs_bare",
             Interleaved(3, [&] { OpenOurs(one2); }, [&] { OpenBare(s.bare, one2); }, [&] {
                 Settle();
                 malloc_trim(0);
             }));
        OpenOurs(one1);
        s.sameWrap();
        OpenBare(s.bare, one1);
        Line("type_oneline_1mb_vs_bare", TypeBoth(s, 10).ratio);

        // A picture written into the page (a data: address): 2 MB without a
        // single break opportunity. No bare side: a wrapping control takes
        // minutes over it.
        QString picture = QStringLiteral("<img src=\"data:image/png;base64,");
        while (picture.size() < 2'000'000)
            picture += QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg");
        picture += QStringLiteral("\">");
        const QString nobreak = dir.filePath(QStringLiteral("nobreak2.htm"));
        {
            QFile f(nobreak);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(nobreak));
            f.write(picture.toLatin1());
        }
        picture = QString();
        Settle();
        malloc_trim(0);
        QElapsedTimer t;
        t.start();
        OpenOurs(nobreak);
        Line("open_nobreak_2mb_ms", Ms(t.nsecsElapsed()));
        s.defaultWrap();
    }

    // Saving a minified page of 19 MB (just under the size limit) in one
    // line: one key typed, then the Save command and what it leaves for the
    // event loop, three times.
    {
        const QString one19 = WritePage(dir.filePath(QStringLiteral("oneline19.htm")), 19'000'000, QString(),
                                        Bytes::Latin1);
        OpenOurs(one19);
        RichTextBox *box = s.box();
        std::vector<double> saves;
        bool saved = true;
        for (int i = 0; i < 3 && saved; ++i) {
            box->setFocus();
            box->SetSelStart(box->TextLength() / 2 + i);
            TypeKey(box, box->viewport(), Key{Qt::Key_A, QStringLiteral("a")});
            Settle();
            QElapsedTimer t;
            t.start();
            Menu_File_Save_Click();
            Settle();
            // A display repaints the text after the caption and status
            // change, and the caret blinks on: the author waits for these.
            box->viewport()->repaint();
            box->cursorRect();
            saves.push_back(Ms(t.nsecsElapsed()));
            saved = Doc().SaveDone();
        }
        // A failed save is quick: its time would pass for a good figure.
        if (saved)
            Line("save_oneline_19mb_ms", Median(saves));
        else
            std::fprintf(stderr, "the 19 MB page was not saved: save_oneline_19mb_ms left out\n");
        QFile::remove(one19);
        OpenOurs(crlf1);
    }

    // Typing: one key, press to repaint, through the document window's key path.
    {
        OpenOurs(lf10);
        OpenBare(s.bare, lf10);
        const TypeResult r10 = TypeBoth(s, 400);
        Line("type_10mb_vs_bare", r10.ratio);
        Line("type_10mb_p99_ms", r10.p99);
        // 20 MB of text: the 10 MB page twice.
        const QString twice = ReadBare(lf10, Bytes::Utf8).repeated(2);
        Doc().SetDocumentModified(false);
        ResetUndo();
        s.box()->SetText(twice);
        s.bare->setPlainText(twice);
        const TypeResult r20 = TypeBoth(s, 400);
        Line("type_20mb_vs_bare", r20.ratio);
        Line("type_20mb_vs_10mb", (r20.ratio / r10.ratio));
    }

    // 64 snapshots of a 10 MB page, each after a key typed somewhere else.
    {
        OpenOurs(lf10);
        RichTextBox *box = s.box();
        const std::vector<Key> keys = TypedKeys();
        for (int i = 0; i < 64; ++i) {
            box->SetSelStart((box->TextLength() / 67) * (i + 1));
            TypeKey(box, box->viewport(), keys[size_t(i) % keys.size()]);
        }
        const double oneCopy = double(box->TextLength()) * sizeof(QChar);
        Line("undo64_10mb_vs_copy", double(TheUndoStack().BytesHeld()) / oneCopy);
    }

    // Memory: one program per side, interleaved.
    {
        std::vector<double> o, b;
        for (int r = 0; r < 2; ++r) {
            o.push_back(ChildMemory(QStringLiteral("ours"), lf10));
            b.push_back(ChildMemory(QStringLiteral("bare"), lf10));
        }
        const double mean = (o[0] + o[1]) / (b[0] + b[1]);
        Line("rss_10mb_edited_vs_bare", mean);
    }
    ShippedLines(s, dir, lf10);
    delete s.bare;
    Doc().SetDocumentModified(false);
    Frm_Code::unload();
    return 0;
}
