#pragma once
// The scheme through which the preview's pages get the files of the disk.
//
// Each folder that the author opens a page from is an origin of its own for
// the program's run: kuv-preview://<host>/<absolute path>, where the host is
// a random name that stands for the page's folder. The page reads, frames
// and stores (localStorage, sessionStorage) as a page of a web server of that
// folder would: everything in it and below it. Where the folder holds what
// is no page's business (the user's home folder, the root folder, a
// temporary folder that everybody shares) the page alone is its origin.
// What lies outside the origin (reached through "../" or a file: address)
// is handed to the engine's own loading of local files, an origin the page
// does not share: it is shown, but a canvas that draws it is tainted, its
// style sheet's rules and its script's faults stay hidden, and a script
// reads none of it. Hidden files and folders (below the page's folder or above
// it) and the system's /proc, /sys, /dev and /etc are never served; a
// symbolic link counts by where it leads. Every request is judged by these
// rules where it is served, whatever its address carries, on the file it
// opened (PreviewFiles); what the page reads is that file's bytes.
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
// the file's own folder (or of the page alone); query and anchor stay.
QUrl PageUrl(const QUrl &fileUrl);
// What the author sees of a page's address: the file: address with its
// query and anchor.
QUrl ShownUrl(const QUrl &url);
// Whether url is an address of the scheme.
bool IsPreviewUrl(const QUrl &url);
// A file: address that a page asks for, under that page's origin (page:
// the page's address), so that it is judged as the page's own "../" is.
QUrl AskedBy(const QUrl &fileUrl, const QUrl &page);
// Whether a page or frame may go to url of the scheme: its origin is one
// of the run, and the file is one that may be shown.
bool MayNavigate(const QUrl &url);

// Where a request of a page goes: a page or frame of another origin is
// loaded under that origin; a file: address of the asking page's origin
// through the scheme, so that the scheme judges it; any other file:
// address (the scheme's own hand-overs among them) is judged here and is
// read by no script.
void Route(QWebEngineUrlRequestInfo &info);

// The type a browser gives a local file by its name ("" when unknown).
QString TypeByExtension(const QString &fileName);

} // namespace PreviewScheme
