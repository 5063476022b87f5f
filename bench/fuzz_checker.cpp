// libFuzzer target for the markup and style sheet checks (built with clang
// only, see KUV_FUZZ). The first byte chooses the accuracy, the second the
// switches, the file kind and the encoding; the rest is the document.
//   ./build/bench/fuzz_checker -max_total_time=60
#include "checks/css_checker.h"
#include "checks/html_checker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    SyntaxCheckInput in;
    in.Text = data[1] & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    static const char *files[] = {"", "/a/b.html", "/a/b.css", "/a/b.js"};
    in.CurrentFile = QString::fromLatin1(files[(data[1] >> 1) & 3]);
    in.TagList = QStringLiteral("-b-/b-p-/p-br-/br-style-/style");
    in.NoCloseTagList = data[1] & 8 ? QStringLiteral("ßbrßßimgß") : QStringLiteral("ßbrß");
    in.DebugAccuracy = int(int8_t(data[0]));   // also outside 1 to 100
    in.ShowDebugReport = data[1] & 16;
    in.DebugHTML = !(data[1] & 32);
    in.DebugCSS = !(data[1] & 64);

    const SyntaxCheckResult r = CheckSyntax(in);
    const qint64 length = in.Text.size();
    for (const FaultLine &l : r.Lines) {
        if (l.Text.contains(QStringLiteral("unbekannten Fehler")))
            std::abort();
        // A line that points into the document points inside it.
        if (l.Tag.startsWith(QStringLiteral("ukt@>")) && (l.Position < 1 || l.Position > length))
            std::abort();
    }

    QList<FaultLine> lines;
    CssCounts counts;
    CheckCSSSyntax(in.Text, QStringLiteral("head"), 1, lines, counts);
    if (counts.Errors + counts.Warnings != lines.size())
        std::abort();
    return 0;
}
