#include "editor/text_routines.h"

QString GetTitle(const QString &) { return {}; }
QString ChangeTagCase(const QString &code, const QString &, bool) { return code; }
QString RemoveHTMLComments(const QString &text) { return text; }
double CalculateText(const QString &, int) { return 0; }
