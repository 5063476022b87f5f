/*
 * Converts between seven characters and their named HTML entities in both directions, using one
 * shared table for both.
 */
#include "checks/umlauts.h"

#include <array>

namespace {
struct Entity {
    QChar character;
    QLatin1StringView entity;
};
const std::array<Entity, 7> kEntities{{
    {QChar(0xE4), QLatin1StringView("&auml;")},
    {QChar(0xF6), QLatin1StringView("&ouml;")},
    {QChar(0xFC), QLatin1StringView("&uuml;")},
    {QChar(0xC4), QLatin1StringView("&Auml;")},
    {QChar(0xD6), QLatin1StringView("&Ouml;")},
    {QChar(0xDC), QLatin1StringView("&Uuml;")},
    {QChar(0xDF), QLatin1StringView("&szlig;")},
}};
}

QString EncodeUmlauts(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        const Entity *hit = nullptr;
        // 0xC4 is the smallest character in the table, so any character below it skips the table
        // search.
        if (c.unicode() >= 0xC4)
            for (const Entity &e : kEntities)
                if (e.character == c) {
                    hit = &e;
                    break;
                }
        if (hit)
            out += hit->entity;
        else
            out += c;
    }
    return out;
}

QString DecodeUmlauts(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype copied = 0;
    qsizetype i = 0;
    // The search is case-sensitive, so "&AUML;" stays as it is.
    while ((i = text.indexOf(u'&', i)) >= 0) {
        const Entity *hit = nullptr;
        for (const Entity &e : kEntities)
            if (view.mid(i).startsWith(e.entity)) {
                hit = &e;
                break;
            }
        if (!hit) {
            // An "&" that starts no known entity stays in the text, because copying resumes from
            // the copied position. For example, "&amp;&auml;" becomes "&amp;ä".
            ++i;
            continue;
        }
        out += view.mid(copied, i - copied);
        out += hit->character;
        // The scan jumps past the replaced entity so none of its letters are looked at again.
        i += hit->entity.size();
        copied = i;
    }
    out += view.mid(copied);
    return out;
}
