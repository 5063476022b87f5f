#pragma once
// What the preview's test files share: a fake main window, a folder for
// the pages they show, and the way into the engine's view of the page.
#include "checks/frm_browser.h"
#include "common/fake_shell.h"
#include "common/test_files.h"
#include "platform/ui_browser_control.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

// A page load, a script's answer: on a loaded machine the engine can take long.
constexpr int LoadTimeout = 30000;

class PreviewFixture {
protected:
    FakeShell *shell = nullptr;
    QTemporaryDir dir;
    QMap<int, QString> statusPanels;

    // name in the test's folder, holding html.
    QString page(const QString &name, const QByteArray &html)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, html);
        return path;
    }
    BrowserControl *browser() { return Frm_Browser::instance()->Browser; }
    // The engine's view inside the control, for what only the engine can tell.
    QWebEngineView *view() { return browser()->findChild<QWebEngineView *>(); }
    // The script's result in the shown page; "<no answer>" when none came in time.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        view()->page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, LoadTimeout))
            return QStringLiteral("<no answer>");
        return result;
    }
};
