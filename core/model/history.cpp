/*
 * Keeps the undo and redo history. The Will functions run before a change and capture what it will
 * overwrite as HistoryRecords in the open step; UndoHistory nests Begin and End calls (through
 * HistoryStep), seals finished steps onto the undo list and trims by bytes and step count. Undo
 * and redo take a step and Replay it: PutBack applies each record and returns its inverse, which
 * goes into the opposite list. Cover and the Report functions track what the open step recorded
 * and clear the history when an uncovered change is reported. Records made while tidying are put
 * back before the next undo or redo.
 */
#include "core/model/history.h"

#include "core/model/broadcasters.h"
#include "core/model/derived.h"
#include "core/model/edits.h"
#include "core/model/options.h"
#include "core/model/session.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <type_traits>
#include <utility>

namespace tessary {

namespace {

using Kind = HistoryRecord::Kind;

std::size_t StringBytes(const std::string& s) {
    // An estimate for trimming: a capacity up to 15 is taken to live inside the string object, and
    // a larger one adds its whole capacity.
    return sizeof(std::string) + (s.capacity() > 15 ? s.capacity() : 0);
}

HistoryRecord MakeRecord(Kind kind, int c, int r = 0) {
    HistoryRecord rec;
    rec.kind = kind;
    rec.c = c;
    rec.r = r;
    return rec;
}

bool ValidCategory(int c) {
    return c >= 1 && c <= kMaxCategories;
}

// Option lines as long as the entries, so that rows of both move together.
void MatchOptionLines(TessaryDocument& doc, int c) {
    const auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    auto& options = doc.OptionLines[static_cast<std::size_t>(c)];
    // The list only grows, and never for an empty category, which has no rows to match.
    if (!notes.empty() && options.size() < notes.size()) options.resize(notes.size());
}

bool CellExists(const TessaryDocument& doc, int c, int r) {
    return ValidCategory(c) && r >= 0 &&
           static_cast<std::size_t>(r) < doc.CategoryNotes[static_cast<std::size_t>(c)].size();
}

// Puts one record back; returns the record that undoes that, or nothing when the
// document no longer has the shape the record needs.
std::optional<HistoryRecord> PutBack(TessaryDocument& doc, HistoryRecord rec) {
    // Header records carry category 0; every other kind needs a valid category.
    if (rec.kind != Kind::Header && !ValidCategory(rec.c)) return std::nullopt;
    const auto c = static_cast<std::size_t>(rec.c);
    auto& notes = doc.CategoryNotes[c];
    auto& options = doc.OptionLines[c];
    switch (rec.kind) {
    case Kind::Note: {
        // The stored entry and option line change places with the current ones, so the returned
        // record holds what undo overwrote and a redo swaps them back.
        if (!CellExists(doc, rec.c, rec.r) || rec.notes.size() != 1 || rec.options.size() != 1)
            return std::nullopt;
        EnsureOptionLine(doc, rec.c, rec.r);
        std::swap(notes[static_cast<std::size_t>(rec.r)], rec.notes[0]);
        std::swap(options[static_cast<std::size_t>(rec.r)], rec.options[0]);
        // A blanked note keeps its old buffer: the record holds only what it needs.
        rec.notes[0].text.shrink_to_fit();
        rec.options[0].shrink_to_fit();
        return rec;
    }
    case Kind::Insert: {
        // The inverse of an insert: the count entries from row r move out into an Erase record for
        // redo. The check r >= 1 keeps the name row from being removed.
        MatchOptionLines(doc, rec.c);
        if (rec.r < 1 || rec.count < 0 ||
            static_cast<std::size_t>(rec.r) + static_cast<std::size_t>(rec.count) > notes.size())
            return std::nullopt;
        const auto from = notes.begin() + rec.r, to = from + rec.count;
        HistoryRecord back = MakeRecord(Kind::Erase, rec.c, rec.r);
        back.notes.assign(std::make_move_iterator(from), std::make_move_iterator(to));
        notes.erase(from, to);
        const auto ofrom = options.begin() + rec.r, oto = ofrom + rec.count;
        back.options.assign(std::make_move_iterator(ofrom), std::make_move_iterator(oto));
        options.erase(ofrom, oto);
        return back;
    }
    case Kind::Erase: {
        MatchOptionLines(doc, rec.c);
        // The inverse of an erase: the held entries go back in at row r, which may equal the size
        // and then appends. The returned Insert holds only the position and the count.
        if (rec.r < 1 || static_cast<std::size_t>(rec.r) > notes.size() ||
            rec.options.size() != rec.notes.size())
            return std::nullopt;
        HistoryRecord back = MakeRecord(Kind::Insert, rec.c, rec.r);
        back.count = static_cast<int>(rec.notes.size());
        notes.insert(notes.begin() + rec.r, std::make_move_iterator(rec.notes.begin()),
                     std::make_move_iterator(rec.notes.end()));
        options.insert(options.begin() + rec.r, std::make_move_iterator(rec.options.begin()),
                       std::make_move_iterator(rec.options.end()));
        return back;
    }
    case Kind::Rotate: {
        MatchOptionLines(doc, rec.c);
        // A newFirst equal to r or to last + 1 is a rotation by nothing and is accepted.
        if (rec.r < 0 || rec.newFirst < rec.r || rec.newFirst > rec.last + 1 ||
            !CellExists(doc, rec.c, rec.last))
            return std::nullopt;
        // The entry that came first stands (last + 1 - newFirst) further down: rotating
        // it back to the front undoes the rotation, and is the record of that.
        rec.newFirst = rec.r + (rec.last + 1 - rec.newFirst);
        // For example, first 2, newFirst 4 and last 6 had turned a b c d e into c d e a b. Entry a
        // now stands at 5, so rotating with 5 gives a b c d e again, and the record keeps 5, from
        // which a redo works out 4 once more.
        std::rotate(notes.begin() + rec.r, notes.begin() + rec.newFirst,
                    notes.begin() + rec.last + 1);
        std::rotate(options.begin() + rec.r, options.begin() + rec.newFirst,
                    options.begin() + rec.last + 1);
        return rec;
    }
    case Kind::Swap: {
        // A swap is its own inverse, so the record comes back unchanged.
        if (!CellExists(doc, rec.c, rec.r) || !CellExists(doc, rec.c2, rec.r2)) return std::nullopt;
        EnsureOptionLine(doc, rec.c, rec.r);
        EnsureOptionLine(doc, rec.c2, rec.r2);
        std::swap(
            doc.CategoryNotes[c][static_cast<std::size_t>(rec.r)],
            doc.CategoryNotes[static_cast<std::size_t>(rec.c2)][static_cast<std::size_t>(rec.r2)]);
        std::swap(
            doc.OptionLines[c][static_cast<std::size_t>(rec.r)],
            doc.OptionLines[static_cast<std::size_t>(rec.c2)][static_cast<std::size_t>(rec.r2)]);
        return rec;
    }
    case Kind::Tail: {
        // The stored tail from row r replaces the current one, which goes into the record, so one
        // record kind serves both undo and redo. Row r may equal the size.
        if (rec.r < 0 || static_cast<std::size_t>(rec.r) > notes.size()) return std::nullopt;
        const auto from = static_cast<std::size_t>(rec.r);
        // Option lines are padded to row r so that the tail starts at the same row in both lists.
        if (options.size() < from) options.resize(from);
        std::vector<Entry> noteTail(std::make_move_iterator(notes.begin() + rec.r),
                                    std::make_move_iterator(notes.end()));
        notes.resize(from);
        notes.insert(notes.end(), std::make_move_iterator(rec.notes.begin()),
                     std::make_move_iterator(rec.notes.end()));
        StringList optionTail(std::make_move_iterator(options.begin() + rec.r),
                              std::make_move_iterator(options.end()));
        options.resize(from);
        options.insert(options.end(), std::make_move_iterator(rec.options.begin()),
                       std::make_move_iterator(rec.options.end()));
        rec.notes = std::move(noteTail);
        rec.options = std::move(optionTail);
        return rec;
    }
    case Kind::Categories: {
        // Uses the same rotation arithmetic as Kind::Rotate, on whole categories. The counts
        // rotate with them, so each category keeps its cached sums.
        if (rec.newFirst <= rec.r || rec.newFirst > rec.last || rec.last > kMaxCategories)
            return std::nullopt;
        rec.newFirst = rec.r + (rec.last + 1 - rec.newFirst);
        std::rotate(doc.CategoryNotes.begin() + rec.r, doc.CategoryNotes.begin() + rec.newFirst,
                    doc.CategoryNotes.begin() + rec.last + 1);
        std::rotate(doc.OptionLines.begin() + rec.r, doc.OptionLines.begin() + rec.newFirst,
                    doc.OptionLines.begin() + rec.last + 1);
        std::rotate(doc.CountSums.begin() + rec.r, doc.CountSums.begin() + rec.newFirst,
                    doc.CountSums.begin() + rec.last + 1);
        return rec;
    }
    case Kind::Category:
        // The whole lists change places with no shape check, so this kind never fails.
        notes.swap(rec.notes);
        options.swap(rec.options);
        return rec;
    case Kind::Header: {
        if (!rec.header) return std::nullopt;
        doc.RowLabels.swap(rec.header->rowLabels);
        const HeaderSettings now = HeaderSettingsOf(doc);
        SetHeaderSettings(doc, rec.header->settings);
        rec.header->settings = now;
        return rec;
    }
    }
    return std::nullopt;
}

// Puts a step back and tells everything derived; returns the step that undoes it.
UndoHistory::Step Replay(Session& session, UndoHistory& history, UndoHistory::Step step) {
    TessaryDocument& doc = session.doc;
    UndoHistory::Step back;
    back.name = step.name;
    // The back step runs the other way, so its before and after cells trade places.
    back.before = step.after;
    back.after = step.before;
    back.records.reserve(step.records.size());
    std::vector<int> categories;
    // Whether a broadcaster may have come, gone or moved: notes moved, or an option line
    // that held one changed.
    bool broadcasters = false;
    auto broadcasting = [](const HistoryRecord& rec) {
        return !rec.options.empty() && rec.options[0].find(tags::Broadcaster) != std::string::npos;
    };
    {
        const bool was = history.SetPaused(true);
        // Records are put back newest first and their inverses are collected in that order, so
        // replaying the back step applies them oldest first, as the original changes ran.
        for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) {
            // Any record other than a note change moves or replaces rows, so it may move a
            // broadcaster.
            const bool wasBroadcasting = it->kind != Kind::Note || broadcasting(*it);
            std::optional<HistoryRecord> inverse = PutBack(doc, std::move(*it));
            // A record the document no longer fits is dropped, and the back step gets no inverse
            // for it.
            if (!inverse) continue;
            broadcasters = broadcasters || wasBroadcasting || broadcasting(*inverse);
            if (inverse->kind == Kind::Note) {
                NoteChanged(session, inverse->c, inverse->r);
            } else if (inverse->kind == Kind::Categories) {
                for (int moved = inverse->r; moved <= inverse->last; ++moved)
                    categories.push_back(moved);
            } else if (inverse->kind != Kind::Header) { // the header shows with the grid
                categories.push_back(inverse->c);
                if (inverse->kind == Kind::Swap && inverse->c2 != inverse->c)
                    categories.push_back(inverse->c2);
            }
            back.bytes += inverse->Bytes();
            back.records.push_back(std::move(*inverse));
        }
        // A category named by several records is refreshed only once.
        std::sort(categories.begin(), categories.end());
        categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
        for (int c : categories)
            CategoryChanged(session, c);

        ViewState& view = session.view;
        int rows = view.GridRowCount;
        for (int c : categories) {
            rows = std::max(rows, static_cast<int>(doc.CategoryNotes[c].size()));
            // Only a category in use needs a column: undoing an insert of a category moves
            // the empty slot far to the right.
            if (doc.InUse(c))
                view.GridColCount =
                    std::min(std::max(view.GridColCount, c + 1), kMaxCategories + 1);
        }
        view.GridRowCount = rows;
        // The cursor and the editor go to the cell the step started from; for a redo step, that is
        // where the original change ended.
        if (step.before) {
            view.CurrentCol = step.before->category;
            view.CurrentRow = step.before->row;
            view.EditorCell = *step.before;
        }
        // The broadcasters are listed afresh when they may have changed (a look at every
        // option line: not for a step that changed only notes that do not broadcast).
        if (broadcasters) RebuildBroadcasterList(session);
        history.SetPaused(was);
    }
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    // Even back at the saved state the document counts as changed: a save settles it.
    MarkDocumentChanged(session);
    return back;
}

} // namespace

