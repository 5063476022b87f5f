// The plain editor that bench_startup compares the program's start with: a
// QPlainTextEdit in a window, built against Qt Widgets only. Run by the bench:
//   plain_editor WIDTH HEIGHT FAMILY POINTSIZE [FILE]
// It shows the window (with the file's text, read as UTF-8) and runs until
// it is ended; the bench times it from outside.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <cstdio>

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
    return QApplication::exec();
}
