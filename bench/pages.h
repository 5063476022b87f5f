#pragma once
// What several benchmark programs share without the program's code: the
// generated pages and the resident memory of the running process.
#include <QFile>
#include <QString>

namespace bench {

// A page of real-looking lines: markup, German text with umlauts, links.
inline QString GeneratePage(qsizetype chars, const QString &lineEnd)
{
    QString page = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">") + lineEnd
                   + QStringLiteral("<html>") + lineEnd + QStringLiteral("<head><title>Test</title></head>") + lineEnd
                   + QStringLiteral("<body>") + lineEnd;
    page.reserve(chars + 200);
    int n = 0;
    while (page.size() < chars) {
        page += QStringLiteral("<p class=\"x%1\">Zeile %1 mit etwas Text, Umlauten äöü und einem "
                               "<a href=\"seite%1.htm\">Verweis</a>.</p>").arg(n++);
        page += lineEnd;
        if (n % 7 == 0)
            page += QStringLiteral("  <td>Größe</td><td>%1</td>").arg(n) + lineEnd;
    }
    page += QStringLiteral("</body>") + lineEnd + QStringLiteral("</html>") + lineEnd;
    return page;
}

enum class Bytes { Utf8, Latin1 };

inline QString WritePage(const QString &path, qsizetype chars, const QString &lineEnd, Bytes bytes)
{
    const QString page = GeneratePage(chars, lineEnd);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes == Bytes::Utf8 ? page.toUtf8() : page.toLatin1());
    return path;
}

// Resident memory of this process in kB.
inline long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace bench