std::size_t HistoryRecord::Bytes() const {
    std::size_t n = sizeof(HistoryRecord);
    // Each note counts as an Entry plus its text's heap buffer, since sizeof(Entry) already
    // includes the string object; class names inside HeaderPart are counted the same way.
    for (const Entry& e : notes)
        n += sizeof(Entry) + StringBytes(e.text) - sizeof(std::string);
    for (const std::string& s : options)
        n += StringBytes(s);
    if (header) {
        n += sizeof(HeaderPart);
        for (const std::string& s : header->rowLabels)
            n += StringBytes(s);
        for (const std::string& s : header->settings.classNames)
            n += StringBytes(s) - sizeof(std::string);
    }
    return n;
}

// ---------------------------------------------------------------- the history

void UndoHistory::Begin(const std::string& name, std::optional<Cell> current, bool separate) {
    // An outer step that has recorded nothing yet is set aside with its depth, so a separate inner
    // command gets a step of its own; End brings the outer step back.
    if (separate && depth_ > 0 && open_ && open_->records.empty()) {
        aside_.emplace_back(std::move(*open_), depth_);
        open_.reset();
        depth_ = 0;
    }
    // A nested Begin only deepens the count, and the outer step keeps its name and start cell.
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    // A step left open at depth 0, such as one that Record opened without a Begin, is sealed
    // first, and the last step's coverage is forgotten.
    Seal();
    ForgetCover();
    depth_ = 1;
    open_ = Step{};
    open_->name = name;
    open_->before = current;
}

