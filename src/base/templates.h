#pragma once
// The texts that new documents start from. Lines are separated by CR LF;
// only the WML deck ends with a line break.
#include <QString>

namespace Templates {
// The product title, also the caption of the main window without a document.
QString ProductTitle();

QString Html();
QString Xhtml();
QString Wml();
}
