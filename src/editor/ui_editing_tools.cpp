/*
 * Installs the search, line zoom and key combination tools, in that order.
 */
#include "editor/ui_editing_tools.h"

#include "editor/frm_keycombo.h"
#include "editor/frm_linezoom.h"
#include "editor/frm_search.h"

void InstallEditingTools()
{
    InstallSearch();
    InstallLineZoom();
    InstallKeyCombo();
}
