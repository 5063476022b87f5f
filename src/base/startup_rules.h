#pragma once
// Small decisions of start-up, kept apart from the window so they can be
// checked without one.
#include <QString>

// The path named on the command line: the whole argument text is one path;
// surrounding double quotes are removed only when the text both starts and
// ends with one (a lone quote gives an empty path).
QString CommandLinePath(const QString &argumentText);

// The window state to start with from the stored "WindowState" text: 0 normal
// or 2 maximised. A rebuilt options file starts maximised; a stored 1 (a
// window closed while minimised) starts maximised rather than out of sight; a
// missing or unreadable value starts normal.
int StartWindowState(const QString &stored, int optionsRecreated);

// An option text as a Boolean: "True"/"False" in any case, or a number
// (0 false). ok is false for anything else (such as an empty text).
bool OptionToBool(const QString &value, bool *ok);
// An option text as a number; ok is false when it is not one.
double OptionToNumber(const QString &value, bool *ok);
