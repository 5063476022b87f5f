#pragma once
// Registers Frm_SpeedCheck, Frm_UmlCorrection, Frm_Print, Frm_PrintPreView,
// Frm_SpellingCheck and Frm_DeleteComments in the registry.
void InstallCheckTools();
