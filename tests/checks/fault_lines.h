#pragma once
// Fault lines as one text each, so that a failed comparison shows every field.
#include "checks/css_checker.h"

#include <QMetaType>
#include <QStringList>

Q_DECLARE_METATYPE(QList<FaultLine>)

inline QString Describe(const QList<FaultLine> &lines)
{
    QStringList out;
    for (const FaultLine &l : lines)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.Icon, l.Text, l.Tag).arg(l.Position);
    return out.join(u'\n');
}
