#include "core/storage/commands.h"

#include "core/base/ascii.h"
#include "core/base/files.h"
#include "core/model/history.h"

#include "core/model/derived.h"
#include "core/model/lifecycle.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/storage/exploded.h"
#include "core/storage/output.h"
#include "core/storage/safe_write.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

void WindowChanges::Merge(const WindowChanges& later) {
    if (later.caption) caption = later.caption;
    if (later.applicationTitle) applicationTitle = later.applicationTitle;
    if (later.iconTip) iconTip = later.iconTip;
    if (later.gridTip) gridTip = later.gridTip;
    if (later.reopenFile) reopenFile = later.reopenFile;
    documentLoaded = documentLoaded || later.documentLoaded;
    documentClosed = documentClosed || later.documentClosed;
    // A document read after a close is what the window shows.
    if (later.documentLoaded) documentClosed = false;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

constexpr std::size_t kIconTipLength = 63;

const char* const kTyxFilter = "Tessary Jumbleton ZUr|*.tyx";
const char* const kTyeFilter = "Tessary Jumbleton ZUr Exploded|*.tye";

FileDialogRequest Request(std::string title, std::string filter, std::string extension) {
    FileDialogRequest r;
    r.title = std::move(title);
    r.filter = std::move(filter);
    r.defaultExtension = std::move(extension);
    return r;
}

// Everything that shows the document's name follows it: the caption, the title in the
// task bar, the grid bar's path and the tray icon's tip.
void ShowDocumentName(WindowChanges& window, const std::string& path) {
    window.gridTip = " " + path;
    window.caption = FileNameOf(path);
    window.applicationTitle = window.caption;
    window.iconTip = path.substr(0, kIconTipLength);
}

bool IsKind(const std::string& path, OutputKind kind) {
    return !path.empty() && OutputKindOf(path) == kind;
}

void StopOrRunTimer(Session& session) {
    session.view.AutosaveTimerEnabled =
        session.doc.DocumentChanged && session.settings.AutoSave == 2;
}

// Lines of a text: CR LF, CR and LF each end one; a final line break adds no empty line.
StringList SplitLines(std::string_view text) {
    StringList lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const StringList& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Loads a side file into a list; a missing file empties the list.
void LoadSideList(const std::string& path, StringList& list) {
    std::string bytes;
    if (ReadWholeFile(path, bytes) == 0)
        list = SplitLines(bytes);
    else
        list.clear();
}

void SortKeywords(StringList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return ListTextLess(a, b); });
}

enum class Offer { NotSaved, Saved, Stop };

// "Current file unsaved; save it?" before another document replaces this one. Stop when
// the user wanted the changes saved and they were not: opening now would drop them.
Offer OfferToSave(Session& session, WindowChanges& window) {
    TessaryDocument& doc = session.doc;
    if (!doc.DocumentChanged) return Offer::NotSaved;
    if (session.ui.Confirm("Current file unsaved; save it?", Buttons::YesNo) != Answer::Yes)
        return Offer::NotSaved;
    if (IsKind(doc.TYFileName, OutputKind::Tyx))
        return SaveDocumentSafely(session, doc.TYFileName) ? Offer::Saved : Offer::Stop;
    SaveResult result = SaveTYXAsClick(session, SaveSender::Code);
    window.Merge(result.window);
    return result.saved ? Offer::Saved : Offer::Stop;
}

// Passes the progress of a read into a session of its own on to whatever shows the
// session the document is for (the port hears it from the reader already).
class ProgressRelay : public DocumentObserver {
public:
    explicit ProgressRelay(Session& target) : target_(target) {}
    void Status(std::string_view text) override {
        target_.Notify([&](DocumentObserver& o) { o.Status(text); });
    }
    void Busy(bool busy) override {
        target_.Notify([&](DocumentObserver& o) { o.Busy(busy); });
    }

private:
    Session& target_;
};

// The document read into `fresh` replaces the session's: the current one is closed and
// the read categories, rows and header values are moved in (the old ones leave with
// `fresh`). What belongs to the program rather than the document stays.
void AdoptReadDocument(Session& session, Session& fresh) {
    CloseDocumentModel(session);
    TessaryDocument& doc = session.doc;
    TessaryDocument& read = fresh.doc;
    doc.CategoryNotes.swap(read.CategoryNotes);
    doc.OptionLines.swap(read.OptionLines);
    doc.RowLabels.swap(read.RowLabels);
    SetHeaderSettings(doc, HeaderSettingsOf(read));
    doc.TYVersion = read.TYVersion;
    doc.CountSums = {};
    session.view.GridColCount = fresh.view.GridColCount;
    session.view.GridRowCount = fresh.view.GridRowCount;
}

