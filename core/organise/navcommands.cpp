/*
 * Sets or clears the class of grid navigator entries, each a cell reference whose row 0 stands for
 * a whole category. Each note touched is recorded with WillChangeNote and reported with
 * NoteChanged. The returned GridRefresh lists the columns and cells acted on, and the document is
 * marked changed once, only when some entry acted.
 */
#include "core/organise/navcommands.h"

#include "core/model/derived.h"
#include "core/model/edits.h"
#include "core/model/history.h"
#include "core/model/options.h"

namespace tessary {

GridRefresh ClassifyNavigatorEntries(Session& session, const std::vector<CellRef>& entries, int k) {
    TessaryDocument& doc = session.doc;
    GridRefresh out;
    const auto classify = [&](int c, int r) {
        // Recorded even when the note keeps its class: it is reported as changed.
        WillChangeNote(doc, c, r);
        if (k == 0)
            ClearNoteClass(doc, c, r);
        else
            SetNoteClass(doc, c, r, k);
        NoteChanged(session, c, r);
    };
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it == 0) continue;
        const int c = CellCategory(*it), r = CellRow(*it);
        if (!doc.InUse(c)) continue;
        // A category entry counts as acted even when the category has no rows.
        if (r == 0) {
            for (int row = 1; row <= doc.RowCount(c); ++row)
                classify(c, row);
            out.columns.push_back(c);
        } else {
            if (!GridNoteExists(doc, c, r)) continue;
            classify(c, r);
            out.cells.push_back({c, r});
        }
        out.acted = true;
    }
    if (out.acted) {
        MarkDocumentChanged(session);
        out.refillGridBox = true;
    }
    return out;
}

} // namespace tessary
