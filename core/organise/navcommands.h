// Commands of the grid navigator's pop-up menu that act on its entries.
#pragma once

#include "core/model/cellref.h"
#include "core/model/session.h"
#include "core/organise/gridedit.h"

#include <vector>

namespace tessary {

// "Classify Selected" / "Classify All" with class k (0: "Declassify"): every entry, from
// the last to the first, gets class k, or loses its class for k = 0; an entry for a whole
// category (row 0) does this to every note of the category. Entries tagged 0 and cells
// holding no note are passed over.
GridRefresh ClassifyNavigatorEntries(Session& session, const std::vector<CellRef>& entries, int k);

} // namespace tessary
