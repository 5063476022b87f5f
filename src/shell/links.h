#pragma once
// The web and mail addresses the editor opens (home page, support folder,
// mail address, update check and download). They are settings in
// links.ini: the shipped copy in the data folder, overridden key by key by a
// copy in the user's configuration folder. Empty means "not set".
#include <QString>
#include <QUrl>

// Value of Key ("HomePage", "SupportFolder", "MailAddress", "UpdateCheck",
// "UpdateDownload"); empty when no file sets it.
QString LinkSetting(const QString &key);

// The address as a URL when it may be handed to the desktop: http, https,
// ftp, mailto or a local file. An invalid URL otherwise.
QUrl OpenableUrl(const QString &address);

// A page of the support folder ("webspace.htm"); empty when no folder is set.
QString SupportPage(const QString &page);