// Reads `path` as the new document: the read, the failure report, the history. The
// document is read first into a session of its own; the current document is replaced
// only when that read succeeded, so a file that cannot be read leaves it open as it
// was (unsaved changes included).
void OpenDocument(Session& session, const std::string& path, WindowChanges& window) {
    ReadStatus status = kReadFailed;
    {
        Session fresh(session.ui);
        fresh.settings = session.settings;
        fresh.tickCount = session.tickCount;
        ProgressRelay relay(session);
        ScopedObservation watching(fresh.observers, relay);
        // A large document takes a while: whatever shows the progress shows it.
        session.SetBusy(true);
        session.Status("Reading...");
        status = ReadDocumentByKind(fresh, path);
        session.SetBusy(false);
        if (status == kReadOk) AdoptReadDocument(session, fresh);
    }
    if (status != kReadOk) {
        if (status == kReadFailed)
            session.ui.Message(path + " exists but couldn`t be read.");
        else
            session.ui.Message("The system says:\r\n" + ErrnoText(status));
        return;
    }
    window.Merge(LoadSideFiles(session, path));
    ClearHistory(session.doc);
    session.doc.DocumentChanged = false;
    session.view.AutosaveTimerEnabled = false;
    AddToHistory(session.doc, path);
    DocumentReplaced(session);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
}

} // namespace

SaveResult SaveTYXClick(Session& session, SaveSender sender) {
    TessaryDocument& doc = session.doc;
    SaveResult result;
    bool sideFilesSaved = false;
    const OutputKind kind = OutputKindOf(doc.TYFileName);
    if (!doc.TYFileName.empty() &&
        (kind == OutputKind::Tyx || (kind == OutputKind::Exploded && sender == SaveSender::Code))) {
        const bool written = SaveDocumentSafely(session, doc.TYFileName);
        result.saved = written && !doc.DocumentChanged;
        sideFilesSaved = result.saved;
    } else {
        // A cancelled dialog leaves 2 for the caller to see.
        session.SaveFailed = SaveOutcome::Cancelled;
        auto name = session.ui.SaveFileDialog(Request("Save Tessary", kTyxFilter, "tyx"));
        if (!name || name->empty()) return result;
        if (PathExists(*name) &&
            session.ui.Confirm("File exists.  Overwrite it?", Buttons::OkCancel) != Answer::Ok)
            return result;
        const bool outbox = sender == SaveSender::ExportOutbox;
        if (WriteDocumentReplacing(session, *name, outbox, -1).replaced()) {
            // Only a document becomes the document's name; a name with another
            // extension got a text export.
            session.ui.Message("Saved.");
            result.window.caption = FileNameOf(doc.TYFileName.empty() ? *name : doc.TYFileName);
            if (!outbox && IsDocumentKind(OutputKindOf(*name))) {
                doc.TYFileName = *name;
                result.saved = !doc.DocumentChanged;
                ShowDocumentName(result.window, doc.TYFileName);
            }
        }
        StopOrRunTimer(session);
    }
    if (!doc.TYFileName.empty() && !sideFilesSaved) SaveSideFiles(session, doc.TYFileName);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return result;
}

SaveResult SaveTYXAsClick(Session& session, SaveSender sender) {
    TessaryDocument& doc = session.doc;
    SaveResult result;
    if (sender == SaveSender::SaveExplodedTessary && IsKind(doc.TYFileName, OutputKind::Exploded)) {
        result.saved = SaveDocumentSafely(session, doc.TYFileName) && !doc.DocumentChanged;
        return result;
    }
    FileDialogRequest request =
        sender == SaveSender::SaveExplodedTessary
            ? Request("Save Exploded Tessary", kTyeFilter, "tye")
            : Request("Save Tessary As...",
                      std::string(kTyxFilter) + "|Text|*.txt|Rich Text|*.rtf|" + kTyeFilter, "tyx");
    // The dialog opens in the document's own folder (the working folder when untitled).
    if (!doc.TYFileName.empty()) request.initialPath = ParentFolder(doc.TYFileName);
    auto name = session.ui.SaveFileDialog(request);
    if (!name || name->empty()) {
        session.ui.Message("Cancelled.");
        return result;
    }

    session.SaveFailed = SaveOutcome::Ok;
    const bool outbox = sender == SaveSender::ExportOutbox;
    const bool document = IsDocumentKind(OutputKindOf(*name));
    if (!WriteDocumentReplacing(session, *name, outbox, -1).replaced()) return result;

    // The side files belong to documents; beside a text export they could overwrite
    // those of another document of the same name.
    if (document) SaveSideFiles(session, *name);
    if (!outbox && document) {
        doc.TYFileName = *name;
        result.saved = !doc.DocumentChanged;
    }
    result.window.iconTip = doc.TYFileName.substr(0, kIconTipLength);
    session.ui.Message("Saved.");
    // An export saved a copy, not the document: its changes stay unsaved.
    session.view.AutosaveTicks = 0;
    StopOrRunTimer(session);
    result.window.caption = FileNameOf(doc.TYFileName);
    if (!outbox && document) ShowDocumentName(result.window, doc.TYFileName);
    return result;
}