void UndoHistory::End(std::optional<Cell> current) {
    if (depth_ == 0) return;
    // Only the outermost End stores the end cell and seals the step.
    if (--depth_ > 0) return;
    if (open_) open_->after = current;
    Seal();
    if (!aside_.empty()) {
        open_ = std::move(aside_.back().first);
        depth_ = aside_.back().second;
        aside_.pop_back();
    }
}

void UndoHistory::Seal() {
    if (depth_ > 0 || !open_) return;
    Step step = std::move(*open_);
    open_.reset();
    ForgetCover();
    // A step with no records leaves the undo and redo lists untouched.
    if (step.records.empty()) return;
    redo_.clear();
    Push(std::move(step));
    // A new change ends what could be redone.
    bytes_ = 0;
    // bytes_ is recounted from the undo steps alone, now that the redo steps are gone.
    for (const Step& s : undo_)
        bytes_ += s.bytes;
    Trim();
}

void UndoHistory::Record(HistoryRecord record, bool incidental) {
    // Changes made while a step is being replayed are never recorded.
    if (replaying_) return;
    // Coverage counts for tidied records too, so a save's own changes pass the reports.
    Cover(record);
    if (tidying_) {
        tidy_.push_back(std::move(record));
        return;
    }
    // Without a Begin, a non-incidental record opens a step named "Change" at depth 0, which the
    // next Begin, undo or redo seals; an incidental record is dropped.
    if (!open_) {
        if (incidental) return;
        open_ = Step{};
        open_->name = "Change";
    }
    // What a save tidied came first.
    for (HistoryRecord& tidied : tidy_) {
        open_->bytes += tidied.Bytes();
        open_->records.push_back(std::move(tidied));
    }
    tidy_.clear();
    open_->bytes += record.Bytes();
    open_->records.push_back(std::move(record));
}

