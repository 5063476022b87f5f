#pragma once
// The main window stand-in for tests and benchmarks: a real window with a
// client area for the docked and document windows, an outer size in twips
// that the test chooses, and a record of every call the windows make on it.
#include "platform/ui_twips.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>

class FakeShell : public Shell {
public:
    QMainWindow window;
    QMdiArea *area = new QMdiArea;   // owned by the window
    // Every call in order, as "Name" or "Name(arguments)".
    QStringList calls;
    // What SetBackgroundPicture answers.
    bool backgroundResult = true;
    // Outer size in twips; 0 follows the window's own size.
    double width = 12000, height = 9000;

    // The Open and Save commands are recorded instead of run while this fake
    // lives; the registry's requests to lay out the docked windows again and
    // to show a file in the preview are recorded as well.
    FakeShell()
        : m_savedOpen(TheRegistry().Command(QStringLiteral("Menu_File_Open"))),
          m_savedSave(TheRegistry().Command(QStringLiteral("Menu_File_Save")))
    {
        window.setCentralWidget(area);
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Open"), [this] { calls << QStringLiteral("MenuFileOpen"); });
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] { calls << QStringLiteral("MenuFileSave"); });
        // The window is the context: the connections go with the fake.
        QObject::connect(&TheRegistry(), &Registry::dockedLayoutNeeded, &window,
                         [this] { calls << QStringLiteral("ActualizeDockedWindows"); });
        QObject::connect(&TheRegistry(), &Registry::previewRequested, &window,
                         [this](const QString &path) { calls << QStringLiteral("ShowInPreview(%1)").arg(path); });
    }
    ~FakeShell() override
    {
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Open"), m_savedOpen);
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), m_savedSave);
    }
    FakeShell(const FakeShell &) = delete;
    FakeShell &operator=(const FakeShell &) = delete;

    // Shows the window at the given size in pixels.
    void showAt(int widthPixels, int heightPixels)
    {
        window.resize(widthPixels, heightPixels);
        window.show();
    }

    // The calls of one function, whatever their arguments.
    QStringList callsTo(const QString &name) const
    {
        QStringList found;
        for (const QString &call : calls)
            if (call == name || call.startsWith(name + u'('))
                found << call;
        return found;
    }
    int count(const QString &name) const { return int(callsTo(name).size()); }

    QWidget *mainWidget() override { return &window; }
    QMdiArea *clientArea() override { return area; }
    double widthTwips() const override { return width > 0 ? width : Twips::fromPixels(window.width()); }
    double heightTwips() const override { return height > 0 ? height : Twips::fromPixels(window.height()); }
    void ActivateFunktions() override { calls << QStringLiteral("ActivateFunktions"); }
    void StartBrowser() override { calls << QStringLiteral("StartBrowser"); }
    bool SetBackgroundPicture(const QString &path) override
    {
        calls << QStringLiteral("SetBackgroundPicture(%1)").arg(path);
        return backgroundResult;
    }
    void SetAssistantChecked(bool checked) override
    {
        calls << QStringLiteral("SetAssistantChecked(%1)").arg(checked ? "true" : "false");
    }
    void CloseSplash() override { calls << QStringLiteral("CloseSplash"); }
    void SetSplashText(const QString &text) override { calls << QStringLiteral("SetSplashText(%1)").arg(text); }

private:
    std::function<void()> m_savedOpen, m_savedSave;
};