void MarkSavedClick(Session& session) {
    session.doc.DocumentChanged = false;
    StopOrRunTimer(session);
}

FileMenuState FileMClick(Session& session) {
    TessaryDocument& doc = session.doc;
    FileMenuState state;
    state.markSavedEnabled = doc.DocumentChanged;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last && !state.exportOutboxEnabled; ++c) {
        if (!doc.InUse(c)) continue;
        const StringList& lines = doc.OptionLines[c];
        const std::size_t rows = std::min(lines.size(), doc.CategoryNotes[c].size());
        for (std::size_t r = 0; r < rows; ++r) {
            if (lines[r].find(tags::Outbox) != std::string::npos) {
                state.exportOutboxEnabled = true;
                break;
            }
        }
    }
    return state;
}

WindowChanges OpenTYXClick(Session& session, OpenSender sender, const std::string& reopenFile) {
    WindowChanges window;
    const std::string previous = session.doc.TYFileName;
    if (OfferToSave(session, window) == Offer::Stop) return window;

    std::string path;
    switch (sender) {
    case OpenSender::ReOpenTYX:
        if (PathExists(reopenFile)) path = reopenFile;
        break;
    case OpenSender::OpenTYX:
        path = session.ui.OpenFileDialog(Request("Open Tessary", kTyxFilter, "tyx")).value_or("");
        break;
    case OpenSender::OpenExploded:
        path = session.ui.OpenFileDialog(Request("Open Exploded Tessary", kTyeFilter, "tye"))
                   .value_or("");
        break;
    }
    if (!path.empty()) OpenDocument(session, path, window);
    if (!previous.empty()) window.reopenFile = previous;
    return window;
}

WindowChanges ReopenHistoryClick(Session& session, const std::string& caption) {
    WindowChanges window;
    TessaryDocument& doc = session.doc;
    if (doc.History.empty()) {
        session.ui.Message("No files in history.");
        return window;
    }
    const int index = session.ui.Choose(caption, doc.History);
    if (index < 0 || static_cast<std::size_t>(index) >= doc.History.size()) return window;
    const std::string path = doc.History[index];
    if (!PathExists(path)) {
        // The document stays open: a vanished entry is no reason to drop it.
        session.ui.Message("The system says:\r\n" + ErrnoText(ENOENT));
        return window;
    }
    const Offer offer = OfferToSave(session, window);
    if (offer == Offer::Stop) return window;
    if (offer == Offer::Saved) window.reopenFile = doc.TYFileName;
    OpenDocument(session, path, window);
    return window;
}

WindowChanges LoadSideFiles(Session& session, const std::string& path) {
    TessaryDocument& doc = session.doc;
    WindowChanges window;
    doc.TYFileName = path;

    // The copy for the document opened before ends first; its failure is told now, as
    // the new copy's result takes its place.
    DocumentBackup(session).Wait();
    ReportFinishedBackup(session);
    if (session.settings.KeepOldCopy) {
        if (AsciiLower(path).find("a:\\") != std::string::npos)
            session.ui.Message("Not making .bak-up to A: drive.");
        else
            DocumentBackup(session).Start(path, path + ".bak");
    }

    ShowDocumentName(window, path);

    PrepareOptionLinesAfterOpen(session);
    session.view.CurrentCol = 1;
    session.view.CurrentRow = 1;
    session.view.EditorCell = Cell{1, 1};

    LoadSideList(SideFilePath(path, ".boilerplate"), doc.BoilerplateList);
    LoadSideList(SideFilePath(path, ".keywords"), doc.KeywordList);
    SortKeywords(doc.KeywordList);

    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });

    window.documentLoaded = true;
    return window;
}

ReadStatus ReadDocumentByKind(Session& session, const std::string& path) {
    if (IsKind(path, OutputKind::Tyx)) return ReadTyxFile(session, path, 1);
    if (IsKind(path, OutputKind::Exploded)) return ReadExplodedFolder(session, path, 1);
    return kReadFailed;
}