bool UndoHistory::LastRecordIsNote(int c, int r) const {
    // A change to a note a save tidied is a change of its own: what the save kept of it
    // is put back only with the save's tidying.
    if (!tidying_ && !tidy_.empty()) return false;
    const std::vector<HistoryRecord>* list = tidying_ ? &tidy_ : open_ ? &open_->records : nullptr;
    if (!list || list->empty()) return false;
    const HistoryRecord& last = list->back();
    // Lets WillChangeNote skip repeated records of one note, since the first record already holds
    // the state undo must restore.
    return last.kind == Kind::Note && last.c == c && last.r == r;
}

std::optional<UndoHistory::Step> UndoHistory::TakeTidied() {
    if (tidy_.empty()) return std::nullopt;
    Step step;
    step.records = std::move(tidy_);
    tidy_.clear();
    return step;
}

std::string UndoHistory::UndoName() const {
    // An open step with records is what the next undo takes, because TakeUndo seals it first.
    if (OpenHasRecords()) return open_->name;
    return undo_.empty() ? std::string() : undo_.back().name;
}

std::string UndoHistory::RedoName() const {
    return redo_.empty() ? std::string() : redo_.back().name;
}

std::optional<UndoHistory::Step> UndoHistory::TakeUndo() {
    // Seals any open step at depth 0, so it is undone like a finished one.
    Seal();
    if (undo_.empty()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // The min keeps the unsigned total from wrapping below zero.
    bytes_ -= std::min(bytes_, step.bytes);
    return step;
}

std::optional<UndoHistory::Step> UndoHistory::TakeRedo() {
    Seal();
    if (redo_.empty()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    bytes_ -= std::min(bytes_, step.bytes);
    return step;
}

void UndoHistory::PushRedo(Step step) {
    bytes_ += step.bytes;
    redo_.push_back(std::move(step));
    // After an undo, trimming drops the furthest redo steps before the oldest undo steps.
    Trim(true);
}

void UndoHistory::PushUndoKeepingRedo(Step step) {
    // Unlike Seal, this keeps the remaining redo steps.
    Push(std::move(step));
    Trim();
}

void UndoHistory::Push(Step step) {
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
}

void UndoHistory::Trim(bool redoFirst) {
    // The steps furthest from now go: the oldest undo steps, or the furthest redo steps
    // after an undo. The newest undo step and the next redo step stay.
    auto over = [this] { return bytes_ > maxBytes_ || undo_.size() + redo_.size() > maxSteps_; };
    auto dropUndo = [this, &over] {
        // At least one undo step and one redo step remain, even when the limits are still
        // exceeded.
        while (undo_.size() > 1 && over()) {
            bytes_ -= std::min(bytes_, undo_.front().bytes);
            undo_.pop_front();
        }
    };
    auto dropRedo = [this, &over] {
        while (redo_.size() > 1 && over()) {
            bytes_ -= std::min(bytes_, redo_.front().bytes);
            // redo_.front() is the furthest redo step, because the next one to redo is at the
            // back.
            redo_.erase(redo_.begin());
        }
    };
    if (redoFirst) {
        dropRedo();
        dropUndo();
    } else {
        dropUndo();
        dropRedo();
    }
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    tidy_.clear();
    // Set-aside and open steps stay with no records, so the pending End calls still match; only a
    // step outside any Begin is dropped.
    for (auto& aside : aside_)
        aside.first.records.clear();
    if (open_) open_->records.clear();
    if (depth_ == 0) open_.reset();
    bytes_ = 0;
    ForgetCover();
}

// ---------------------------------------------------------------- the safety net

namespace {

std::uint64_t NoteKey(int c, int r) {
    // The category goes in the high 32 bits and the row in the low 32, giving one key per cell.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32) |
           static_cast<std::uint32_t>(r);
}

} // namespace

void UndoHistory::Cover(const HistoryRecord& rec) {
    auto from = [this](int c, int r) {
        auto [it, added] = coveredFrom_.emplace(c, r);
        // Only the smallest row per category is kept, and every row from it down counts as
        // covered.
        if (!added) it->second = std::min(it->second, r);
        touched_.insert(c);
    };
    switch (rec.kind) {
    case Kind::Note:
        coveredNotes_.insert(NoteKey(rec.c, rec.r));
        touched_.insert(rec.c);
        break;
    case Kind::Swap:
        coveredNotes_.insert(NoteKey(rec.c, rec.r));
        coveredNotes_.insert(NoteKey(rec.c2, rec.r2));
        touched_.insert(rec.c);
        touched_.insert(rec.c2);
        break;
    // Rows below an insert, an erase or a rotation move with it.
    case Kind::Insert:
    case Kind::Erase:
    case Kind::Rotate:
    case Kind::Tail:
        from(rec.c, rec.r);
        break;
    case Kind::Category:
        from(rec.c, 0);
        break;
    case Kind::Categories:
        for (int c = rec.r; c <= rec.last; ++c)
            from(c, 0);
        break;
    case Kind::Header:
        // A header change covers no note or category.
        break;
    }
}

void UndoHistory::ForgetCover() {
    // A set that grew large (a command over the whole document) is let go rather than
    // cleared: clearing costs its bucket count, at every step after.
    auto forget = [](auto& set) {
        if (set.bucket_count() > 4096)
            set = std::remove_reference_t<decltype(set)>();
        else
            set.clear();
    };
    forget(coveredNotes_);
    forget(coveredFrom_);
    forget(touched_);
    forget(letGo_);
}

bool UndoHistory::CoversNote(int c, int r) const {
    // A note is covered when it was recorded by itself, or when it lies at or below the covered
    // starting row of its category.
    if (coveredNotes_.count(NoteKey(c, r)) != 0) return true;
    const auto it = coveredFrom_.find(c);
    return it != coveredFrom_.end() && r >= it->second;
}

void UndoHistory::Unsafe() {
    // unrecorded_ counts how often the history was cleared this way.
    ++unrecorded_;
#ifndef NDEBUG
    std::fprintf(stderr, "tessary: a change was made without an undo record; history cleared\n");
#endif
    // Older steps would put notes back by positions the change may have moved: none is
    // kept. What the open step recorded after this change stays good.
    Clear();
}

void UndoHistory::Leave(int c, int r) {
    // Marks a note as deliberately unchanged, so a report of it passes.
    coveredNotes_.insert(NoteKey(c, r));
    touched_.insert(c);
}

void UndoHistory::LetGo(int c, int r) {
    // A one-time pass: the next report of this note removes it.
    letGo_.insert(NoteKey(c, r));
}

void UndoHistory::ReportNote(int c, int r) {
    if (replaying_ || CoversNote(c, r)) return;
    // A let-go note passes one report only.
    if (letGo_.erase(NoteKey(c, r)) != 0) return;
    Unsafe();
}

void UndoHistory::ReportCategory(int c) {
    // A category passes when any record of the step touched it, whatever the row.
    if (replaying_ || touched_.count(c) != 0) return;
    Unsafe();
}

void UndoHistory::ReportCategories(int first, int last) {
    if (replaying_) return;
    // The first untouched category in the range clears the history.
    for (int c = first; c <= last; ++c)
        if (touched_.count(c) == 0) {
            Unsafe();
            return;
        }
}

// ---------------------------------------------------------------- the document's

UndoHistory& EnableHistory(TessaryDocument& doc) {
    // Created on first use; a document without one records nothing.
    if (!doc.Undo.history) doc.Undo.history = std::make_shared<UndoHistory>();
    return *doc.Undo.history;
}

UndoHistory* HistoryOf(TessaryDocument& doc) {
    return doc.Undo.history.get();
}

void ClearHistory(TessaryDocument& doc) {
    if (UndoHistory* h = HistoryOf(doc)) h->Clear();
}

namespace {

UndoHistory* Recorder(TessaryDocument& doc) {
    UndoHistory* h = doc.Undo.history.get();
    // Null while the history is not recording, which turns every Will function below into a no-op.
    return h && h->Recording() ? h : nullptr;
}

} // namespace

void WillChangeNote(TessaryDocument& doc, int c, int r, bool incidental) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c) || r < 0) return;
    if (!CellExists(doc, c, r)) {
        // An option line kept beyond the last entry: the lines from there on are recorded.
        const auto entries = doc.CategoryNotes[static_cast<std::size_t>(c)].size();
        if (static_cast<std::size_t>(r) < doc.OptionLines[static_cast<std::size_t>(c)].size() &&
            h->Accepts(incidental) && !h->CoversNote(c, r))
            WillChangeTail(doc, c, static_cast<int>(entries));
        return;
    }
    // A change the history does not accept is let go once, so its report does not clear the
    // history.
    if (!h->Accepts(incidental)) {
        h->LetGo(c, r);
        return;
    }
    if (h->LastRecordIsNote(c, r)) return;
    HistoryRecord rec = MakeRecord(Kind::Note, c, r);
    rec.notes.push_back(
        doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
    const auto& options = doc.OptionLines[static_cast<std::size_t>(c)];
    // A missing option line is stored as empty; on undo, PutBack's EnsureOptionLine creates it.
    rec.options.push_back(static_cast<std::size_t>(r) < options.size() ? options[r]
                                                                       : std::string());
    h->Record(std::move(rec), incidental);
}

