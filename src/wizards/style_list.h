#pragma once
// styles.lst: sections of comma-separated fields, each a header (an element,
// "default" for every element, "#" for id selectors), its property entries
// ("name" or "name:value") and "<e-".
#include <QString>
#include <QStringList>
#include <optional>

// The section headers except "default", in file order; nullopt when the text
// ends inside a section.
std::optional<QStringList> StyleElements(const QString &stylesListText);
// The entries offered for element, in file order: those of "default", of "#"
// when element begins with "#", and of element's own sections.
QStringList StyleProperties(const QString &stylesListText, const QString &element);

// Parts of an entry: the name before the first ":", the value after it.
bool StyleEntryHasValue(const QString &entry);
QString StyleEntryValue(const QString &entry);
// The entry with its value replaced ("color:red" and "blue" give "color:blue").
QString StyleEntryWithValue(const QString &entry, const QString &value);