struct FileCommandState {
    BackupCopy backup;
};

BackupCopy& DocumentBackup(Session& session) {
    if (!session.fileCommands) session.fileCommands = std::make_shared<FileCommandState>();
    return session.fileCommands->backup;
}

void ReportFinishedBackup(Session& session) {
    if (std::optional<std::string> source = DocumentBackup(session).TakeFailure())
        session.ui.Message("\"" + *source + "\"\r\ncould not be backed up.");
}

void CloseDocumentModel(Session& session) {
    // No copy of the document runs on after it is closed; a failure is told later.
    DocumentBackup(session).Wait();
    TessaryDocument& doc = session.doc;
    ClearHistory(doc);
    ClearCategoriesFrom(doc, 1);
    doc.RowLabels.clear();
    doc.TYFileName.clear();
    doc.BoilerplateList.clear();
    doc.KeywordList.clear();
    doc.BroadcasterList.clear();
    doc.FoundLines.clear();
    doc.DocumentChanged = false;
    session.view.GridColCount = 99;
    session.view.GridRowCount = 99;
    session.view.CurrentCol = 1;
    session.view.CurrentRow = 1;
    session.view.EditorCell = Cell{1, 1};
    session.view.AutosaveTimerEnabled = false;
    session.view.AutosaveTicks = 0;
    DocumentReplaced(session);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
}

WindowChanges AutosaveTick(Session& session) {
    WindowChanges window;
    ViewState& view = session.view;
    if (!view.AutosaveTimerEnabled) return window;
    if (view.AutosaveTicks < session.settings.AutoSaveSeconds) {
        ++view.AutosaveTicks;
        return window;
    }
    view.AutosaveTicks = 0;
    TessaryDocument& doc = session.doc;
    if (session.settings.AutoSave != 2 || !doc.DocumentChanged) return window;
    if (doc.TYFileName.empty())
        window.caption = "Autosave was not performed - file has no name.";
    else if (IsKind(doc.TYFileName, OutputKind::Exploded))
        window.caption = "Autosave was not performed - file is an exploded tessary.";
    else
        SaveDocumentSafely(session, doc.TYFileName);
    return window;
}

FileSaveRequests::FileSaveRequests(Session& session, WindowChangeSink* sink)
    : session_(session), sink_(sink) {
    session_.saver = this;
}

FileSaveRequests::~FileSaveRequests() {
    if (session_.saver == this) session_.saver = nullptr;
}

// The change is recorded before the save, so that a save that fails or is cancelled
// still leaves it to be saved later.
void FileSaveRequests::SaveNow() {
    session_.doc.DocumentChanged = true;
    SaveDocumentSafely(session_, session_.doc.TYFileName);
}

void FileSaveRequests::SaveAs() {
    session_.doc.DocumentChanged = true;
    SaveResult result = SaveTYXAsClick(session_, SaveSender::Code);
    if (sink_) sink_->Apply(result.window);
}

bool SaveTextAs(Session& session, std::string_view text) {
    const std::string filter = IsRtf(text) ? "Text|*.txt|Rich Text|*.rtf" : "Text|*.txt";
    auto name = session.ui.SaveFileDialog(Request("Save Note as...", filter, "txt"));
    if (!name || name->empty()) return false;
    const std::string bytes = name->back() == 't' ? MakePlain(text) : std::string(text);
    session.SaveFailed = SaveOutcome::Ok;
    FileError e = SafeWriteFile(*name, bytes);
    if (!e.ok()) {
        session.SaveFailed = SaveOutcome::Failed;
        session.ui.Message("Save failed. The system says:\r\n\"" + ErrnoText(e.code) + "\"");
        return false;
    }
    session.ui.Message("Saved.");
    return true;
}

void ShowTextListWindow(Session& session, const std::string& title, StringList& list, bool editable,
                        TextListDialog& dialog) {
    const std::string caption = (editable ? "Editing " : "Viewing ") + title;
    auto edited = dialog.Show(caption, text::Win1252ToUtf8(JoinLines(list)), editable);
    if (editable && edited) {
        StringList lines = SplitLines(text::Utf8ToWin1252(*edited));
        if (lines != list &&
            session.ui.Confirm("Really save changes?", Buttons::OkCancel) == Answer::Ok) {
            list = std::move(lines);
            if (&list == &session.doc.KeywordList) SortKeywords(list);
        }
    }
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
}

WindowSize TextListWindowSize(int screenWidth, int screenHeight) {
    return {std::max(578, screenWidth * 3 / 4), screenHeight * 3 / 4};
}

} // namespace tessary
