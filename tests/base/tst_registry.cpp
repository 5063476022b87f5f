// Windows and commands reached through the registry: an unknown window or
// command does nothing and says so, a window's refresh runs only while it is
// loaded, and a later registration replaces an earlier one.
#include "base/registry.h"

#include <QTest>

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init() { TheRegistry().Clear(); }

    void windows()
    {
        Registry &r = TheRegistry();
        QStringList calls;
        // Nothing registered: nothing happens, and the caller is told.
        QVERIFY(!r.ShowWindow(WindowId::Frm_DeBug));
        r.UnloadWindow(WindowId::Frm_DeBug);
        r.RefreshWindow(WindowId::Frm_DeBug);
        QVERIFY(!r.IsLoaded(WindowId::Frm_DeBug));

        bool loaded = false;
        r.RegisterWindow(WindowId::Frm_DeBug, {.show =
                                                   [&] {
                                                       calls << "show";
                                                       loaded = true;
                                                   },
                                               .unload =
                                                   [&] {
                                                       calls << "unload";
                                                       loaded = false;
                                                   },
                                               .isLoaded = [&] { return loaded; },
                                               .refresh = [&] { calls << "refresh"; }});
        r.RefreshWindow(WindowId::Frm_DeBug);   // not loaded: no refresh
        QVERIFY(r.ShowWindow(WindowId::Frm_DeBug));
        QVERIFY(r.IsLoaded(WindowId::Frm_DeBug));
        r.RefreshWindow(WindowId::Frm_DeBug);
        r.UnloadWindow(WindowId::Frm_DeBug);
        QVERIFY(!r.IsLoaded(WindowId::Frm_DeBug));
        QCOMPARE(calls, (QStringList{"show", "refresh", "unload"}));
        // Another window is untouched by all of it.
        QVERIFY(!r.IsRegistered(WindowId::Frm_Search));

        // A window without an is-loaded answer counts as never loaded.
        r.RegisterWindow(WindowId::Frm_Search, {.show = [] {}, .refresh = [&] { calls << "search"; }});
        r.RefreshWindow(WindowId::Frm_Search);
        QVERIFY(!r.IsLoaded(WindowId::Frm_Search));
        QCOMPARE(calls.size(), 3);
    }

    void commands()
    {
        Registry &r = TheRegistry();
        QStringList ran;
        QVERIFY(!r.RunCommand(QStringLiteral("Menu_Debug_Start")));
        r.SetCommand(QStringLiteral("Menu_Debug_Start"), [&] { ran << "first"; });
        r.SetCommand(QStringLiteral("Menu_Debug_Start"), [&] { ran << "second"; });
        QVERIFY(r.RunCommand(QStringLiteral("Menu_Debug_Start")));
        QCOMPARE(ran, QStringList{"second"});
        // An empty function takes the command away.
        r.SetCommand(QStringLiteral("Menu_Debug_Start"), {});
        QVERIFY(!r.HasCommand(QStringLiteral("Menu_Debug_Start")));
        QVERIFY(!r.RunCommand(QStringLiteral("Menu_Debug_Start")));
        QCOMPARE(ran.size(), 1);
    }

    // A command may take itself away or register windows while it runs.
    void commandChangesTheRegistryWhileRunning()
    {
        Registry &r = TheRegistry();
        int runs = 0;
        r.SetCommand(QStringLiteral("Menu_View_Zoom"), [&] {
            ++runs;
            TheRegistry().SetCommand(QStringLiteral("Menu_View_Zoom"), {});
            TheRegistry().RegisterWindow(WindowId::Frm_LineZoom, {.show = [&] { ++runs; }});
        });
        QVERIFY(r.RunCommand(QStringLiteral("Menu_View_Zoom")));
        QVERIFY(r.ShowWindow(WindowId::Frm_LineZoom));
        QCOMPARE(runs, 2);
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
