#include "core/storage/write_document.h"

#include "core/editor/notebinding.h"
#include "core/model/history.h"
#include "core/model/navigation.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/storage/exploded.h"
#include "core/storage/output.h"
#include "core/storage/rtf_export.h"
#include "core/storage/tyx.h"

#include <algorithm>
#include <memory>

namespace tessary {

namespace {

// Between two notes of a rich-text export: two empty paragraphs, a centred "#", two
// empty paragraphs.
constexpr std::string_view kRtfSeparator = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{"
                                           "\\f0\\fmodern Courier New;}}\\deflang1033\\pard\\ri100"
                                           "\\fi600\\plain\\f0\\fs20\\par\\par\\pard\\ri100\\fi600"
                                           "\\qc\\plain\\fs20 #\\par\\pard\\ri100\\fi600"
                                           "\\plain\\fs20\\par\\par }";

struct Writer {
    Session& session;
    OutputKind kind;
    OutputFile out;
    std::vector<std::string> linkProblems;
    std::unique_ptr<ExplodedWriter> exploded; // kind 4
    std::unique_ptr<RtfExportText> rich;      // kind 3

    void WriteCell(int c, int r) {
        TessaryDocument& doc = session.doc;
        switch (kind) {
        case OutputKind::Tyx:
            WriteTyxRecord(out, session, c, r, linkProblems);
            break;
        case OutputKind::Text: {
            // A linked note's file is read here when it was not loaded yet.
            std::string text = GetNoteText(session, c, r, true);
            if (r == 0 && text.empty()) text = "Untitled " + std::to_string(c);
            if (r == 0) out.Write("Category: ");
            if (IsBookmarked(doc, c, r)) out.Write("Bookmark: ");
            out.Write(text);
            out.Write("\r\n\r\n\r\n");
            break;
        }
        case OutputKind::Rtf: {
            if (r == 0) rich->InsertText("Category: ");
            if (IsBookmarked(doc, c, r)) rich->InsertText("Bookmark: ");
            const std::string content = NoteContent(doc, c, r);
            if (IsRtf(content))
                rich->InsertRtf(content);
            else
                rich->InsertText(content);
            rich->InsertRtf(kRtfSeparator);
            break;
        }
        case OutputKind::Exploded:
            exploded->WriteCell(c, r, linkProblems);
            break;
        }
    }
};

} // namespace

bool WriteDocument(Session& session, const std::string& target, bool outbox, int classNumber,
                   bool flushToDisk) {
    // What the writers tidy in the notes on the way out is not a step of its own.
    const HistoryTidy writing(session.doc);
    TessaryDocument& doc = session.doc;
    const int last = std::min(session.LastColumn(), kMaxCategories);

    // Trailing empty entries are not kept.
    for (int c = 1; c <= last; ++c) {
        auto& notes = doc.CategoryNotes[c];
        std::size_t keep = notes.size();
        while (keep > 0 && RecordTextEmpty(notes[keep - 1].text))
            --keep;
        if (keep == notes.size()) continue;
        WillChangeTail(doc, c, static_cast<int>(keep));
        notes.resize(keep);
    }
    if (session.view.EditorChooserIndex == Index(EditorPage::NotesInCategory))
        session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    const bool classSelected = classNumber >= 1 && classNumber <= 4;
    std::string pseudoName = classSelected ? doc.ClassNames[classNumber - 1] : "Outboxed Notes";
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });

    Writer w{session, OutputKindOf(target), {}, {}, {}, {}};
    session.SaveFailed = SaveOutcome::Ok;
    w.out.onFailure = [&](int err) {
        session.ui.Message("Save failed. The system says:\r\n\"" + ErrnoText(err) + "\"");
        session.SaveFailed = SaveOutcome::Failed;
    };
    // An exploded document's index replaces the old one only when the save is kept.
    if (w.kind == OutputKind::Exploded)
        w.exploded = std::make_unique<ExplodedWriter>(session, target);
    if (w.exploded) {
        w.out.Open(w.exploded->IndexTempPath());
    } else {
        // The file is written on a second thread while the next part is formatted. A file
        // that goes to the disk at once does not need a copy in the file cache.
        OutputOptions options;
        options.background = true;
        options.earlyWriteback = flushToDisk;
        options.direct = flushToDisk;
        w.out.Open(target, options);
    }

