/*
 * Turns files into notes of a new category, and appends another document while giving its sync IDs
 * new values. LoadTextFile reads a file and sorts it into failed, RTF, binary or decoded plain
 * characters. ImportPieces turns the result into one note, or into several pieces that
 * PieceLengths cuts at line ends. ImportTextFiles gathers the notes of every path before writing
 * anything, then fills the first free category in one step. AppendTessary reads a document file
 * into the free categories with history paused, then calls RenewImportedIds, which collects the
 * imported broadcaster and receiver IDs, clears them, and sets fresh ones that no other note, the
 * broadcaster list or the note clipboard uses.
 */
#include "core/organise/import.h"

#include "core/base/files.h"
#include "core/editor/notebinding.h"
#include "core/model/broadcasters.h"
#include "core/model/derived.h"
#include "core/model/document.h"
#include "core/model/edits.h"
#include "core/model/history.h"
#include "core/model/options.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "core/storage/output.h"
#include "core/storage/tyx.h"
#include "core/text/textfile.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace tessary {

namespace {

bool EndsInT(const std::string& path) {
    // Only the final character counts, in either case: "notes.txt" and "NOTES.T" end in t, "a.rtf"
    // does not. An empty path never does.
    return !path.empty() && std::tolower(static_cast<unsigned char>(path.back())) == 't';
}

void AddLine(std::string& to, std::string_view line) {
    // Lines are joined with CR LF, with no separator before the first line.
    if (!to.empty()) to += "\r\n";
    to += line;
}

// A file without any write permission is read-only also for a superuser.
bool ReadOnlyFile(const std::string& path) {
    struct stat st {};
    // If no write bit is set for owner, group or others, the file counts as read-only without
    // consulting access(). Otherwise a failing write check, including one for a missing file, also
    // counts as read-only.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0;
}

} // namespace

bool LooksBinary(std::string_view bytes) {
    // A single NUL byte anywhere is enough.
    return bytes.find('\0') != std::string_view::npos;
}

namespace {

// The note text of plain characters; text that would read as RTF source is kept as the
// characters it is (RTF of the plain text).
std::string PlainNoteText(std::u32string_view chars) {
    // The check is case-sensitive and looks only at the very start.
    if (chars.starts_with(U"{\\rtf")) return rtf::WriteRtf(rtf::RichText::FromPlainText(chars));
    return NoteTextOfChars(chars);
}

} // namespace

std::string OpenedFileText(const std::string& path, std::string_view bytes) {
    // There is no binary check here: bytes that are not RTF, and any file whose name ends in t,
    // are decoded as plain text.
    if (!EndsInT(path) && bytes.starts_with("{\\rtf")) return std::string(bytes);
    return PlainNoteText(text::DecodeTextFileBytes(bytes));
}

LoadedTextFile LoadTextFile(const std::string& path) {
    LoadedTextFile file;
    std::string bytes;
    file.error = ReadWholeFile(path, bytes);
    // On a read error only error is set, and size stays 0.
    if (file.error != 0) return file;
    file.size = bytes.size();
    // The RTF check comes before the NUL check, so an RTF file is taken as rich even if it holds a
    // NUL byte. size keeps the byte count, which the link import compares with the decoded length.
    if (!EndsInT(path) && bytes.starts_with("{\\rtf")) {
        file.rich = true;
        file.text = rtf::ReadRtf(bytes);
        return file;
    }
    if (LooksBinary(bytes)) {
        file.binary = true;
        return file;
    }
    file.chars = text::DecodeTextFileBytes(bytes);
    return file;
}

std::vector<std::size_t> PieceLengths(std::u32string_view text, char32_t lineEnd) {
    std::vector<std::size_t> pieces;
    std::size_t at = 0;
    // Each piece holds at most kImportPieceLength characters and ends just after the last lineEnd
    // in its window; a window with no lineEnd is cut hard at the limit. A remainder shorter than
    // the limit becomes the final piece. Example: 25000 characters with a line end every 100 (at
    // 99, 199, …) give 10200, 10200 and 4600. Each length is at least 1, so the loop always
    // advances; an empty text gives no pieces.
    while (at < text.size()) {
        std::size_t length = text.size() - at;
        if (length > kImportPieceLength) {
            const std::u32string_view window = text.substr(at, kImportPieceLength);
            const std::size_t last = window.rfind(lineEnd);
            length = last == std::u32string_view::npos ? kImportPieceLength : last + 1;
        }
        pieces.push_back(length);
        at += length;
    }
    return pieces;
}

