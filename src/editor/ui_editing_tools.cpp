#include "editor/ui_editing_tools.h"

#include "editor/frm_keycombo.h"
#include "editor/frm_linezoom.h"
#include "editor/frm_search.h"
#include "editor/ui_text_routines.h"
#include "editor/ui_documents.h"

void InstallEditingTools()
{
    InstallSearch();
    InstallLineZoom();
    InstallKeyCombo();
    DocServices().LCaseTags = [](const QString &code) { return LCaseTags(code); };
}
