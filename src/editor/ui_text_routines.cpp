#include "editor/ui_text_routines.h"

QString LCaseTags(const QString &code) { return code; }
QString UCaseTags(const QString &code) { return code; }
void SelectLinkInCode(const QString &) {}
void CloseTag(qint64) {}
void MadCode() {}
void DeleteHTMLComments() {}
void PrefixNumbers(const QString &) {}
