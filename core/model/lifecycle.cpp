/*
 * Handles opening a document at start, closing the program and closing the current document. It
 * asks the user through session.ui and leaves reading, saving and window work to a LifecycleHost.
 * OpenAtStart takes either the single command-line path or, with AutoReload on, the remembered
 * path; both go through ReadAndLoad. ReadAndLoad sets TYFileName and clears the changed flag and
 * history only after a successful read. FormCloseQuery runs its steps in a fixed order: stop
 * autosave, offer the scratchpad to Notes, store the editor, write the configuration, then save
 * the document if needed.
 */
#include "core/model/lifecycle.h"

#include "core/base/files.h"
#include "core/model/derived.h"
#include "core/model/filekind.h"
#include "core/model/history.h"

#include "core/model/operations.h"
#include "core/model/outcomes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace tessary {

namespace {

// Reads a document and runs what follows a successful read; the message on failure.
bool ReadAndLoad(Session& session, const std::string& path, LifecycleHost& host) {
    const int status = host.ReadDocument(path);
    // kReadOk is the only success; any other status code, whatever it is, takes the failure path.
    if (status != kReadOk) {
        session.ui.Message(path + " exists but couldn`t be read.");
        // On failure the name is cleared so no later save writes under the unreadable file's name,
        // and DocumentReplaced still tells observers to redraw from whatever state the read left.
        session.doc.TYFileName.clear();
        DocumentReplaced(session);
        return false;
    }
    // LoadSideFiles runs before DocumentChanged is reset, so any change it marks is cleared and a
    // freshly read document starts unchanged.
    host.LoadSideFiles(path);
    session.doc.TYFileName = path;
    session.doc.DocumentChanged = false;
    ClearHistory(session.doc);
    DocumentReplaced(session);
    return true;
}

} // namespace

void AddToHistory(TessaryDocument& doc, const std::string& path) {
    // A path already in the history stays where it is rather than moving to the front; equality is
    // exact, so two spellings of one file are two entries.
    if (std::find(doc.History.begin(), doc.History.end(), path) != doc.History.end()) return;
    // With 30 or more entries the list is cut to 29 before the insert: 30 entries become 29, then
    // 30 again, so the last and oldest entry is dropped.
    if (doc.History.size() >= 30) doc.History.resize(29);
    doc.History.insert(doc.History.begin(), path);
}

std::string LongPathName(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be formed, the input is returned unchanged.
    if (ec) return path;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    // weakly_canonical resolves links only for the part that exists; if it fails, the absolute
    // path is only normalised lexically, without touching the disk.
    return ec ? p.lexically_normal().string() : resolved.string();
}

std::string OpenAtStart(Session& session, const std::vector<std::string>& args,
                        const std::string& reopenFile, LifecycleHost& host) {
    // Exactly one argument opens that file; with none, or with two or more, only the remembered
    // path can apply.
    if (args.size() == 1) {
        const std::string path = LongPathName(args[0]);
        session.doc.DebugMessages.push_back("Was asked to load " + path);
        // The kind is judged from the path alone, before checking that the file exists.
        if (!IsDocumentKind(OutputKindOf(path))) {
            session.ui.Message(path + "\r\nis not a Tessary file.");
            return {};
        }
        if (!PathExists(path)) {
            session.ui.Message("Couldn`t find " + path + ".\r\nWhich is WEIRD.");
            return {};
        }
        if (!ReadAndLoad(session, path, host)) return {};
        // Only a file named on the command line enters the history; a reopened file does not.
        AddToHistory(session.doc, path);
        return path;
    }
    // Reopening needs AutoReload on and a non-empty remembered path, which is used as stored,
    // without LongPathName.
    if (session.settings.AutoReload && !reopenFile.empty()) {
        if (!PathExists(reopenFile)) {
            session.ui.Message(reopenFile + " no longer exists.");
            return {};
        }
        return ReadAndLoad(session, reopenFile, host) ? reopenFile : std::string();
    }
    return {};
}

