#include "platform/ui_browser_control.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt Gui's own: the context that every later OpenGL context shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

const char *const ModuleFileName = "kuvedit_webview.so";

BrowserControlFactory s_factory = nullptr;

QtMessageHandler s_previousHandler = nullptr;

// Qt says that the attribute belongs before the application; made here on
// purpose, that one line would only alarm whoever reads standard error.
void WithoutLateAttributeWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg
        && text == QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created."))
        return;
    s_previousHandler(type, context, text);
}

// The offscreen platform (the tests') makes no context without a display,
// and the engine draws there without one; on a display it would crash.
bool DrawsWithoutContext() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// The engine draws with OpenGL contexts that share with one global context.
// Qt would make it while it builds the application when asked for before,
// and so load the OpenGL driver (libGL, Mesa, LLVM: over 100 ms and some
// 50 MB) at every start, for a preview that most runs never open. It is
// made here, at the first preview, before the engine's module loads and
// looks for it.
bool MakeSharedContext(QString *cause)
{
    if (QOpenGLContext::globalShareContext())
        return true;
    // Kept for the whole run, as the engine's contexts share with it; it is
    // left to the end of the process, after the platform it was made on.
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create() && !DrawsWithoutContext()) {
        delete context;
        *cause = QStringLiteral("Es konnte kein OpenGL-Kontext für die Anzeige der Seite erzeugt werden.");
        return false;
    }
    qt_gl_set_global_share_context(context);
    s_previousHandler = qInstallMessageHandler(WithoutLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(s_previousHandler);
    return true;
}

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
    } else if (MakeSharedContext(&cause)) {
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