std::vector<std::string> ImportPieces(const LoadedTextFile& file) {
    std::vector<std::string> notes;
    // A file of up to kImportWholeLimit characters becomes a single note.
    if (file.Length() <= kImportWholeLimit) {
        notes.push_back(file.rich ? rtf::WriteRtf(file.text) : PlainNoteText(file.chars));
        return notes;
    }
    if (file.rich) {
        std::size_t at = 0;
        // Rich text is cut at paragraph marks, and each range is written out as RTF on its own.
        for (std::size_t length : PieceLengths(file.text.Text(), U'\r')) {
            notes.push_back(rtf::WriteRtf(file.text, at, length));
            at += length;
        }
    } else {
        const std::u32string_view chars = file.chars;
        std::size_t at = 0;
        // Plain characters hold CR LF, so cutting after '\n' keeps each CR in the same piece as
        // its LF.
        for (std::size_t length : PieceLengths(chars, U'\n')) {
            notes.push_back(PlainNoteText(chars.substr(at, length)));
            at += length;
        }
    }
    return notes;
}

ImportOutcome ImportTextFiles(Session& session, const std::vector<std::string>& paths,
                              bool asLinks) {
    TessaryDocument& doc = session.doc;
    ImportOutcome outcome;
    // The category is chosen before any file is read. With none free, nothing is read, busy is
    // never set and nothing changes.
    const int first = FindFreeCategory(doc);
    if (first < 0) {
        session.ui.Message("Too many categories!");
        outcome.refused = true;
        return outcome;
    }
    session.SetBusy(true);
    std::vector<std::string> notes;
    std::vector<std::string> linkedPaths;
    std::string report;
    // The problem note takes one row of a link import.
    auto roomFor = [&](std::size_t more) {
        return notes.size() + more + (asLinks ? 1 : 0) <= static_cast<std::size_t>(kMaxRows);
    };
    for (const std::string& path : paths) {
        session.Status("Working on " + path);
        const LoadedTextFile file = LoadTextFile(path);
        std::string problem;
        if (file.error != 0) {
            // The reason is the system's text for the errno.
            problem = ErrnoText(file.error);
        } else if (file.binary) {
            problem = "not a text file";
        } else if (!asLinks) {
            // A file's pieces are added all together or not at all.
            std::vector<std::string> pieces = ImportPieces(file);
            if (!roomFor(pieces.size())) {
                problem = "too many notes for one category";
            } else {
                for (std::string& piece : pieces)
                    notes.push_back(std::move(piece));
            }
        } else {
            const std::size_t length = file.Length();
            // A linked file that is too big or unreadable is reported here with its own wording,
            // bypassing `problem`, and still goes into the problem note.
            if (length > kImportWholeLimit) {
                outcome.problems.push_back({path, "not loaded, file is too big by " +
                                                      std::to_string(length - kImportWholeLimit) +
                                                      " characters"});
                AddLine(report, path + " (" + outcome.problems.back().reason + ")");
            } else if (length == 0 && file.size != 0) {
                outcome.problems.push_back({path, "not loaded, unreadable"});
                AddLine(report, path + " (not loaded, unreadable)");
            } else if (!roomFor(1)) {
                problem = "too many notes for one category";
            } else {
                // In a link import the note's text is the path itself, and linkedPaths stays
                // parallel to notes.
                notes.push_back(path);
                linkedPaths.push_back(path);
                if (ReadOnlyFile(path)) {
                    // A read-only file is still linked; imported true keeps it out of
                    // ImportProblemsMessage.
                    outcome.problems.push_back({path, "loaded, but file is read-only", true});
                    AddLine(report, path + " (loaded, but file is read-only)");
                }
            }
        }
        if (!problem.empty()) {
            outcome.problems.push_back({path, problem});
            // Only a link import writes problems into the report, so a text import never gets a
            // problem note.
            if (asLinks) AddLine(report, path + " (not loaded, " + problem + ")");
        }
    }
    session.Status("");

    // If every file of a text import fails, no category is made and outcome.category stays -1. A
    // link import with only problems still gets a category that holds the problem note.
    if (!notes.empty() || !report.empty()) {
        WillReplaceCategory(doc, first);
        auto& category = doc.CategoryNotes[first];
        auto& options = doc.OptionLines[first];
        category.clear();
        options.clear();
        // Row 0 is the category's name. Each entry pushed gets an empty option line, so the two
        // lists keep the same length.
        category.push_back({asLinks ? "Imported Files (links)" : "Imported Files", 0});
        options.emplace_back();
        if (!report.empty()) {
            category.push_back({"These files were problematic:\r\n" + report, 0});
            options.emplace_back();
        }
        // This is 1, or 2 when the problem note took row 1.
        const int firstImported = static_cast<int>(category.size());
        for (std::string& note : notes) {
            category.push_back({std::move(note), 0});
            options.emplace_back();
        }
        // In a link import linkedPaths matches notes one for one, so path i sits at row
        // firstImported + i. A text import has no linked paths.
        for (std::size_t i = 0; i < linkedPaths.size(); ++i)
            SetLinked(doc, first, firstImported + static_cast<int>(i), linkedPaths[i]);
        outcome.category = first;
        outcome.notes = static_cast<int>(notes.size());
        ViewState& view = session.view;
        // The grid's extents only grow, here to take in column first and every row of the new
        // category.
        view.GridColCount = std::max(view.GridColCount, first + 1);
        view.GridRowCount = std::max(view.GridRowCount, static_cast<int>(category.size()));
        CategoryChanged(session, first);
        session.Notify([](DocumentObserver& o) { o.GridChanged(); });
        session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
        session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
        MarkDocumentChanged(session);
    }
    // The refused path returned before SetBusy(true), so busy is cleared only after it was set.
    session.SetBusy(false);
    return outcome;
}

