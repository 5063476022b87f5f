/*
 * Reads styles.lst as sections: the first field of a section is its header, and later fields are
 * its entries until "<e-". StyleElements lists the headers, and StyleProperties gathers the
 * entries for one element. The StyleEntry functions split and rebuild a single "name:value" entry
 * at its first colon.
 */
#include "wizards/style_list.h"

#include "base/vocabulary.h"

namespace {
const QString EndMarker = QStringLiteral("<e-");

struct Section {
    QString header;
    QStringList entries;
};

// nullopt when the last section has no "<e-".
std::optional<QVector<Section>> sections(const QString &text)
{
    QVector<Section> found;
    bool open = false;
    for (const QString &field : SplitItems(text)) {
        if (!open) {
            found.append({field, {}});
            open = true;
        } else if (field == EndMarker) {
            open = false;
        } else {
            found.last().entries.append(field);
        }
    }
    // Text that ends inside a section gives nullopt; empty text gives an empty list.
    if (open)
        return std::nullopt;
    return found;
}
}

std::optional<QStringList> StyleElements(const QString &stylesListText)
{
    const auto all = sections(stylesListText);
    if (!all)
        return std::nullopt;
    QStringList names;
    for (const Section &s : *all)
        if (s.header != QLatin1String("default"))
            names.append(s.header);
    return names;
}

QStringList StyleProperties(const QString &stylesListText, const QString &element)
{
    QStringList entries;
    const auto all = sections(stylesListText);
    if (!all)
        return entries;
    // The entries keep file order. For "#main", the sections of "default", "#" and "#main"
    // contribute in the order they stand, and repeated sections of an element add up.
    for (const Section &s : *all)
        if (s.header == element || s.header == QLatin1String("default")
            || (s.header == QLatin1String("#") && element.startsWith(u'#')))
            entries += s.entries;
    return entries;
}

bool StyleEntryHasValue(const QString &entry) { return entry.contains(u':'); }

QString StyleEntryValue(const QString &entry)
{
    const qsizetype colon = entry.indexOf(u':');
    // The value is limited to 255 characters and taken after the first colon: "a:b:c" gives "b:c".
    return colon < 0 ? QString() : entry.mid(colon + 1, 255);
}

QString StyleEntryWithValue(const QString &entry, const QString &value)
{
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.left(colon + 1) + value;
}
