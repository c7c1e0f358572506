// The document's undo history. Whatever changes the document tells the history first
// (the Will... calls below, made by the few primitives that change notes, option lines,
// categories and the header), and the history keeps what the change is about to lose: a
// note's old text and option line, the notes an erase takes, the shape of an insert, a
// rotation or a swap, a category replaced as a whole. A command's changes form one step,
// opened and closed where the command is dispatched (HistoryStep); a change made outside
// any step opens a step of its own that the next step, undo or redo closes.
//
// Undoing a step puts every record back in reverse order, and each record put back
// becomes the record of its redo, so that both directions cost what the command changed.
#pragma once

#include "core/model/document.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessary {

struct Session;

// One change of the document, as much as it takes to put it back.
struct HistoryRecord {
    enum class Kind : std::uint8_t {
        Note,       // (c, r) had notes[0] and options[0]
        Insert,     // `count` entries were inserted at row r of c
        Erase,      // notes / options were erased from row r of c
        Rotate,     // rows r..last of c were rotated so that `newFirst` came to r
        Swap,       // (c, r) and (c2, r2) were exchanged
        Category,   // category c was notes / options as a whole
        Header,     // the row labels and header settings were these
        Tail,       // the entries and option lines from row r on were notes / options
        Categories, // whole categories c..last were rotated so that `newFirst` came to c
    };
    Kind kind = Kind::Note;
    int c = 0;
    int r = 0;
    int count = 0;    // Insert
    int newFirst = 0; // Rotate
    int last = 0;     // Rotate
    int c2 = 0;       // Swap
    int r2 = 0;       // Swap
    std::vector<Entry> notes;
    StringList options;
    // Header: the row labels and the header settings (kept apart: most records are notes).
    struct HeaderPart {
        StringList rowLabels;
        HeaderSettings settings;
    };
    std::unique_ptr<HeaderPart> header;

    // Roughly what the record holds, in bytes.
    std::size_t Bytes() const;
};

class UndoHistory {
public:
    // At most this many bytes of records are kept, and at most kMaxSteps steps: the oldest
    // steps go first. The newest step stays whatever its size, so that the last command
    // can always be undone.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxSteps = 1000;

    struct Step {
        std::string name;
        std::vector<HistoryRecord> records;
        std::optional<Cell> before; // the current cell when the step opened
        std::optional<Cell> after;  // and when it closed
        std::size_t bytes = 0;
    };

    // Opens a named step, or joins the one open (steps nest; the outermost names it). A
    // `separate` step inside a step that holds nothing yet becomes a step of its own
    // before it: the editor's edits stored as a command starts are not the command's.
    void Begin(const std::string& name, std::optional<Cell> current, bool separate = false);
    // Closes the step the matching Begin opened; an empty step is dropped.
    void End(std::optional<Cell> current);
    // Closes a step that a change outside any step opened.
    void Seal();

    // Keeps a record in the open step (opening an unnamed one when none is open). A
    // `incidental` change (the caret position a note keeps) is kept only inside a step.
    void Record(HistoryRecord record, bool incidental = false);
    // Whether a record of note (c, r) was the last one kept in the open step.
    bool LastRecordIsNote(int c, int r) const;
    // Whether changes are recorded now (not while a step is being put back).
    bool Recording() const { return !replaying_; }

    // Whether a change now would be kept (an incidental one only inside a step).
    bool Accepts(bool incidental) const {
        return !replaying_ && (tidying_ || open_ || !incidental);
    }
    bool CanUndo() const { return !undo_.empty() || OpenHasRecords(); }
    bool CanRedo() const { return !redo_.empty() && !OpenHasRecords(); }
    // The names of the step an undo or a redo would put back.
    std::string UndoName() const;
    std::string RedoName() const;

    // Takes the newest step to undo (or to redo); the caller puts it back and hands in
    // the step that undoes that.
    std::optional<Step> TakeUndo();
    std::optional<Step> TakeRedo();
    void PushRedo(Step step);
    void PushUndoKeepingRedo(Step step);

    void Clear();
    // Other limits than kMaxBytes and kMaxSteps (tests, benchmarks).
    void SetLimits(std::size_t maxSteps, std::size_t maxBytes) {
        maxSteps_ = maxSteps;
        maxBytes_ = maxBytes;
        Trim();
    }
    std::size_t Bytes() const { return bytes_; }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }
    // The bytes of the open step's records (what recording one command costs).
    std::size_t OpenBytes() const { return open_ ? open_->bytes : 0; }

    // The safety net. Every change is reported after it is made (core/model/derived.h);
    // a change the open step holds no record for cannot be undone, and the steps before it
    // would put notes back by positions that no longer hold: the history is cleared. Each
    // check costs O(1) amortised (a category range: its length).
    void ReportNote(int c, int r);
    void ReportCategory(int c);
    void ReportCategories(int first, int last);
    // How many changes were reported without a record (and cleared the history).
    std::size_t Unrecorded() const { return unrecorded_; }
    // An incidental change of note (c, r) was let go unrecorded (outside any step): it moves
    // nothing, and its report is not a fault.
    void LetGo(int c, int r);
    // A primitive was told of a change of category c that turned out to change nothing (a
    // rotation by no place): nothing to record, and its report is not a fault.
    void Touch(int c) { touched_.insert(c); }
    // The same for note (c, r): it was to change, and already was as asked.
    void Leave(int c, int r);
    // Whether a record of the open step covers note (c, r).
    bool CoversNote(int c, int r) const;

    // Set while a step is put back (or a save runs), so that nothing is recorded.
    bool SetPaused(bool paused) {
        const bool was = replaying_;
        replaying_ = paused;
        return was;
    }
    // Set while a save tidies the document: what it changes is kept apart, taken into the
    // next step before its own records, or put back before an undo or a redo.
    bool SetTidying(bool tidying) {
        const bool was = tidying_;
        tidying_ = tidying;
        return was;
    }
    std::optional<Step> TakeTidied();