std::string ImportProblemsMessage(const std::vector<ImportProblem>& problems) {
    std::string message;
    for (const ImportProblem& p : problems)
        if (!p.imported) AddLine(message, p.path + ":\r\n\t" + p.reason);
    return message.empty() ? message : "These files were not imported:\r\n" + message;
}

void RenewImportedIds(Session& session, int first, int last) {
    TessaryDocument& doc = session.doc;
    struct Tagged {
        std::string id;
        int c, r;
    };
    std::vector<Tagged> broadcasters, receivers;
    // The range is clamped to valid categories, and rows without an option line are skipped.
    last = std::min(last, kMaxCategories);
    for (int c = std::max(first, 1); c <= last; ++c) {
        const int rows = doc.RowCount(c);
        const auto& options = doc.OptionLines[c];
        for (int r = 1; r <= rows; ++r) {
            // Most notes carry no IDs: look at the line before asking the accessors.
            if (static_cast<std::size_t>(r) >= options.size() ||
                options[static_cast<std::size_t>(r)].find('[') == std::string::npos)
                continue;
            std::string id = GetBroadcasterId(doc, c, r);
            if (!id.empty()) {
                broadcasters.push_back({std::move(id), c, r});
                // A note that has a broadcaster ID is recorded only as a broadcaster.
                continue;
            }
            id = GetReceiverId(doc, c, r);
            if (!id.empty()) receivers.push_back({std::move(id), c, r});
        }
    }
    if (broadcasters.empty() && receivers.empty()) return;
    // Clearing repeats until the accessor finds no ID left. Clearing before the scan below means
    // the only IDs it finds are those of the open document.
    for (const Tagged& b : broadcasters)
        while (!GetBroadcasterId(doc, b.c, b.r).empty())
            ClearBroadcaster(doc, b.c, b.r);
    for (const Tagged& t : receivers)
        while (!GetReceiverId(doc, t.c, t.r).empty())
            ClearReceiver(doc, t.c, t.r);
    // Receivers by their old ID, so that each broadcaster finds its own at once.
    std::stable_sort(receivers.begin(), receivers.end(),
                     [](const Tagged& a, const Tagged& b) { return a.id < b.id; });
    // Every ID the document still uses (one scan, rather than one per new broadcaster).
    std::unordered_set<std::string> used;
    // A fresh ID is also rejected if it occurs anywhere in the clipboard's option text.
    const std::string& clip = session.view.NoteClipboardOptions;
    for (int c = 1; c <= std::min(session.LastColumn(), kMaxCategories); ++c) {
        const int rows = doc.RowCount(c);
        const auto& options = doc.OptionLines[c];
        for (int r = 1; r <= rows && static_cast<std::size_t>(r) < options.size(); ++r) {
            if (options[static_cast<std::size_t>(r)].find('[') == std::string::npos) continue;
            for (std::string id : {GetBroadcasterId(doc, c, r), GetReceiverId(doc, c, r)})
                if (!id.empty()) used.insert(std::move(id));
        }
    }
    for (const auto& e : doc.BroadcasterList)
        used.insert(e.text);
    for (const Tagged& b : broadcasters) {
        // New IDs are formatted from the session's tick count; a value that is already used, or
        // found in the clipboard text, is drawn again until a free one comes up.
        std::string fresh = FormatSyncId(session.Ticks());
        while (used.contains(fresh) || clip.find(fresh) != std::string::npos)
            fresh = FormatSyncId(session.Ticks());
        // The ID is inserted at once so that two imported broadcasters never get the same one.
        used.insert(fresh);
        SetBroadcaster(doc, b.c, b.r, fresh);
        doc.BroadcasterList.push_back({fresh, MakeCellRef(b.c, b.r)});
        session.view.BroadcasterListChanged = true;
        // equal_range finds this broadcaster's receivers by the old ID held in b; the stable sort
        // keeps them in scan order.
        auto range = std::equal_range(receivers.begin(), receivers.end(), b,
                                      [](const Tagged& x, const Tagged& y) { return x.id < y.id; });
        for (auto it = range.first; it != range.second; ++it)
            SetReceiver(doc, it->c, it->r, fresh);
        // Matched receivers are removed from the list, so any left at the end had no imported
        // broadcaster and stay without an ID.
        receivers.erase(range.first, range.second);
    }
    for (const auto* list : {&broadcasters, &receivers})
        for (const Tagged& t : *list)
            NoteChanged(session, t.c, t.r);
}

