/*
 * Builds the starting texts for new HTML, XHTML and WML documents. Each is a list of lines joined
 * with CR LF and carries ProductTitle in its generator meta tag. The three empty entries in each
 * list become three blank lines inside the body, or inside the WML paragraph.
 */
#include "base/templates.h"

#include <QStringList>

namespace {
// A separator only: no CR LF follows the last line, so a list of n lines yields n-1 line breaks.
QString joinLines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }
}

namespace Templates {

// Also written into the generator meta tag of every template, so changing it changes the text of
// new documents.
QString ProductTitle() { return QStringLiteral("KUV HTML Editor 3.0"); }

QString Html()
{
    // Fifteen lines: the three empty ones between <body> and </body> become blank lines, and the
    // text ends right after </html>.
    return joinLines({
        QStringLiteral("<!doctype html public \"-//w3c//dtd html 4.01 //en\">"),
        QStringLiteral("<html>"),
        QStringLiteral("\t<head>"),
        QStringLiteral("\t\t<title></title>"),
        QStringLiteral("\t\t<meta name=\"description\" content=\"\">"),
        QStringLiteral("\t\t<meta name=\"author\" content=\"\">"),
        QStringLiteral("\t\t<meta name=\"keywords\" content=\"\">"),
        QStringLiteral("\t\t<meta name=\"generator\" content=\"") + ProductTitle() + QStringLiteral("\">"),
        QStringLiteral("\t</head>"),
        QStringLiteral("\t<body>"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("\t</body>"),
        QStringLiteral("</html>"),
    });
}

QString Xhtml()
{
    // Same layout as Html, with the XHTML doctype, a namespace on the html element and self-closed
    // meta tags.
    return joinLines({
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                       "\"DTD/xhtml1-transitional.dtd\" />"),
        QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">"),
        QStringLiteral("\t<head>"),
        QStringLiteral("\t\t<title></title>"),
        QStringLiteral("\t\t<meta name=\"description\" content=\"\" />"),
        QStringLiteral("\t\t<meta name=\"author\" content=\"\" />"),
        QStringLiteral("\t\t<meta name=\"keywords\" content=\"\" />"),
        QStringLiteral("\t\t<meta name=\"generator\" content=\"") + ProductTitle() + QStringLiteral("\" />"),
        QStringLiteral("\t</head>"),
        QStringLiteral("\t<body>"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("\t</body>"),
        QStringLiteral("</html>"),
    });
}

QString Wml()
{
    // The appended CR LF makes this the one template that ends with a line break.
    return joinLines({
        QStringLiteral("<?xml version=\"1.0\"?>"),
        QStringLiteral("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                       "\"http://www.wapforum.org/DTD/wml_1.1.xml\">"),
        QStringLiteral("<wml>"),
        QStringLiteral("   <head>"),
        QStringLiteral("      <meta name=\"description\" content=\"\"/>"),
        QStringLiteral("      <meta name=\"author\" content=\"\"/>"),
        QStringLiteral("      <meta name=\"keywords\" content=\"\"/>"),
        QStringLiteral("      <meta name=\"generator\" content=\"") + ProductTitle() + QStringLiteral("\"/>"),
        QStringLiteral("   </head>"),
        QStringLiteral("   <card id=\"\" title=\"\">"),
        QStringLiteral("      <p>"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("      </p>"),
        QStringLiteral("   </card>"),
        QStringLiteral("</wml>"),
    }) + QStringLiteral("\r\n");
}

}