void WillLeaveNote(TessaryDocument& doc, int c, int r) {
    if (UndoHistory* h = Recorder(doc)) h->Leave(c, r);
}

void WillInsertNotes(TessaryDocument& doc, int c, int r, int count) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c)) return;
    // An insert of nothing still marks the category touched, so its report passes.
    if (count <= 0) {
        h->Touch(c);
        return;
    }
    // A category not in use, or an insert at the name row, is saved whole.
    if (!doc.InUse(c) || r < 1) {
        WillReplaceCategory(doc, c);
        return;
    }
    // Appended entries may take over option lines left beyond the last entry.
    if (static_cast<std::size_t>(r) >= doc.CategoryNotes[static_cast<std::size_t>(c)].size()) {
        WillChangeTail(doc, c, r);
        return;
    }
    MatchOptionLines(doc, c);
    // The record needs no entries, because undo removes count rows from row r.
    HistoryRecord rec = MakeRecord(Kind::Insert, c, r);
    rec.count = count;
    h->Record(std::move(rec));
}

void WillEraseNotes(TessaryDocument& doc, int c, int r, int count) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c)) return;
    if (count <= 0) {
        h->Touch(c);
        return;
    }
    // An erase at row 0, or one reaching past the last entry, records nothing.
    if (r < 1) return;
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    if (static_cast<std::size_t>(r) + static_cast<std::size_t>(count) > notes.size()) return;
    MatchOptionLines(doc, c);
    const auto& options = doc.OptionLines[static_cast<std::size_t>(c)];
    HistoryRecord rec = MakeRecord(Kind::Erase, c, r);
    // The entries and option lines about to go are copied into the record.
    rec.notes.assign(notes.begin() + r, notes.begin() + r + count);
    rec.options.assign(options.begin() + r, options.begin() + r + count);
    h->Record(std::move(rec));
}

