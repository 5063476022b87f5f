#pragma once
// The options as shipped show the checker panel and the project manager
// after an open, which check the page and search its links.
#include "checks/frm_debug.h"
#include "project/frm_projectmanager.h"

namespace bench {

// Both results are shown: no check and no link search left running.
inline bool ShippedResultsShown()
{
    const bool searching = Frm_ProjectManager::exists()
                           && (Frm_ProjectManager::instance()->searching() || !Frm_ProjectManager::SearchDone);
    const bool checking = Frm_DeBug::exists() && Frm_DeBug::instance()->CheckRunning();
    return !searching && !checking;
}

} // namespace bench
