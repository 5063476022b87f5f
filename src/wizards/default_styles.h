#pragma once
// The ready-made style sheets defstyle1.css to defstyle8.css in the data
// folder, and the import line that links a saved copy into a page's head.
#include "platform/fileerror.h"

#include <QString>

inline constexpr int DesignCount = 8;
// List text of design n (1..8).
QString DesignName(int n);
// Path of design n's file (a copy in the user's data folder wins).
QString DesignFilePath(int n);
// Path of design n's preview picture.
QString DesignPreviewPath(int n);

// Copies source to target, replacing target. Source and target being the
// same file is no error and changes nothing (a "remove, then copy" would
// lose the file). The target is written whole or not at all; why (when
// given) holds the system's reason for a failure. A symbolic link at the
// target that is not the author's own is not followed: nothing is written,
// and foreignLink (when given) names it.
bool CopyFileReplacing(const QString &source, const QString &target, FileError *why = nullptr,
                       QString *foreignLink = nullptr);

// Where and what to insert into a document to import a style sheet.
struct DesignLink {
    enum Result { Ok, NoHead, BrokenHead } result = Ok;
    qsizetype position = 0;     // offset in the text, right after the head start tag's ">"
    QString text;               // CR LF, two tabs, the style element
};
// relativeUrl is the sheet's path relative to the page ("/" separators); a
// '%' in it is written as "%25".
DesignLink FindDesignLink(const QString &documentText, const QString &relativeUrl);
