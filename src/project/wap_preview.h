#pragma once
// The WAP preview: the page and the files it needs copied into a temporary
// folder, each WML deck's first card turned into a small XHTML page that the
// browser preview can show, its links to ".wml" files redirected to ".htm".
#include "project/file_collector.h"

// The text of a converted deck: the fixed header, "<body>", the first card's
// content and "</body></html>"; a text without "<card" comes back as it was,
// except that ".wml" in any case becomes ".htm" wherever a card was found.
QString ConvertWMLText(const QString &text);

// Empties folder, which must lie inside the private temporary folder
// (Folders::tempDir()), copies into it every collected file at or below the page's
// folder (sub-folders kept), converts the page and every ".wml" file to
// its ".htm" file, and writes beside every other copy a ".htm" file of the
// same base name with its text (converted where it holds a card), unless a
// converted or copied file has that name. Writes nothing outside folder, and
// inside it as in the private folder: folders 0700, every file new with mode
// 0600, nothing through a link. False, with error set, when
// the page's own ".htm" file could not be written.
bool CreateWAPPreview(const QList<CollectedFile> &files, const QString &currentFile, const QString &folder,
                      QString *error = nullptr);
