#pragma once
// Where a page names its own encoding, as a browser looks for it before it
// decodes the page: the encoding of the XML declaration at its start, and
// every <meta> with a charset (or an http-equiv Content-Type whose content
// names one) among the tags of the head and of the first kilobyte, with
// comments and the text of scripts and styles passed over. A declaration in
// the page's body (beyond the first kilobyte), in a comment or in a script is
// none. The preview asks whether a page declares anything; the editor which
// encoding a page of plain ASCII declares, and where to change it when a save
// changes the page's encoding.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace PageDeclaration {

// The name of an encoding as it stands in the page: at start, length long.
struct Label {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Label &) const = default;
};

// Every name of an encoding the page declares, in the order of the page; the
// first is the one a browser takes. Works on bytes, and on a text's Latin-1
// form (Latin1Form), whose positions are the text's own.
QList<Label> Labels(QByteArrayView page);

// A text as one byte a character, for Labels: characters beyond Latin-1 read
// as '?', which no declaration holds.
QByteArray Latin1Form(const QString &text);

// Whether a label (any case, blanks around it) names UTF-8.
bool NamesUtf8(QByteArrayView label);

// What makes a text declare UTF-8: each declaration that names another
// encoding, with the name it takes instead ("utf-8" where the old name was in
// lower case, else "UTF-8"), in the order of the text.
struct Change {
    Label label;
    QString name;
};
QList<Change> Utf8Changes(const QString &text);

// The text with every declaration that names an encoding other than UTF-8
// changed to UTF-8 (in lower case where the old name was), for a page that is
// saved in UTF-8 from now on. A text that declares nothing, or only UTF-8,
// comes back as it is.
QString DeclareUtf8(const QString &text);

} // namespace PageDeclaration
