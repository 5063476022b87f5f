#pragma once
// File routines shared by the project manager, the backup copy, the upload
// and the WAP preview. None of them shows a message.
#include <QString>

// Creates the folder path with every missing parent; says nothing when it
// cannot (the callers find out when they write into the folder).
void CreatePath(const QString &Path);
// At most three characters after the last "." of the whole path, case kept;
// the first three characters of the path when it holds no ".".
QString ReturnExtension(const QString &Path);
// A byte count as " 1.12 kB": a 32-bit float divided down to B, kB, MB or GB,
// two decimals with halves to the even neighbour, "." as decimal point;
// empty from 1024^4 bytes on.
QString FormatFileSize(double Bytes);
// The length of the file written as FormatFileSize writes it; empty when the
// file cannot be read.
QString GetFileSizeText(const QString &Path);

// Whether a link as written leaves the site: it has a scheme (letters, then
// ":", as "https:" or "mailto:"), starts with "//", or starts with "www.".
bool IsExternalLink(const QString &link);
// The local file a link of a page points to: the link joined to the page's
// folder (baseFolder ends with "/"; each leading "../" climbs one folder,
// a leading "/" stays below the page's folder), cut before "#" and cleaned of
// "." and ".." steps. Empty, after the message of GetAbsolutePath, when the
// link climbs above the top folder. A query ("?...") is dropped and "%20"
// read as a blank unless a file of the name as written exists.
QString ResolveLocalLink(const QString &link, const QString &baseFolder);

// A folder name typed by the author: one plain name, not empty, not "." or
// "..", without "/" or control characters.
bool IsPlainFolderName(const QString &name);