void WillRotateNotes(TessaryDocument& doc, int c, int first, int newFirst, int last) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c)) return;
    // A rotation that moves nothing only touches the category.
    if (newFirst <= first || newFirst > last) {
        h->Touch(c); // by no place
        return;
    }
    if (!CellExists(doc, c, last) || first < 0) return;
    MatchOptionLines(doc, c);
    HistoryRecord rec = MakeRecord(Kind::Rotate, c, first);
    rec.newFirst = newFirst;
    rec.last = last;
    h->Record(std::move(rec));
}

void WillSwapNotes(TessaryDocument& doc, Cell a, Cell b) {
    UndoHistory* h = Recorder(doc);
    if (!h || !CellExists(doc, a.category, a.row) || !CellExists(doc, b.category, b.row)) return;
    HistoryRecord rec = MakeRecord(Kind::Swap, a.category, a.row);
    rec.c2 = b.category;
    rec.r2 = b.row;
    h->Record(std::move(rec));
}

void WillRotateCategories(TessaryDocument& doc, int first, int newFirst, int last) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(first) || !ValidCategory(last)) return;
    if (newFirst <= first || newFirst > last) {
        for (int c = first; c <= last; ++c)
            h->Touch(c); // by no place
        return;
    }
    // Both c and r are set to first, so PutBack's category check applies to the start of the
    // range.
    HistoryRecord rec = MakeRecord(Kind::Categories, first, first);
    rec.newFirst = newFirst;
    rec.last = last;
    h->Record(std::move(rec));
}

