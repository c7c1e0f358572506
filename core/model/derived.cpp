#include "core/model/derived.h"

#include "core/model/history.h"
#include "core/model/plaintexts.h"

#include <algorithm>

namespace tessary {

namespace {

void ForgetCategory(TessaryDocument& doc, int c) {
    if (c < 1 || c > kMaxCategories) return;
    CategoryTextChanged(doc, c);
    if (!doc.CategoryNotes[c].empty()) doc.CategoryNotes[c][0].tag = 0;
}

} // namespace

void NoteChanged(Session& session, int c, int r) {
    if (UndoHistory* h = HistoryOf(session.doc)) h->ReportNote(c, r);
    if (session.plainTexts) session.plainTexts->ForgetNote(c, r);
    ForgetCategory(session.doc, c);
    session.observers.Notify([&](DocumentObserver& o) { o.NoteChanged(c, r); });
}

void NoteChangedKeepingTotal(Session& session, int c, int r) {
    if (UndoHistory* h = HistoryOf(session.doc)) h->ReportNote(c, r);
    if (session.plainTexts) session.plainTexts->ForgetNote(c, r);
    CategoryTextChanged(session.doc, c);
    session.observers.Notify([&](DocumentObserver& o) { o.NoteChanged(c, r); });
}

void CategoryChanged(Session& session, int c) {
    if (UndoHistory* h = HistoryOf(session.doc)) h->ReportCategory(c);
    if (session.plainTexts) session.plainTexts->ForgetCategory(c);
    ForgetCategory(session.doc, c);
    session.observers.Notify([&](DocumentObserver& o) { o.CategoryChanged(c); });
}

void CategoriesMoved(Session& session, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, kMaxCategories);
    if (UndoHistory* h = HistoryOf(session.doc)) h->ReportCategories(first, last);
    for (int c = first; c <= last; ++c) {
        // The plain texts are kept by place, so they do not move with their notes.
        if (session.plainTexts) session.plainTexts->ForgetCategory(c);
        session.observers.Notify([&](DocumentObserver& o) { o.CategoryChanged(c); });
    }
}

void DocumentReplaced(Session& session) {
    TessaryDocument& doc = session.doc;
    // No step can be put back into another document: whatever replaced it (a read, a
    // close, a read that failed halfway) leaves nothing to undo.
    if (UndoHistory* h = HistoryOf(doc); h && h->Recording()) h->Clear();
    if (session.plainTexts) session.plainTexts->Clear();
    for (int c = 1; c <= kMaxCategories; ++c)
        ForgetCategory(doc, c);
    doc.CountSumsMethod = -1;
    session.observers.Notify([](DocumentObserver& o) { o.DocumentReplaced(); });
}

} // namespace tessary
