/*
 * Parses the command-line argument and the option texts used at start-up. StartWindowState builds
 * on OptionToNumber, and OptionToBool accepts both the word and the number forms.
 */
#include "base/startup_rules.h"

#include <cmath>

QString CommandLinePath(const QString &argumentText)
{
    if (argumentText.startsWith(u'"') && argumentText.endsWith(u'"')) {
        // A lone quote both starts and ends with a quote; a pair of quotes alone gives an empty
        // path too.
        if (argumentText.size() < 2)
            return QString();
        return argumentText.mid(1, argumentText.size() - 2);
    }
    return argumentText;
}

double OptionToNumber(const QString &value, bool *ok)
{
    bool good = false;
    const double n = value.trimmed().toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(n);
    // An infinite result is still returned, but with ok false.
    return good ? n : 0.0;
}

bool OptionToBool(const QString &value, bool *ok)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        if (ok)
            *ok = true;
        return true;
    }
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        if (ok)
            *ok = true;
        return false;
    }
    bool good = false;
    const double n = OptionToNumber(v, &good);
    if (ok)
        *ok = good;
    // Any nonzero number is true: "-1" gives true, "0" gives false.
    return good && n != 0.0;
}

int StartWindowState(const QString &stored, int optionsRecreated)
{
    if (optionsRecreated != 0)
        return 2;
    bool ok = false;
    const double n = OptionToNumber(stored, &ok);
    if (!ok)
        return 0;
    // Whole numbers with halves to the even neighbour, as the file's writer meant.
    const long r = std::lrint(n);
    if (r == 1 || r == 2)
        return 2;
    return 0;
}
