/*
 * Implements Shell for tests. It reports a fixed size and has no client area. Each action method
 * appends its name, and any arguments, to calls as formatted text, so tests can compare exact call
 * strings. SetBackgroundPicture returns backgroundResult, which a test can set to false to make
 * that call fail.
 */
#pragma once
// A main window stand-in for the shell dialog tests: records every call.
#include "shell/ui_shell.h"

#include <QStringList>
#include <QWidget>

class FakeShell : public Shell {
public:
    // Calls are kept in arrival order, and repeated calls appear once each.
    QStringList calls;
    bool backgroundResult = true;
    QWidget widget;

    QWidget *mainWidget() override { return &widget; }
    // No MDI client area is offered; callers receive nullptr.
    QMdiArea *clientArea() override { return nullptr; }
    // The width and height are fixed at 9600 by 7200 twips.
    double widthTwips() const override { return 9600; }
    double heightTwips() const override { return 7200; }
    void ActivateFunktions() override { calls << QStringLiteral("ActivateFunktions"); }
    void OpenFile(const QString &path, bool viewPage) override
    {
        // Recorded as "OpenFile(path,true)" or "OpenFile(path,false)", with no blank after the
        // comma.
        calls << QStringLiteral("OpenFile(%1,%2)").arg(path, viewPage ? "true" : "false");
    }
    void MenuFileOpen() override { calls << QStringLiteral("MenuFileOpen"); }
    void MenuFileSave() override { calls << QStringLiteral("MenuFileSave"); }
    void NewDocument(const QString &kind) override { calls << QStringLiteral("NewDocument(%1)").arg(kind); }
    void StartBrowser() override { calls << QStringLiteral("StartBrowser"); }
    // Not recorded, unlike the actions above.
    void ActualizeDockedWindows() override {}
    bool SetBackgroundPicture(const QString &path) override
    {
        calls << QStringLiteral("SetBackgroundPicture(%1)").arg(path);
        return backgroundResult;
    }
    void SetAssistantChecked(bool) override {}
    void CloseSplash() override {}
};