    int categoryCount = 0;
    std::vector<CellRef> selection;
    if (classSelected) {
        categoryCount = 1;
        for (int c = 1; c <= last; ++c)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                if (GetNoteClass(doc, c, r) == classNumber) selection.push_back(MakeCellRef(c, r));
    } else if (outbox) {
        for (int c = 1; c <= last; ++c) {
            if (!doc.InUse(c)) continue;
            if (IsOutboxed(doc, c, 0)) {
                ++categoryCount;
                continue;
            }
            for (int r = 1; r <= doc.RowCount(c); ++r)
                if (IsOutboxed(doc, c, r)) selection.push_back(MakeCellRef(c, r));
        }
        if (!selection.empty()) ++categoryCount;
    } else {
        for (int c = 1; c <= last; ++c)
            categoryCount += doc.InUse(c) ? 1 : 0;
    }

    if (w.exploded) w.exploded->PrepareFolder();
    if (w.kind == OutputKind::Rtf) w.rich = std::make_unique<RtfExportText>(session.settings);
    if (w.kind == OutputKind::Tyx || w.kind == OutputKind::Exploded)
        WriteTyxHeader(w.out, doc, categoryCount);
    session.SetBusy(true);

    // Every entry of every category must be written; a category the grid does not
    // reach counts too, so that a whole save never drops it silently.
    const bool whole = !outbox && !classSelected;
    std::int64_t expected = 0;
    if (whole)
        for (int c = 1; c <= kMaxCategories; ++c)
            expected += doc.CategoryNotes[c].size();

    if (!classSelected) {
        for (int c = 1; c <= last && session.SaveFailed == SaveOutcome::Ok; ++c) {
            if (!doc.InUse(c) || (outbox && !IsOutboxed(doc, c, 0))) continue;
            if (w.exploded || w.rich)
                session.Status("Processing category " + std::to_string(c) + " of " +
                               std::to_string(categoryCount) + "...");
            if (w.exploded) w.exploded->CreateCategoryFolder(c);
            const int rows = static_cast<int>(doc.CategoryNotes[c].size());
            for (int r = 0; r < rows; ++r) {
                w.WriteCell(c, r);
                --expected;
            }
        }
    }
    if (!selection.empty() && session.SaveFailed == SaveOutcome::Ok) {
        if (w.kind == OutputKind::Tyx)
            w.out.Write("1 0 0\r\n" + pseudoName + "~end~\r\n");
        else if (w.kind == OutputKind::Text)
            w.out.Write("Category: " + pseudoName + "\r\n\r\n\r\n");
        else if (w.rich)
            w.rich->InsertText("Category: " + pseudoName + "\r\n\r\n\r\n");
        int previous = 0;
        for (CellRef ref : selection) {
            if (w.rich)
                session.Status("Adding cell " + std::to_string(CellCategory(ref)) + ":" +
                               std::to_string(CellRow(ref)) + "...");
            // Exploded: each note goes into its own category's folder, with the name.
            if (w.exploded && CellCategory(ref) != previous) {
                previous = CellCategory(ref);
                w.exploded->CreateCategoryFolder(previous);
                w.WriteCell(previous, 0);
            }
            w.WriteCell(CellCategory(ref), CellRow(ref));
        }
    }
    if (whole && expected != 0 && session.SaveFailed == SaveOutcome::Ok)
        session.SaveFailed = SaveOutcome::Failed;
    if (w.rich && session.SaveFailed == SaveOutcome::Ok) {
        session.Status("Finishing...");
        w.out.Write(w.rich->Finish(session.settings.ParagraphIndentPoints));
    }
    if (!w.out.Close(flushToDisk && !w.exploded && session.SaveFailed == SaveOutcome::Ok) &&
        session.SaveFailed == SaveOutcome::Ok)
        session.SaveFailed = SaveOutcome::Failed;
    if (w.exploded) w.exploded->Finish(!w.out.failed());
    const bool ok = session.SaveFailed == SaveOutcome::Ok;
    session.SetBusy(false);

    if (!w.linkProblems.empty() &&
        session.ui.Confirm("At least one linked file could not be written.\r\nShow the list of "
                           "problems?",
                           Buttons::OkCancel) == Answer::Ok &&
        session.textLists)
        session.textLists->ShowTextList("Problems with Linked Files", w.linkProblems, false);

    // Only the whole document saved as a document is saved; an export of the Outbox or
    // of a class leaves the document's own changes unsaved.
    if (ok && whole && (w.kind == OutputKind::Tyx || w.kind == OutputKind::Exploded))
        doc.DocumentChanged = false;
    return ok;
}

} // namespace tessary