int AppendTessary(Session& session, const std::string& path) {
    TessaryDocument& doc = session.doc;
    const int first = FindFreeCategory(doc);
    if (first < 0) {
        session.ui.Message("Too many categories!");
        return -1;
    }
    session.view.AutosaveTimerEnabled = false;
    // The open document's name is saved here and written back after the read, on success and
    // failure alike.
    const std::string keptName = doc.TYFileName;
    // Rebuilt before the read so that the list holds only the open document's broadcasters, which
    // RenewImportedIds then treats as used.
    RebuildBroadcasterList(session);
    // The categories the read fills, and the header, are kept as they were; the read
    // itself records nothing.
    for (int c = first; c <= kMaxCategories; ++c)
        WillReplaceCategory(doc, c);
    WillChangeHeader(doc);
    ReadStatus status = kReadFailed;
    {
        // The pause ends with this scope, before the renewal and the notifications below.
        HistoryPause reading(doc);
        status = ReadTyxFile(session, path, first);
    }
    doc.TYFileName = keptName;
    // A failed read, or one that left the first free category unused, returns -1 with no ID
    // renewal and no notifications.
    if (status != kReadOk || !doc.InUse(first)) return -1;
    // Renewal covers every category from first up to the new last column.
    RenewImportedIds(session, first, session.LastColumn());
    // Rebuilt again from the document, which now holds the renewed broadcasters.
    RebuildBroadcasterList(session);
    for (int c = first; c <= std::min(session.LastColumn(), kMaxCategories); ++c)
        CategoryChanged(session, c);
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    MarkDocumentChanged(session);
    return first;
}

} // namespace tessary
