/*
 * Reads the vocabulary lists from the data folders and turns them into the joined strings and
 * arrays kept in G(). SplitQuotedItems is the one tokenizer: readItems decodes a file as CP1252
 * and passes it through SplitItems, which drops the quoted flags. Section loaders walk the items
 * from a start marker such as "<w-" to the end marker in kEnd; the search functions only test
 * whether a file is present and store that in G().
 */
#include "base/vocabulary.h"

#include "platform/folders.h"
#include "platform/textfile.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/options_validation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

const QString kEnd = QStringLiteral("<e-");

std::optional<QStringList> readItems(const QString &name)
{
    const auto text = TextFile::readCp1252(Folders::dataFile(name));
    if (!text)
        return std::nullopt;
    // No value at all, not an empty list, when the file cannot be read, so callers can tell a
    // missing file from an empty one.
    return SplitItems(*text);
}

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

QStringList SplitItems(const QString &text)
{
    QStringList items;
    for (const ListItem &item : SplitQuotedItems(text))
        items.append(item.text);
    return items;
}

QVector<ListItem> SplitQuotedItems(const QString &text)
{
    QVector<ListItem> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        const QChar c = text[i];
        if (isLineEnd(c)) {
            // An empty line, or the line end after a trailing comma: no item.
            ++i;
            continue;
        }
        if (c == u',') {
            items.append(ListItem{}); // nothing between two commas
            ++i;
            continue;
        }
        if (c == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            // An unclosed quote runs the item to the end of the text.
            const qsizetype stop = close < 0 ? n : close;
            items.append(ListItem{text.mid(i + 1, stop - i - 1), true});
            // Example: for "a,b" x,c with the first two parts in quotes, the item is a,b, the
            // trailing x is skipped and c follows.
            i = stop + 1;
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
        } else {
            qsizetype j = i;
            while (j < n && text[j] != u',' && !isLineEnd(text[j]))
                ++j;
            qsizetype end = j;
            // Trailing blanks are trimmed only from unquoted items; blanks inside an item are
            // kept.
            while (end > i && isBlank(text[end - 1]))
                --end;
            items.append(ListItem{text.mid(i, end - i), false});
            i = j;
        }
        if (i < n)
            ++i; // the comma or line end that closed the item
    }
    return items;
}

QString FatalVocabularyMessage(const QString &fileName)
{
    return QStringLiteral("Die Datei '") + fileName
           + QStringLiteral("' kann nicht gefunden werden oder enthält einen Fehler.");
}

bool LoadTagList()
{
    // Cleared first so a failed load leaves no earlier list behind.
    G().TagList.clear();
    const auto lines = TextFile::readLines(Folders::dataFile(QStringLiteral("taglist.lst")));
    if (!lines)
        return false;
    QString list;
    for (const QString &line : *lines)
        list += u'-' + line + QStringLiteral("-/") + line;
    G().TagList = list;
    return true;
}

bool LoadNoCloseTags()
{
    const auto items = readItems(QStringLiteral("attribute.lst"));
    if (!items)
        return false;
    const qsizetype n = items->size();
    for (qsizetype i = 0; i < n; ++i) {
        // Every section with this marker is read, and each one replaces NoCloseTagList, so the
        // last one wins.
        if (items->at(i) != QLatin1String("<n-noclosetags-"))
            continue;
        QString list;
        ++i;
        while (i < n && items->at(i) != kEnd) {
            list += u'ß' + items->at(i) + u'ß';
            ++i;
        }
        G().NoCloseTagList = list;
        if (i >= n)
            return false; // the file ends inside the section
    }
    return true;
}

bool LoadWordChangeList()
{
    G().WordChangeList.clear();
    const auto items = readItems(QStringLiteral("wordchange.lst"));
    if (!items)
        return false;
    QString list;
    const qsizetype n = items->size();
    for (qsizetype i = 0; i < n; ++i) {
        if (items->at(i) != QLatin1String("<w-"))
            continue;
        ++i;
        if (i >= n)
            return false; // the file ends directly after "<w-"
        if (items->at(i) == kEnd)
            continue; // an empty group adds nothing and must not swallow the next one
        // Example: the items <w-, a, b, c, <e- give "<wßaßbßcß<e- "; only the first word after the
        // marker carries the "<wß" prefix.
        list += QStringLiteral("<wß") + items->at(i) + u'ß';
        ++i;
        while (i < n && items->at(i) != kEnd) {
            list += items->at(i) + u'ß';
            ++i;
        }
        list += QStringLiteral("<e- ");
    }
    G().WordChangeList = list;
    return true;
}

void LoadEventList()
{
    auto &names = G().EventNames;
    names.fill(QString());
    const auto items = readItems(QStringLiteral("attribute.lst"));
    if (!items)
        return;
    // Only the first "<s-events-" section is read.
    const qsizetype start = items->indexOf(QStringLiteral("<s-events-"));
    if (start < 0)
        return;
    // Slot 0 holds the count as text and the names start at slot 1; with no names it stays "0".
    names[0] = QStringLiteral("0");
    int count = 0;
    for (qsizetype i = start + 1; i < items->size(); ++i) {
        if (items->at(i) == kEnd)
            break;
        if (count == 100)
            break; // the array holds 100 names
        ++count;
        // The count keeps the blank that the number-to-text form puts before it.
        names[0] = u' ' + QString::number(count);
        names[count] = items->at(i);
    }
}

bool LoadTips()
{
    auto &tips = G().Tips;
    tips.fill(QString());
    const auto lines = TextFile::readLines(Folders::dataFile(QStringLiteral("tips.lst")));
    // More than 100 lines are refused; otherwise tips 1 to n hold the lines and slot 0 their count
    // as text.
    if (!lines || lines->size() > 100)
        return false;
    for (qsizetype i = 0; i < lines->size(); ++i)
        tips[i + 1] = lines->at(i);
    tips[0] = QString::number(lines->size());
    return true;
}

bool SearchHelpFile()
{
    G().HelpFileFound = FileExists(Folders::dataFile(QStringLiteral("support/index.htm")));
    return G().HelpFileFound;
}

QString PluginProgramPath()
{
    const QString name = QString::fromLatin1(PluginFileName);
    const QString data = Folders::dataFile(name);
    // Without an application object there is no executable folder to fall back on, so the
    // data-folder path is returned even when that file is missing.
    if (FileExists(data) || !QCoreApplication::instance())
        return data;
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

bool SearchPlugin()
{
    G().PluginFound = FileExists(PluginProgramPath());
    return G().PluginFound;
}

bool SearchSkinFile()
{
    G().SkinFileFound = FileExists(OptionsValidation::SkinFilePath());
    return G().SkinFileFound;
}

bool UpdateLogExists()
{
    return FileExists(Folders::dataFile(QStringLiteral("update.log")));
}