void WillReplaceCategory(TessaryDocument& doc, int c) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c)) return;
    HistoryRecord rec = MakeRecord(Kind::Category, c);
    // A full copy of the category's entries and option lines.
    rec.notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    rec.options = doc.OptionLines[static_cast<std::size_t>(c)];
    h->Record(std::move(rec));
}

void WillChangeHeader(TessaryDocument& doc) {
    UndoHistory* h = Recorder(doc);
    if (!h) return;
    HistoryRecord rec = MakeRecord(Kind::Header, 0);
    rec.header = std::make_unique<HistoryRecord::HeaderPart>();
    rec.header->rowLabels = doc.RowLabels;
    rec.header->settings = HeaderSettingsOf(doc);
    h->Record(std::move(rec));
}

HistoryPause::HistoryPause(TessaryDocument& doc) : history_(HistoryOf(doc)) {
    // The previous pause state is kept and restored, so pauses nest; tidying below works the same
    // way.
    if (history_) was_ = history_->SetPaused(true);
}

HistoryPause::~HistoryPause() {
    if (history_) history_->SetPaused(was_);
}

HistoryTidy::HistoryTidy(TessaryDocument& doc) : history_(HistoryOf(doc)) {
    if (history_) was_ = history_->SetTidying(true);
}

HistoryTidy::~HistoryTidy() {
    if (history_) history_->SetTidying(was_);
}

