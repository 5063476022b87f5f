#include "platform/ui_plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace PlainText {

QString ToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Markup that holds the escaped text only, so nothing in it is fetched.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + LineBreaks(text).toHtmlEscaped()
         + QStringLiteral("</p>");
}

QLabel *Label(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString LineBreaks(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

}