bool FormCloseQuery(Session& session, LifecycleHost& host) {
    // Autosave is stopped first so it cannot fire while the questions below are open; it is turned
    // back on only if closing is refused.
    session.view.AutosaveTimerEnabled = false;
    {
        const std::string text = host.ScratchpadUnsavedText();
        // Text that becomes empty once made plain is not offered.
        if (!MakePlain(text).empty() &&
            session.ui.Confirm("Save TrayPad to Notes?", Buttons::YesNo) == Answer::Yes) {
            if (AddNoteToCategory(session, "Notes", text)) {
                host.ScratchpadSaved();
            } else {
                session.ui.Message("Failed to add TrayPad to Notes!");
            }
        }
    }
    // AutoSave mode 2 saves at exit just as SaveOnExit does.
    const bool saveAtExit = session.settings.SaveOnExit || session.settings.AutoSave == 2;
    // The default answer is No, which keeps the edits: the editor is stored and the document
    // marked changed so the save below includes them.
    if (host.EditorFocusedAndModified() && saveAtExit &&
        session.ui.Confirm("Discard editor changes?", Buttons::YesNo, Answer::No) == Answer::No) {
        host.StoreEditor();
        session.doc.DocumentChanged = true;
    }
    // The configuration is written before the document save, whether or not closing goes ahead.
    host.SaveConfiguration();

    bool close = true;
    if (session.doc.DocumentChanged && saveAtExit) {
        if (!session.doc.TYFileName.empty()) {
            // SaveFailed is reset first so the check below sees only this save's outcome; the bool
            // SaveDocumentSafely returns is not used.
            session.SaveFailed = SaveOutcome::Ok;
            host.SaveDocumentSafely(session.doc.TYFileName);
            if (session.SaveFailed != SaveOutcome::Ok)
                close = session.ui.Confirm("Save failed.  Exit anyway?", Buttons::YesNo,
                                           Answer::No) == Answer::Yes;
        } else {
            host.SaveCommand();
            // A name still empty after the Save command means nothing was saved; SaveFailed tells
            // a cancel from a failure.
            if (session.doc.TYFileName.empty()) {
                const char* question = session.SaveFailed == SaveOutcome::Cancelled
                                           ? "Save cancelled.  Exit anyway?"
                                           : "Save failed.  Exit anyway?";
                close = session.ui.Confirm(question, Buttons::YesNo, Answer::No) == Answer::Yes;
            }
        }
    }
    // When closing is refused, the timer comes back only in mode 2 with unsaved changes, the same
    // rule MarkDocumentChanged uses.
    if (!close)
        session.view.AutosaveTimerEnabled =
            session.doc.DocumentChanged && session.settings.AutoSave == 2;
    return close;
}

bool CloseCurrentTessary(Session& session, LifecycleHost& host) {
    // Only a changed document asks; any answer but OK keeps it and returns false before anything
    // is cleared.
    if (session.doc.DocumentChanged &&
        session.ui.Confirm("Unsaved changes will be lost.\r\nChoose OK to ANNIHILATE.",
                           Buttons::OkCancel, Answer::Cancel) != Answer::Ok)
        return false;
    session.view.AutosaveTimerEnabled = false;
    ClearHistory(session.doc);
    ClearCategoriesFrom(session.doc, 1);
    session.doc.RowLabels.clear();
    session.doc.TYFileName.clear();
    session.doc.DocumentChanged = false;
    session.doc.KeywordList.clear();
    session.doc.BoilerplateList.clear();
    session.view.CurrentCol = 1;
    session.view.CurrentRow = 1;
    session.view.EditorCell = {1, 1};
    // Observers hear of the emptied document before the host resets the editor and captions.
    DocumentReplaced(session);
    host.DocumentClosed();
    return true;
}

} // namespace tessary
