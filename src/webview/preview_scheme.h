#pragma once
// The scheme through which the preview's pages get the files of the disk.
//
// Each folder that the author opens a page from is an origin of its own for
// the program's run: kuv-preview://<host>/<absolute path>, where the host is
// a random name that stands for the page's folder. The page reads, frames
// and stores (localStorage, sessionStorage) as a page of a web server of that
// folder would: everything in it and below it. What lies above it (reached
// through "../" or a file: address) is handed to the engine's own loading of
// local files, an origin the page does not share: it is shown, but a
// canvas that draws it is tainted, its style sheet's rules and its script's
// faults stay hidden, and a script reads none of it. Above the page's
// folder, hidden files and folders and the system's /proc, /sys, /dev and
// /etc are never served; a symbolic link counts by where it leads.
// Files are typed by their extension, as a browser types local files.
#include <QString>
#include <QUrl>

class QWebEngineUrlRequestInfo;
class QWebEngineUrlSchemeHandler;
class QObject;

namespace PreviewScheme {

constexpr char Name[] = "kuv-preview";

// Before the engine starts.
void Register();
// The handler to install on the pages' profile.
QWebEngineUrlSchemeHandler *CreateHandler(QObject *parent);

// The page's address in the scheme for a local file, under the origin of
// the file's own folder; query and anchor stay.
QUrl PageUrl(const QUrl &fileUrl);
// What the author sees of a page's address: the file: address with its
// query and anchor.
QUrl ShownUrl(const QUrl &url);
// Whether url is an address of the scheme.
bool IsPreviewUrl(const QUrl &url);
// A file: address that a page asks for, under that page's origin (page:
// the page's address), so that it is judged as the page's own "../" is.
QUrl AskedBy(const QUrl &fileUrl, const QUrl &page);
// Whether a page or frame may go to url of the scheme: its origin names a
// folder, and a file above that folder is one that may be shown.
bool MayNavigate(const QUrl &url);

// Where a request of a page goes: a page or frame of another folder is
// loaded under that folder's origin; a file: address under the asking
// page's origin, so that the scheme judges it; what the scheme has handed
// to the engine's loading of local files is read by no script.
void Route(QWebEngineUrlRequestInfo &info);

// The type a browser gives a local file by its name ("" when unknown).
QString TypeByExtension(const QString &fileName);

} // namespace PreviewScheme
