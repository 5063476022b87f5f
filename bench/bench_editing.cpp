// Editing-tool benchmarks on a generated 10 MB page. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_editing
// Each ratio compares a routine with one linear pass over the same text (a
// QString copy with its line ends replaced by blanks), interleaved in one run; the worse of the
// CR LF and the LF page counts.
#include "common/fake_shell.h"
#include "editor/frm_code.h"
#include "editor/text_edits.h"
#include "editor/text_routines.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"
#include "base/vocabulary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Lines = 100000;   // one "Verweis" each: 100,000 matches

// A page of about 10 MB: paragraphs with links, umlauts, comments, a script
// and a style block now and then.
QString GeneratePage(const QString &lineEnd)
{
    QString page = QStringLiteral("<HTML>") + lineEnd + QStringLiteral("<HEAD><TITLE>Test</TITLE></HEAD>") + lineEnd
                   + QStringLiteral("<BODY>") + lineEnd;
    page.reserve(10'500'000);
    for (int n = 0; n < Lines; ++n) {
        page += QStringLiteral("<P CLASS=\"x%1\">Zeile %1 mit Text, Umlauten äöü  und\tein <A HREF=\"s%1.htm\">Verweis</A>."
                               "</P>")
                    .arg(n);
        if (n % 50 == 0)
            page += QStringLiteral("<!-- Abschnitt %1 -->").arg(n);
        if (n % 500 == 0)
            page += QStringLiteral("<SCRIPT><!-- f(%1); --></SCRIPT>").arg(n);
        page += lineEnd;
    }
    page += QStringLiteral("</BODY>") + lineEnd + QStringLiteral("</HTML>") + lineEnd;
    return page;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ratio of routine to the linear pass, rounds interleaved.
double Ratio(const std::function<void()> &routine, const std::function<void()> &pass)
{
    std::vector<double> ratios;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        pass();
        const double p = double(t.nsecsElapsed());
        t.restart();
        routine();
        const double r = double(t.nsecsElapsed());
        ratios.push_back(r / p);
    }
    return Median(ratios);
}

volatile qsizetype sink = 0;

// The page's line ends written as blanks.
QString OnePass(const QString &text, const QString &lineEnd)
{
    QString copy = text;
    copy.replace(lineEnd, QStringLiteral(" "));
    return copy;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!LoadTagList())
        G().TagList = QStringLiteral("-HTML-/HTML-HEAD-/HEAD-TITLE-/TITLE-BODY-/BODY-P-/P-A-/A-SCRIPT-/SCRIPT-");

    double replaceAll = 0, madCode = 0, comments = 0, tagCase = 0;
    for (const QString &lineEnd : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        const QString page = GeneratePage(lineEnd);
        replaceAll = std::max(replaceAll, Ratio(
            [&] {
                const auto r = TextEdits::ReplaceAll(page, QStringLiteral("verweis"), QStringLiteral("Link"), 0,
                                                     page.size(), false);
                // The dialog hands the replaced range to the document as one edit.
                sink = r.result.size() + r.count;
            },
            [&] {
                QString copy = page;
                copy.replace(QStringLiteral("verweis"), QStringLiteral("Link"), Qt::CaseInsensitive);
                sink = copy.size();
            }));
        madCode = std::max(madCode, Ratio([&] { sink = TextEdits::CompactCode(page).size(); },
                                          [&] { sink = OnePass(page, lineEnd).size(); }));
        comments = std::max(comments, Ratio([&] { sink = RemoveHTMLComments(page).size(); },
                                            [&] { sink = OnePass(page, lineEnd).size(); }));
        tagCase = std::max(tagCase, Ratio([&] { sink = ChangeTagCase(page, G().TagList, false).size(); },
                                          [&] { sink = OnePass(page, lineEnd).size(); }));
        std::fprintf(stderr, "after the %s page: %.2f %.2f %.2f %.2f\n", lineEnd.size() == 2 ? "CR LF" : "LF",
                     replaceAll, madCode, comments, tagCase);
    }
    std::printf("replace_all_vs_qstring %.2f\n", replaceAll);
    std::printf("madcode_vs_pass %.2f\n", madCode);
    std::printf("comments_vs_pass %.2f\n", comments);
    std::printf("tagcase_vs_pass %.2f\n", tagCase);

    // The popup list on a tag in the middle of the page, in the document window.
    FakeShell shell;
    shell.showAt(1200, 900);
    SetShell(&shell);
    G().UseWindowsMenu = false;
    Frm_Code *form = Frm_Code::instance();
    const QString page = GeneratePage(QStringLiteral("\r\n"));
    form->Txt_Code->SetText(page);
    const qint64 middle = page.indexOf(QStringLiteral("<A HREF"), page.size() / 2) + 3;
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        form->Txt_Code->SetSelStart(middle);
        QElapsedTimer t;
        t.start();
        form->Txt_Code_MouseDown(2, 0, 600, 600);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (form->Lvw_Attributes->count() == 0)
            std::fprintf(stderr, "the popup list stayed empty\n");
        form->Lvw_Attributes->hide();
        form->Pic_Shadow->hide();
    }
    std::printf("popup_open_ms %.2f\n", Median(times));
    Frm_Code::unload();
    return 0;
}
