/*
 * Builds the enable table in one pass over the flags: each group of menu item names and toolbar
 * button keys is inserted with a single boolean derived from the inputs, so every name written
 * here gets an entry, true or false. Items that need the document window combine codeLoaded with
 * the narrower flag, so a stale undo, selection or JavaScript flag enables nothing once that
 * window is gone.
 */
#include "base/enabling.h"

#include <initializer_list>

namespace {
// Insert replaces an existing entry, so a name listed in two calls would keep the value of the
// later one.
void setAll(QMap<QString, bool> &map, std::initializer_list<const char *> names, bool on)
{
    for (const char *name : names)
        map.insert(QString::fromLatin1(name), on);
}
}

EnableTable ActivateFunktions(const EnableInputs &in)
{
    EnableTable t;
    auto &m = t.menuItems;
    auto &b = t.toolbarButtons;

    setAll(m, {"Menu_File_SaveBackUp", "Menu_File_ProjectBackUp", "Menu_File_UploadAssistant"}, in.pathKnown);

    setAll(m, {"Menu_View_Browser_Project"}, in.projectManagerLoaded);
    // The drop-down's Project entry follows the same flag as its menu item.
    t.dropDownEntries.insert(QStringLiteral("Project"), in.projectManagerLoaded);

    setAll(m, {"Menu_View_Navigation"}, in.browserLoaded);

    setAll(m, {"Menu_File_Close", "Menu_File_Save", "Menu_File_SaveAs", "Menu_File_Print", "Menu_View_Code",
               "Menu_View_Browser", "Menu_View_SyntaxPreView", "Menu_Tools_ProjectManager"},
           in.documentOpen);
    setAll(b, {"Code", "Browser", "SpeedCheck", "ProjectManager"}, in.documentOpen);
    // The Save button follows the Save item: with no document there is
    // nothing to save.
    setAll(b, {"SaveFile"}, in.documentOpen);

    // The menu item needs either flag, but its toolbar button above needs documentOpen alone.
    setAll(m, {"Menu_Tools_SpeedCheck"}, in.documentOpen || in.codeLoaded);
    // Maximize and minimize need at least one of the two windows; the SetH and SetV items need
    // both.
    setAll(m, {"Menu_Window_MaximizeAll", "Menu_Window_MinimizeAll"}, in.browserLoaded || in.codeLoaded);
    setAll(m, {"Menu_Window_SetH", "Menu_Window_SetV"}, in.browserLoaded && in.codeLoaded);

    setAll(m, {"Menu_File_Import", "Menu_Edit_Paste", "Menu_Edit_Search", "Menu_Edit_SelectAll",
               "Menu_View_Zoom", "Menu_View_ColorStandard", "Menu_View_ColorQLS", "Menu_View_TagTools",
               "Menu_View_Events", "Menu_View_Character", "Menu_View_CloseTools", "Menu_View_FormatSubClass",
               "Menu_View_ShowJavaScriptBar", "Menu_Debug_Start", "Menu_Tools_LCaseTags",
               "Menu_Tools_UCaseTags", "Menu_Tools_Uml", "Menu_Tools_DeleteComment", "Menu_Tools_MadCode",
               "Menu_Insert_Date", "Menu_Insert_Time", "Menu_Insert_Style_Main", "Menu_Insert_StyleTag",
               "Menu_Insert_Style", "Menu_Insert_Table", "Menu_Insert_Script", "Menu_Insert_FileName",
               "Menu_Insert_List", "Menu_Insert_CloseTag", "Menu_Insert_AutoWord", "Menu_Insert_MetaTags",
               "Menu_Insert_Frames"},
           in.codeLoaded);
    setAll(b, {"Paste", "Search", "Tagtools", "Color", "ColorQLS", "Event", "Characters", "Debug",
               "DeleteComments", "Uml", "Script", "StyleTag", "Style", "FileName", "List", "Table"},
           in.codeLoaded);

    // Undo needs the document window as well as a snapshot; while undo is false, Redo is off too,
    // whatever redoAvailable says.
    const bool undo = in.codeLoaded && in.undoAvailable;
    setAll(m, {"Menu_Edit_Undo"}, undo);
    setAll(b, {"Undo"}, undo);
    // Redo is on only while it has something to take back, so that its key
    // and button never seem to promise what it would not do.
    setAll(m, {"Menu_Edit_Redo"}, undo && in.redoAvailable);
    setAll(b, {"Redo"}, undo && in.redoAvailable);

    setAll(m, {"Menu_Insert_JavaScript"}, in.codeLoaded && in.javaScriptContext);

    const bool selected = in.codeLoaded && in.selection;
    setAll(m, {"Menu_Edit_Cut", "Menu_Edit_Copy", "Menu_Edit_Delete", "Menu_Edit_EditString",
               "Menu_Edit_ChangeDigitSystem", "Menu_Edit_CalculateText"},
           selected);
    // Cut and Copy buttons follow their menu items, so they are not left
    // enabled after the document window has closed.
    setAll(b, {"Cut", "Copy"}, selected);
    return t;
}

// The comparisons are exact and case-sensitive, so a lower-case "js" extension or document type
// does not match.
bool IsJavaScriptContext(bool showJavaScriptBar, const QString &extensionUpper, const QString &documentType)
{
    return showJavaScriptBar || extensionUpper == QLatin1String("JS") || documentType == QLatin1String("JS");
}
