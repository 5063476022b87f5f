// Windows are reached by name: a name the main window calls that no part
// registers would make its command do nothing, so every one is checked.
#include "app/frm_main.h"
#include "base/ui_neighbours.h"
#include "app/ui_parts.h"

#include <QTest>

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void everyCalledWindowIsRegistered()
    {
        InstallParts();
        QStringList missing;
        for (const QString &name : Frm_Main::WindowNames())
            if (!Neighbours().show.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable("Not registered: " + missing.join(u' ')));
    }

    void everyClosedWindowIsRegistered()
    {
        InstallParts();
        QStringList missing;
        for (const char *name : {"Frm_Color", "Frm_DeBug", "Frm_InsertStyle", "Frm_QLS", "Frm_Search", "Frm_TagTools",
                                 "Frm_UmlCorrection", "Frm_Characters", "Frm_Events", "Frm_ProjectManager",
                                 "Frm_Browser", "Frm_Navigation"})
            if (!Neighbours().unload.contains(QString::fromLatin1(name)))
                missing << QString::fromLatin1(name);
        QVERIFY2(missing.isEmpty(), qPrintable("Not registered: " + missing.join(u' ')));
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
