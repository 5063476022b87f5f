// The plain editor that bench_startup compares the program's start with: a
// QPlainTextEdit in a window, built against Qt Widgets only. Run by the bench:
//   plain_editor WIDTH HEIGHT FAMILY POINTSIZE [FILE]
// It shows the window (with the file's text, read as UTF-8), and at its first
// idle event loop with the window painted prints its resident memory
// ("rss <kB>") and ends at once.
#include "pages.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: plain_editor WIDTH HEIGHT FAMILY POINTSIZE [FILE]\n");
        return 2;
    }
    QPlainTextEdit editor;
    editor.resize(args[1].toInt(), args[2].toInt());
    QFont font(args[3]);
    font.setPointSizeF(args[4].toDouble());
    editor.setFont(font);
    if (args.size() > 5) {
        QFile f(args[5]);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        editor.setPlainText(QString::fromUtf8(f.readAll()));
    }
    editor.show();
    // A window has not painted when its first zero timer runs: the paint still due comes first.
    QTimer::singleShot(0, [] {
        QCoreApplication::processEvents();
        std::printf("rss %ld\nidle\n", bench::ResidentKb());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QApplication::exec();
}
