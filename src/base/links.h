#pragma once
// The web and mail addresses the editor opens (home page, support folder,
// mail address, update check and download). They are settings in
// links.ini: the shipped copy in the data folder, overridden key by key by a
// copy in the user's configuration folder. Empty means "not set".
#include <QString>
#include <QStringList>
#include <QUrl>

// Value of Key ("HomePage", "SupportFolder", "MailAddress", "UpdateCheck",
// "UpdateDownload"); empty when no file sets it.
QString LinkSetting(const QString &key);

// The kinds of address (lower-case schemes) a caller lets out of the editor.
// "file" also admits an absolute path.
const QStringList &WebSchemes();          // http, https: the update check and its download
const QStringList &WebAndMailSchemes();   // http, https, mailto: the help and about windows
const QStringList &DesktopSchemes();      // http, https, ftp, mailto, file: the main window's web commands

// The address as a URL when its scheme is one of Allowed (and a web or ftp
// address names a server). An invalid URL otherwise.
QUrl OpenableUrl(const QUrl &url, const QStringList &allowed);
QUrl OpenableUrl(const QString &address, const QStringList &allowed,
                 QUrl::ParsingMode mode = QUrl::TolerantMode);

// A page of the support folder ("webspace.htm"); empty when no folder is set.
QString SupportPage(const QString &page);

// A mail link to Address (with or without "mailto:") with an optional
// subject and body, every blank and umlaut percent-encoded. Invalid when no
// address is given.
QUrl MailUrl(const QString &address, const QString &subject = QString(), const QString &body = QString());