private:
    bool OpenHasRecords() const { return open_ && !open_->records.empty(); }
    void Push(Step step);
    void Trim(bool redoFirst = false);

    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::optional<Step> open_;
    int depth_ = 0;
    // Steps set aside while a separate step inside them is open, with their depth.
    std::vector<std::pair<Step, int>> aside_;
    bool replaying_ = false;
    bool tidying_ = false;
    std::vector<HistoryRecord> tidy_;
    std::size_t bytes_ = 0; // of undo_ and redo_
    std::size_t maxSteps_ = kMaxSteps;
    std::size_t maxBytes_ = kMaxBytes;

    // What the records of the open step (and of a save's tidying) cover.
    void Cover(const HistoryRecord& record);
    void ForgetCover();
    void Unsafe();
    std::unordered_set<std::uint64_t> coveredNotes_;
    std::unordered_map<int, int> coveredFrom_; // category: rows from this one on are covered
    std::unordered_set<int> touched_;          // categories any record touches
    std::unordered_set<std::uint64_t> letGo_;
    std::size_t unrecorded_ = 0;
};

// The document's history: created by the program that offers undo (the window, tests);
// a document without one records nothing.
UndoHistory& EnableHistory(TessaryDocument& doc);
UndoHistory* HistoryOf(TessaryDocument& doc);
// Forgets every step: a document was opened, closed or started afresh.
void ClearHistory(TessaryDocument& doc);

// What the primitives tell the history before they change the document. Each is cheap
// when the document keeps no history.
//
// Note (c, r) (r = 0: the category's name and option line) is about to change its text,
// tag or option line. The cell must exist.
void WillChangeNote(TessaryDocument& doc, int c, int r, bool incidental = false);
// `count` empty entries are about to be inserted at row r of c (r may be the entry count:
// appended). A category not in use is recorded as a whole.
void WillInsertNotes(TessaryDocument& doc, int c, int r, int count);
// Entries r..r+count-1 of c are about to be erased.
void WillEraseNotes(TessaryDocument& doc, int c, int r, int count);
// Rows first..last of c are about to be rotated so that newFirst comes to first.
void WillRotateNotes(TessaryDocument& doc, int c, int first, int newFirst, int last);
// The two existing cells are about to be exchanged (notes and option lines).
void WillSwapNotes(TessaryDocument& doc, Cell a, Cell b);
// Note (c, r) was to change but already is as asked (a mark cleared that it does not
// carry): nothing is recorded, and telling that it changed is no fault.
void WillLeaveNote(TessaryDocument& doc, int c, int r);
// Whole categories first..last (notes, option lines, count sums) are about to be rotated
// so that newFirst comes to first.
void WillRotateCategories(TessaryDocument& doc, int first, int newFirst, int last);
// Category c (in use or not) is about to change as a whole.
void WillReplaceCategory(TessaryDocument& doc, int c);
// The row labels or the header settings are about to change.
void WillChangeHeader(TessaryDocument& doc);
// The entries or option lines of c from row `from` on are about to change: cut off, or
// appended to.
void WillChangeTail(TessaryDocument& doc, int c, int from);

// Changes made while one lives are not recorded: what a save normalises on the way out.
class HistoryPause {
public:
    explicit HistoryPause(TessaryDocument& doc);
    ~HistoryPause();
    HistoryPause(const HistoryPause&) = delete;
    HistoryPause& operator=(const HistoryPause&) = delete;

private:
    UndoHistory* history_;
    bool was_ = false;
};

// Changes made while one lives are what a save tidies (see SetTidying).
class HistoryTidy {
public:
    explicit HistoryTidy(TessaryDocument& doc);
    ~HistoryTidy();
    HistoryTidy(const HistoryTidy&) = delete;
    HistoryTidy& operator=(const HistoryTidy&) = delete;

private:
    UndoHistory* history_;
    bool was_ = false;
};

// A command's step: opened on construction, closed on destruction. The current cell is
// kept with it, and put back by an undo.
class HistoryStep {
public:
    // `at`: the cell an undo goes back to, when not the current cell.
    HistoryStep(Session& session, const std::string& name, bool separate = false,
                std::optional<Cell> at = std::nullopt);
    ~HistoryStep();
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

private:
    Session& session_;
    UndoHistory* history_;
};

// Undoes or redoes the newest step; false when there is none. Everything derived is told,
// the broadcaster list is made afresh, the current cell goes where the step was made and
// the document is marked changed.
bool UndoLastStep(Session& session);
bool RedoLastStep(Session& session);

// The menu items' captions: "Undo <what>" / "Redo <what>", or just "Undo" / "Redo" when
// there is nothing to undo or redo.
std::string UndoCaption(TessaryDocument& doc);
std::string RedoCaption(TessaryDocument& doc);

} // namespace tessary
