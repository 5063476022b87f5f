#include "checks/ui_check_windows.h"

#include "base/ui_neighbours.h"
#include "checks/frm_deletecomments.h"
#include "checks/frm_print.h"
#include "checks/frm_printpreview.h"
#include "checks/frm_speedcheck.h"
#include "checks/frm_spellingcheck.h"
#include "checks/frm_umlcorrection.h"

void InstallCheckTools()
{
    NeighbourHooks &n = Neighbours();
    n.show.insert(QStringLiteral("Frm_SpeedCheck"), [] { Frm_SpeedCheck::ShowModal(); });
    n.unload.insert(QStringLiteral("Frm_SpeedCheck"), [] { Frm_SpeedCheck::Unload(); });
    n.show.insert(QStringLiteral("Frm_UmlCorrection"), [] { Frm_UmlCorrection::ShowModal(); });
    n.unload.insert(QStringLiteral("Frm_UmlCorrection"), [] { Frm_UmlCorrection::Unload(); });
    n.show.insert(QStringLiteral("Frm_Print"), [] { Frm_Print::ShowModal(); });
    n.unload.insert(QStringLiteral("Frm_Print"), [] { Frm_Print::Unload(); });
    n.show.insert(QStringLiteral("Frm_PrintPreView"), [] { Frm_PrintPreView::ShowModal(); });
    n.unload.insert(QStringLiteral("Frm_PrintPreView"), [] { Frm_PrintPreView::Unload(); });
    n.show.insert(QStringLiteral("Frm_SpellingCheck"), [] { Frm_SpellingCheck::ShowWindow(); });
    n.unload.insert(QStringLiteral("Frm_SpellingCheck"), [] { Frm_SpellingCheck::Unload(); });
    n.show.insert(QStringLiteral("Frm_DeleteComments"), [] { Frm_DeleteComments::ShowWindow(); });
    n.unload.insert(QStringLiteral("Frm_DeleteComments"), [] { Frm_DeleteComments::Unload(); });
}
