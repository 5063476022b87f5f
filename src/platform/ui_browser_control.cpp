#include "platform/ui_browser_control.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const char *const ModuleFileName = "kuvedit_webview.so";

BrowserControlFactory s_factory = nullptr;

// The engine draws with OpenGL contexts that share with one the application
// makes at its start, and only when asked for before it exists. The engine
// asked for it itself while the program linked it; now every program that
// can show a preview (the editor, its tests) asks here, before main().
const bool s_sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace

QStringList BrowserModuleCandidates()
{
    const QString chosen = qEnvironmentVariable("KUV_WEBVIEW_MODULE");
    if (!chosen.isEmpty())
        return {chosen};
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(ModuleFileName);
    return {programDir.filePath(name),
            QDir::cleanPath(programDir.filePath(QStringLiteral(KUV_WEBVIEW_INSTALL_DIR) + u'/' + name))};
}

bool LoadBrowserModule(QString *error)
{
    if (s_factory)
        return true;
    const QStringList candidates = BrowserModuleCandidates();
    QString path;
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    QString cause;
    if (path.isEmpty()) {
        cause = QStringLiteral("Das Modul %1 wurde nicht gefunden.").arg(QDir::toNativeSeparators(candidates.join(QStringLiteral(", "))));
    } else {
        // Kept for the whole run: the engine is never unloaded.
        auto *library = new QLibrary(path, QCoreApplication::instance());
        // Every symbol now: a module that does not fit this program fails
        // here, with a cause, instead of at its first call.
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library->load()) {
            cause = library->errorString();
        } else if (auto factory = reinterpret_cast<BrowserControlFactory>(library->resolve(KUV_BROWSER_FACTORY_NAME))) {
            s_factory = factory;
            return true;
        } else {
            cause = QStringLiteral("%1 ist kein Vorschaumodul.").arg(QDir::toNativeSeparators(path));
        }
        delete library;
    }
    if (error)
        *error = cause;
    return false;
}

BrowserControl *CreateBrowserControl(QWidget *parent, QString *error)
{
    if (!LoadBrowserModule(error))
        return nullptr;
    return s_factory(parent);
}
