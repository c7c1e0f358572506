/*
 * Connects the editor and grid to the stored notes. A linked note is stored as its file name, code
 * 1 and the file's text: GetNoteText re-reads the file when its recorded time differs, and asks
 * the user through ResolveLinkedConflict when the note also holds unwritten edits. NoteBinding
 * chooses what the editor shows and, in Store, writes edits inside one history step, to the
 * broadcaster when the note receives, then copies them to the note's SynchroNote group while
 * keeping word totals and count sums. The text helpers choose between Windows-1252 plain text and
 * RTF by whether the characters fit the code page.
 */
#include "core/editor/notebinding.h"

#include "core/base/faults.h"
#include "core/base/files.h"
#include "core/model/counts.h"
#include "core/model/derived.h"
#include "core/model/document.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "core/storage/output.h"
#include "core/text/textfile.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace tessary {

namespace {

// Lines are kept in call order in the document's DebugMessages; EnsureCell marks each of its steps
// there.
void Debug(Session& session, std::string line) {
    session.doc.DebugMessages.push_back(std::move(line));
}

// Whether the file can be opened for reading.
bool CanOpen(const std::string& path) {
    // A fault from the hook counts as unreadable; the descriptor is closed as soon as the
    // temporary UniqueFd goes, since only opening is tested.
    if (FileFault("open", path) != 0) return false;
    return static_cast<bool>(UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
}

// Characters that plain Windows-1252 text cannot carry: those outside the code page,
// and those without width that plain text leaves out.
bool NeedsRichText(const std::u32string& chars) {
    for (char32_t ch : chars) {
        if (ch < 0x80) continue;
        // These are caught before the code-page lookup, so a soft hyphen, which Windows-1252 has,
        // still calls for rich text.
        if (ch == 0x00AD || (ch >= 0x200B && ch <= 0x200F) || ch == 0xFEFF) return true;
        if (text::UnicodeToWin1252(ch) < 0) return true;
    }
    return false;
}

// Whether a note already holds `content` as a store would leave it: a linked note with
// its file loaded and written.
bool HoldsContent(TessaryDocument& doc, int c, int r, const std::string& content) {
    const std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    // A linked note matches only when the text after code 1 equals `content` and no edits wait to
    // be written, as a store would write the file and clear that flag.
    if (!IsLinked(doc, c, r)) return stored == content;
    const std::size_t mark = stored.find('\x01');
    return mark != std::string::npos && !IsLinkedUnsaved(doc, c, r) &&
           std::string_view(stored).substr(mark + 1) == content;
}

} // namespace

bool NoteExists(const TessaryDocument& doc, int c, int r) {
    return c >= 1 && c <= kMaxCategories && r >= 0 &&
           static_cast<std::size_t>(r) < doc.CategoryNotes[c].size();
}

std::string GetLinkedFileName(const TessaryDocument& doc, int c, int r) {
    const std::string& stored = doc.NoteText(c, r);
    // Without code 1 the whole stored text is taken as the name.
    return stored.substr(0, stored.find('\x01'));
}

std::string RefreshLinkedNote(Session& session, int c, int r, const std::string& fileName) {
    TessaryDocument& doc = session.doc;
    std::string bytes;
    // An unreadable file changes nothing; the returned message takes the place of the text.
    if (!NoteExists(doc, c, r) || ReadWholeFile(fileName, bytes) != 0)
        return "\"" + fileName + "\"\r\nis unreadable";
    std::string text = NoteTextOfTextFile(AsTextLines(bytes));
    Debug(session, "refreshed " + fileName);
    Entry& note = doc.CategoryNotes[c][static_cast<std::size_t>(r)];
    std::string stored = fileName + '\x01' + text;
    // The note is rewritten, with an undo record, only when the file brought a different text; the
    // recorded file time is taken either way.
    if (stored != note.text) {
        WillChangeNote(doc, c, r);
        note.text = std::move(stored);
        NoteChanged(session, c, r);
    }
    LinkedTime time;
    ReadLinkedTime(fileName, time);
    SetLinkedTime(doc, c, r, time);
    return text;
}

std::string ResolveLinkedConflict(Session& session, int c, int r) {
    TessaryDocument& doc = session.doc;
    const std::string name = GetLinkedFileName(doc, c, r);
    std::string stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    const std::size_t mark = stored.find('\x01');
    std::string edits = mark == std::string::npos ? std::string() : stored.substr(mark + 1);
    const Answer answer = session.ui.Confirm(
        "The linked file\r\n" + name +
            "\r\nchanged outside while this note holds edits not yet written to it.\r\n\r\n"
            "Yes: keep the note`s text and write it to the file.\r\n"
            "No: take the file`s text and drop the edits.\r\n"
            "Cancel: keep both: the file`s text, and the edits as a new note.",
        Buttons::YesNoCancel, Answer::Cancel);
    if (answer == Answer::Yes) {
        int err = 0;
        // On success the unsaved flag is cleared and the file's new time recorded; on failure the
        // user is told and the note keeps its edits and its flag.
        if (WriteTextLinesFile(name, LinkedFileText(edits), err)) {
            WillChangeNote(doc, c, r);
            while (IsLinkedUnsaved(doc, c, r))
                ClearLinkedUnsaved(doc, c, r);
            LinkedTime time;
            if (ReadLinkedTime(name, time)) SetLinkedTime(doc, c, r, time);
            NoteChanged(session, c, r);
        } else {
            session.ui.Message("\"" + name + "\"\r\n" + ErrnoText(err));
        }
        return edits;
    }
    // Cancel, or any answer other than Yes and No, also keeps non-empty edits as a new last note
    // of the category, while rows are left.
    if (answer != Answer::No && !edits.empty()) {
        auto& notes = doc.CategoryNotes[c];
        // notes.size() counts row 0, so the new row's index, notes.size(), stays at most kMaxRows,
        // the same bound EnsureCell keeps.
        if (notes.size() <= static_cast<std::size_t>(kMaxRows)) {
            WillInsertNotes(doc, c, static_cast<int>(notes.size()), 1);
            EnsureOptionLine(doc, c, static_cast<int>(notes.size()) - 1);
            notes.push_back({std::move(edits), 0});
            doc.OptionLines[c].resize(notes.size());
            session.view.GridRowCount =
                std::max(session.view.GridRowCount, static_cast<int>(notes.size()));
            CategoryChanged(session, c);
        }
    }
    while (IsLinkedUnsaved(doc, c, r))
        ClearLinkedUnsaved(doc, c, r);
    MarkDocumentChanged(session);
    // Both No and Cancel end with the file's text read into the note.
    return RefreshLinkedNote(session, c, r, name);
}

std::string GetNoteText(Session& session, int c, int r, bool plain) {
    TessaryDocument& doc = session.doc;
    if (!NoteExists(doc, c, r)) return {};
    std::string result;
    // Only rows from 1 can be linked; a category name is returned as stored.
    if (r >= 1 && IsLinked(doc, c, r)) {
        const std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
        const std::string name = GetLinkedFileName(doc, c, r);
        const std::size_t mark = stored.find('\x01');
        bool refresh = mark == std::string::npos;
        if (!refresh) {
            // A file that cannot be opened counts as changed.
            LinkedTime time;
            refresh = !CanOpen(name) || !ReadLinkedTime(name, time) ||
                      time.low != GetLinkedTimeLow(doc, c, r) ||
                      time.high != GetLinkedTimeHigh(doc, c, r);
        }
        // Only a changed file that still opens while the note holds unwritten edits goes to the
        // user; an unopenable one is re-read, which yields the unreadable message.
        if (refresh && mark != std::string::npos && IsLinkedUnsaved(doc, c, r) && CanOpen(name))
            result = ResolveLinkedConflict(session, c, r);
        else
            result = refresh ? RefreshLinkedNote(session, c, r, name) : stored.substr(mark + 1);
    } else {
        result = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    }
    if (plain) result = MakePlain(result);
    return result;
}

void EnsureCell(Session& session, int c, int r, BindingView* view) {
    Debug(session, "EC:1");
    // Out-of-range cells are left alone, which Store then notices through CellExists.
    if (c < 1 || c > kMaxCategories || r < 0 || r > kMaxRows) return;
    TessaryDocument& doc = session.doc;
    auto& notes = doc.CategoryNotes[c];
    auto& options = doc.OptionLines[c];
    // One undo record covers every row added: with 3 notes and r = 5, it records 3 new rows.
    if (notes.size() <= static_cast<std::size_t>(r))
        WillInsertNotes(doc, c, static_cast<int>(notes.size()),
                        r + 1 - static_cast<int>(notes.size()));
    while (notes.size() <= static_cast<std::size_t>(r)) {
        const std::size_t index = notes.size();
        notes.push_back({std::string(), 0});
        // An option line the accessors already grew for this row belongs to it.
        if (options.size() < index) options.resize(index);
        if (options.size() == index) options.emplace_back(" ");
    }
    Debug(session, "EC:2");
    // A category that gets cells also gets a name, "Untitled 3" for category 3, recorded for undo.
    if (notes[0].text.empty()) {
        WillChangeNote(doc, c, 0);
        notes[0].text = "Untitled " + std::to_string(c);
    }
    Debug(session, "EC:3");
    if (view) view->RepaintColumn(c);
    Debug(session, "EC:4");
    const int entries = static_cast<int>(notes.size());
    if (session.view.GridRowCount < entries) {
        Debug(session, "EC:5");
        session.view.GridRowCount = entries;
        Debug(session, "EC:6");
        if (view) view->GridRowsGrown();
        Debug(session, "EC:7");
    }
    Debug(session, "EC:8");
}

std::string NoteTextOfChars(std::u32string_view chars) {
    std::string bytes;
    bytes.reserve(chars.size());
    for (char32_t ch : chars) {
        const int b = ch < 0x80 ? static_cast<int>(ch) : text::UnicodeToWin1252(ch);
        // The first character outside the code page turns the whole text into RTF through
        // NoteTextForContent, and the bytes made so far are dropped.
        if (b < 0) return NoteTextForContent(rtf::RichText::FromPlainText(chars), false);
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

std::string LinkedFileText(std::string_view noteText) {
    // Plain notes go to the file as they are, and so does RTF whose characters all fit
    // Windows-1252; RTF with characters outside it goes as UTF-8 plain text.
    if (!IsRtf(noteText)) return std::string(noteText);
    const rtf::RichText content = rtf::ReadRtf(noteText);
    if (!NeedsRichText(content.Text())) return std::string(noteText);
    return content.PlainTextUtf8();
}

std::string NoteTextOfTextFile(std::string_view bytes) {
    return NoteTextOfChars(text::DecodeTextFileBytes(bytes));
}

std::string NoteTextForContent(const rtf::RichText& content, bool forbidFormatting) {
    if (content.Length() == 0) return {};
    const std::u32string chars = content.Text();
    const bool keepAsRtf = NeedsRichText(chars);
    // Styled text stays RTF unless formatting is forbidden; otherwise text that fits Windows-1252
    // becomes plain bytes, and text that does not stays RTF, its styling stripped when formatting
    // is forbidden.
    const bool styled = !content.HasPlainAttributes(0, content.Length());
    if (styled && !forbidFormatting) return rtf::WriteRtf(content);
    if (!keepAsRtf) return content.PlainText1252();
    if (!forbidFormatting) return rtf::WriteRtf(content);
    // Formatting is forbidden but plain text would lose characters: the same text in the
    // format of its first character, with everything that makes text styled taken away.
    rtf::CharFormat format = content.CharFormatOf(0, 0).format;
    format.size = 20;
    format.bold = format.italic = format.underline = format.strikeOut = format.protect = false;
    format.color = rtf::Color::Auto();
    rtf::ParaFormat para = content.Paragraphs().front().format;
    para.align = rtf::Align::Left;
    return rtf::WriteRtf(rtf::RichText::FromPlainText(chars, format, para));
}

bool NoteBinding::CellExists(int c, int r) const {
    return NoteExists(session_.doc, c, r);
}

std::string NoteBinding::CaptionOf(Cell source, bool ownCell) {
    TessaryDocument& doc = session_.doc;
    const int c = source.category, r = source.row;
    const bool inUse = doc.InUse(c);
    // For a linked note the caption reads like " Ideas:4 -- notes.txt"; an empty name becomes
    // "(unnamed)" only for the editor's own cell, not a broadcaster's.
    std::string name = inUse ? DisplayLine(doc.Name(c), 256, true, false) : std::string();
    if (ownCell && name.empty()) name = "(unnamed)";
    std::string caption = " " + name + ":" + std::to_string(r);
    if (r >= 1 && CellExists(c, r) && IsLinked(doc, c, r))
        caption += " -- " + GetLinkedFileName(doc, c, r);
    return caption;
}

void NoteBinding::SelectNote(bool load) {
    ViewState& view = session_.view;
    // Rebuilt first, so that ReceivedFrom sees the current broadcasters.
    if (view.BroadcasterListChanged) RebuildBroadcasterList(session_);
    view.EditorCell = {view.CurrentCol, view.CurrentRow};
    const std::optional<Cell> broadcaster =
        ReceivedFrom(session_, view.EditorCell.category, view.EditorCell.row);
    // A receiving cell shows and edits its broadcaster's text, and its caption names the
    // broadcaster.
    const Cell source = broadcaster.value_or(view.EditorCell);
    const bool own = !broadcaster;
    EditorSource = source;
    EditorNoteText = GetNoteText(session_, source.category, source.row);
    EditorCaption = CaptionOf(source, own);
    // The pending flag is only ever set here; a load that was pending stays pending.
    if (!load) EditorLoadPending = true;
}

void NoteBinding::BindEmptyCell() {
    ViewState& view = session_.view;
    view.EditorCell = {view.CurrentCol, view.CurrentRow};
    EditorSource = view.EditorCell;
    EditorNoteText.clear();
    EditorLoadPending = false;
    const int c = view.CurrentCol;
    EditorCaption = session_.doc.InUse(c) ? CaptionOf(view.EditorCell, true) : std::string();
}

void NoteBinding::Write(int c, int r, std::string_view text) {
    TessaryDocument& doc = session_.doc;
    if (!CellExists(c, r)) return;
    WillChangeNote(doc, c, r);
    // Writing detaches a pad note: its flag is cleared and the view is told once.
    if (IsPadNote(doc, c, r)) {
        while (IsPadNote(doc, c, r))
            ClearPadNote(doc, c, r);
        if (view_) view_->PadNoteDetached();
    }
    std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    // Names and unlinked notes take the text as it is; a linked note writes its file first.
    if (r == 0 || !IsLinked(doc, c, r)) {
        stored.assign(text);
        NoteChangedKeepingTotal(session_, c, r);
        return;
    }
    const std::string name = GetLinkedFileName(doc, c, r);
    int err = 0;
    if (WriteTextLinesFile(name, LinkedFileText(text), err)) {
        while (IsLinkedUnsaved(doc, c, r))
            ClearLinkedUnsaved(doc, c, r);
    } else {
        // A failed write keeps the text in the note, marks it unsaved and leaves the message in
        // LinkedWriteProblem.
        SetLinkedUnsaved(doc, c, r);
        LinkedWriteProblem = "\"" + name + "\"\r\n" + ErrnoText(err);
    }
    // The stored form is the name, code 1 and the text, whether or not the file was written.
    stored = name + '\x01' + std::string(text);
    NoteChangedKeepingTotal(session_, c, r);
}

void NoteBinding::AdjustCategoryTotal(int c, int r, const std::string& oldPlain) {
    Entry& name = session_.doc.CategoryNotes[c][0];
    if (name.tag == 0) return; // not computed: whoever shows it computes it
    const std::int64_t before = CountWords(session_, oldPlain);
    const std::int64_t after = CountWords(session_, CountedNoteText(session_.doc, c, r));
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // A total that reached the limit no longer tells the true sum.
    const std::int64_t total = name.tag >= kMax ? 0 : name.tag - before + after;
    // A total of 1000 with a note going from 50 to 80 words gives 1030; the result is held between
    // 0 and INT_MAX.
    name.tag = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, kMax));
}

void NoteBinding::WriteAndAccount(int c, int r, std::string_view text) {
    TessaryDocument& doc = session_.doc;
    // The old counted text and the old content are taken before Write, the only time they still
    // describe the note as it was.
    const bool cached = doc.CategoryNotes[c][0].tag != 0;
    const std::string oldPlain = cached ? CountedNoteText(doc, c, r) : std::string();
    // The document count's sums of the category follow the one note.
    const CategorySums kept = doc.CountSums[static_cast<std::size_t>(c)];
    const std::string oldContent = kept.valid ? NoteContent(doc, c, r) : std::string();
    Write(c, r, text);
    if (kept.valid) KeepSumsAcrossNoteChange(doc, c, kept, oldContent, NoteContent(doc, c, r));
    if (cached) AdjustCategoryTotal(c, r, oldPlain);
    EnsureOptionLine(doc, c, doc.RowCount(c));
    if (view_) {
        view_->RepaintCell(c, r);
        view_->RepaintCell(c, 0);
    }
}

Cell NoteBinding::Store(Cell target, const std::string& newText) {
    TessaryDocument& doc = session_.doc;
    ViewState& view = session_.view;
    const int tc = target.category, tr = target.row;
    view.AutosaveTimerEnabled = false;
    // The edits of one note, left or stored, are one step.
    HistoryStep step(session_, "Typing", true, target);
    if (view.BroadcasterListChanged) RebuildBroadcasterList(session_);
    EnsureCell(session_, tc, tr, view_);
    // EnsureCell made no cell here (an out-of-range target), so nothing is stored and the target
    // comes back unchanged.
    if (!CellExists(tc, tr)) return target;

    const bool notesInCategoryShown = view.EditorChooserIndex == kEditorBoxNotesInCategory;
    const std::optional<Cell> broadcaster = ReceivedFrom(session_, tc, tr);
    const bool viaBroadcaster = broadcaster.has_value();
    // A receiver's edits go to its broadcaster, which is also what Store returns.
    const Cell written = broadcaster.value_or(target);

    // Every member of the written note's SynchroNote group gets the same content; a linked
    // member writes its own file rather than taking over the stored file name.
    auto shareWithGroup = [&](int wc, int wr) {
        const std::string syncId = wr >= 1 ? GetSyncId(doc, wc, wr) : std::string();
        if (syncId.empty()) return;
        const std::string content = NoteContent(doc, wc, wr);
        const std::string tag = std::string(tags::Synchronize) + syncId;
        for (int c = std::min(session_.LastColumn(), kMaxCategories); c >= 1; --c) {
            const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
            // The bound keeps the index inside `lines`, so rows without an option line are passed
            // over.
            const int last = std::min(doc.RowCount(c), static_cast<int>(lines.size()) - 1);
            for (int r = last; r >= 1; --r) {
                // A quick look at the line first; the accessor decides.
                if (lines[static_cast<std::size_t>(r)].find(tag) == std::string::npos) continue;
                if ((c == wc && r == wr) || GetSyncId(doc, c, r) != syncId) continue;
                // Members that already hold the content are neither rewritten nor counted again.
                if (!HoldsContent(doc, c, r, content)) WriteAndAccount(c, r, content);
            }
        }
    };
    // Through a broadcaster, the write lands in the broadcaster's category; the receiving
    // category's total is set to 0 so it is counted again when shown, and the group is
    // synchronised from the broadcaster.
    if (viaBroadcaster) {
        // GetNoteText may refresh a linked file first; an unchanged text stores nothing, and only
        // the notices below run.
        if (GetNoteText(session_, written.category, written.row) != newText) {
            WriteAndAccount(written.category, written.row, newText);
            if (notesInCategoryShown)
                if (view_) view_->RefillEditorBox();
            // The receiving category shows the broadcaster's text.
            if (tc != written.category) doc.CategoryNotes[tc][0].tag = 0;
            // A broadcaster in a group keeps its group's text the same.
            shareWithGroup(written.category, written.row);
        }
    } else if (GetNoteText(session_, tc, tr) != newText) {
        WriteAndAccount(tc, tr, newText);
        if (notesInCategoryShown)
            if (view_) view_->RefillEditorBox();
        shareWithGroup(tc, tr);
    }

    session_.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    MarkDocumentChanged(session_);
    if (view_) view_->RepaintCell(tc, 0);
    return written;
}

NotePreview MakeNotePreview(Session& session, int c, int r, std::string_view documentTitle,
                            PreviewText encoding) {
    TessaryDocument& doc = session.doc;
    const bool utf8 = encoding == PreviewText::Utf8;
    auto shown = [utf8](std::string bytes) { return utf8 ? text::Win1252ToUtf8(bytes) : bytes; };
    auto line = [utf8](std::string_view text) {
        return utf8 ? DisplayLineUtf8(text, 256) : DisplayLine(text, 256, true, false);
    };
    NotePreview p;
    if (!NoteExists(doc, c, r)) {
        p.tip = " " + std::string(documentTitle);
        p.tipBold = true;
        return p;
    }
    p.inDocument = true;
    if (r >= 1 && IsLinked(doc, c, r)) p.text = shown("[" + GetLinkedFileName(doc, c, r) + "] ");
    // Reading the text may refresh a linked note from its file.
    p.text +=
        utf8 ? MakeDisplayPlain(GetNoteText(session, c, r)) : GetNoteText(session, c, r, true);
    const std::string name = shown(DisplayLine(doc.Name(c), 256, true, false));
    p.caption = " " + name + ":" + std::to_string(r);
    if (r == 0) {
        p.tip = " " + name;
        p.tipBold = true;
    } else {
        const std::string text = line(p.text);
        // With ShowCatsInGridBox the tip leaves the category name out: " first line" rather than "
        // Ideas:first line".
        p.tip = session.settings.ShowCatsInGridBox ? " " + text : " " + name + ":" + text;
    }
    return p;
}

} // namespace tessary