void WillChangeTail(TessaryDocument& doc, int c, int from) {
    UndoHistory* h = Recorder(doc);
    if (!h || !ValidCategory(c) || from < 0) return;
    const auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    const auto& options = doc.OptionLines[static_cast<std::size_t>(c)];
    if (static_cast<std::size_t>(from) > notes.size()) return;
    HistoryRecord rec = MakeRecord(Kind::Tail, c, from);
    // Option lines are copied only where they reach past from; a shorter list gives none.
    rec.notes.assign(notes.begin() + from, notes.end());
    if (static_cast<std::size_t>(from) < options.size())
        rec.options.assign(options.begin() + from, options.end());
    h->Record(std::move(rec));
}

// ---------------------------------------------------------------- commands

namespace {

Cell CurrentCell(const Session& session) {
    return {session.view.CurrentCol, session.view.CurrentRow};
}

} // namespace

HistoryStep::HistoryStep(Session& session, const std::string& name, bool separate,
                         std::optional<Cell> at)
    : session_(session), history_(HistoryOf(session.doc)) {
    // Opens at the given cell, or else at the current one.
    if (history_) history_->Begin(name, at ? *at : CurrentCell(session), separate);
}

HistoryStep::~HistoryStep() {
    // Closes with the cell current at destruction, which becomes the step's after cell.
    if (history_) history_->End(CurrentCell(session_));
}

namespace {

// What saves tidied since the last step is put back first: the steps expect the document
// as their commands left it.
void PutBackTidied(Session& session, UndoHistory& h) {
    // Sealing first puts any open step on the undo list before the tidied changes are put back,
    // and the inverse of the tidied changes is discarded.
    h.Seal();
    if (std::optional<UndoHistory::Step> tidied = h.TakeTidied())
        Replay(session, h, std::move(*tidied));
}

} // namespace

bool UndoLastStep(Session& session) {
    UndoHistory* h = HistoryOf(session.doc);
    if (!h) return false;
    // Tidied changes are put back only when there is a step to undo.
    if (h->CanUndo()) PutBackTidied(session, *h);
    std::optional<UndoHistory::Step> step = h->TakeUndo();
    if (!step) return false;
    // The inverse of the replayed step becomes the next redo.
    h->PushRedo(Replay(session, *h, std::move(*step)));
    return true;
}

bool RedoLastStep(Session& session) {
    UndoHistory* h = HistoryOf(session.doc);
    if (!h) return false;
    if (h->CanRedo()) PutBackTidied(session, *h);
    std::optional<UndoHistory::Step> step = h->TakeRedo();
    if (!step) return false;
    // The inverse of a redo returns to the undo list without clearing the other redo steps.
    h->PushUndoKeepingRedo(Replay(session, *h, std::move(*step)));
    return true;
}

std::string UndoCaption(TessaryDocument& doc) {
    UndoHistory* h = HistoryOf(doc);
    if (!h || !h->CanUndo()) return "Undo";
    const std::string name = h->UndoName();
    // An unnamed step shows plain "Undo".
    return name.empty() ? "Undo" : "Undo " + name;
}

std::string RedoCaption(TessaryDocument& doc) {
    UndoHistory* h = HistoryOf(doc);
    if (!h || !h->CanRedo()) return "Redo";
    const std::string name = h->RedoName();
    return name.empty() ? "Redo" : "Redo " + name;
}

} // namespace tessary
