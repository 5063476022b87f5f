// Document window benchmarks on a generated 10 MB page. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_document
#include "common/fake_shell.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"
#include "shell/global.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString GeneratePage(qsizetype chars)
{
    QString page = QStringLiteral("<html>\r\n<head><title>Test</title></head>\r\n<body>\r\n");
    page.reserve(chars + 200);
    int n = 0;
    while (page.size() < chars) {
        page += QStringLiteral("<p class=\"x%1\">Zeile %1 mit etwas Text, Umlauten äöü und einem "
                               "<a href=\"seite%1.htm\">Verweis</a>.</p>\r\n").arg(n++);
    }
    page += QStringLiteral("</body>\r\n</html>\r\n");
    return page;
}

double Ms(qint64 ns) { return double(ns) / 1e6; }

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeShell shell;
    shell.width = 18000;
    shell.height = 13500;
    shell.showAt(1200, 900);
    SetShell(&shell);
    const QString page = GeneratePage(10 * 1000 * 1000);

    // Opening: the document window vs a bare QPlainTextEdit, same text, same run.
    {
        qint64 bare = 0, ours = 0;
        for (int round = 0; round < 5; ++round) {
            ResetUndo();
            Frm_Code *form = Frm_Code::instance();
            // The same font and size, so that both lay out the same lines.
            QPlainTextEdit edit;
            edit.setFont(form->Txt_Code->font());
            edit.resize(form->Txt_Code->size());
            edit.show();
            QElapsedTimer t;
            t.start();
            edit.setPlainText(page);
            const qint64 b = t.nsecsElapsed();
            bare = round == 0 ? b : std::min(bare, b);

            t.restart();
            form->Txt_Code->SetText(page);
            const qint64 o = t.nsecsElapsed();
            ours = round == 0 ? o : std::min(ours, o);
            Frm_Code::unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            G().CodeText.clear();
        }
        std::printf("open10mb ratio=%.2f (limit 1.3) ours=%.1fms setPlainText=%.1fms\n", double(ours) / double(bare),
                    Ms(ours), Ms(bare));
    }

    Frm_Code *form = Frm_Code::instance();
    RichTextBox *box = form->Txt_Code;
    box->SetText(page);
    ResetUndo();

    // One typed character: key preview snapshot, the edit, change handling, snapshot.
    for (const bool atEnd : {false, true}) {
        box->SetSelStart(atEnd ? box->TextLength() : box->TextLength() / 2);
        std::vector<double> times;
        for (int i = 0; i < 300; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QElapsedTimer t;
            t.start();
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            times.push_back(Ms(t.nsecsElapsed()));
        }
        std::sort(times.begin(), times.end());
        const double p50 = times[times.size() / 2];
        const double p99 = times[size_t(double(times.size()) * 0.99)];
        std::printf("type10mb%s p99=%.2fms (limit 16) p50=%.2fms max=%.2fms\n", atEnd ? "-end" : "", p99, p50,
                    times.back());
        if (!box->Text().contains(QStringLiteral("aaaa")))
            std::printf("type10mb ERROR: typed text missing\n");
    }

    // 64 snapshots differing by one character each.
    {
        UndoStack stack;
        QString text = page;
        const double oneCopy = double(text.size()) * sizeof(QChar);
        for (int i = 0; i < 64; ++i) {
            text[(qsizetype(i) * 104729) % text.size()] = QChar(u'A' + i % 26);
            stack.Push(text);
        }
        text = QString();   // only the stack holds the texts now
        std::printf("undo64x10mb memory=%.2fx (limit 3.0) bytes=%lld\n", double(stack.BytesHeld()) / oneCopy,
                    static_cast<long long>(stack.BytesHeld()));
    }

    // Reading the caret offset and the text of a 10 MB document.
    {
        const qint64 length = box->TextLength();
        QElapsedTimer t;
        t.start();
        qint64 sum = 0;
        const int n = 2000;
        for (int i = 0; i < n; ++i) {
            box->SetSelStart((length / n) * i);
            sum += box->SelStart();
        }
        const double setGet = Ms(t.nsecsElapsed()) * 1000 / n;
        t.restart();
        for (int i = 0; i < n; ++i)
            sum += box->PositionOf((length / n) * i);
        const double map = Ms(t.nsecsElapsed()) * 1000 / n;
        t.restart();
        for (int i = 0; i < n; ++i)
            sum += box->SelStart();
        const double get = Ms(t.nsecsElapsed()) * 1000 / n;
        t.restart();
        for (int i = 0; i < n; ++i)
            sum += box->Text().size();
        const double text = Ms(t.nsecsElapsed()) * 1000 / n;
        std::printf("read10mb selstart=%.2fus text=%.2fus offset-to-position=%.2fus setselstart=%.2fus (%lld)\n", get,
                    text, map, setGet,
                    static_cast<long long>(sum % 10));
    }
    Frm_Code::unload();
    return 0;
}
