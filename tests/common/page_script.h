#pragma once
// Runs a script in a page of the preview and waits for its answer.
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// The script's result; "<no answer>" when none came within timeoutMs.
inline QVariant RunPageScript(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return QStringLiteral("<no answer>");
    return result;
}
