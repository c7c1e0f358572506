// Opening a document at start, closing the program and closing the document: the
// decisions and messages, with what only a window can do left to its host.
#pragma once

#include "core/model/session.h"

#include <string>
#include <vector>

namespace tessary {

// What only the window program can do while a document opens at start, or while the
// program or the document closes.
class LifecycleHost {
public:
    virtual ~LifecycleHost() = default;
    // Reads a document by its extension (.tyx or .tye); 0 or a failure code.
    virtual int ReadDocument(const std::string& path) = 0;
    // Runs after every successful read (backup copy, side files, captions).
    virtual void LoadSideFiles(const std::string& path) = 0;
    // The "&Save" command run from code: asks for a name when the document has none.
    virtual void SaveCommand() = 0;
    // Saves in place (SaveDocumentSafely on TYFileName).
    virtual bool SaveDocumentSafely(const std::string& path) = 0;
    // Closing: the scratchpad's unsaved text ("" when none), then clearing its state.
    virtual std::string ScratchpadUnsavedText() = 0;
    virtual void ScratchpadSaved() = 0;
    // Closing: whether the editor has the focus and unsaved edits, and storing them.
    virtual bool EditorFocusedAndModified() = 0;
    virtual void StoreEditor() = 0;
    // Closing: writes the configuration file (asking first when it does not exist).
    virtual void SaveConfiguration() = 0;
    // "&Close current tessary": resets the editor and the windows' captions.
    virtual void DocumentClosed() = 0;
};

// Puts a path at the front of the history unless it is there already; the oldest entry
// goes when the history is full.
void AddToHistory(TessaryDocument& doc, const std::string& path);

// The path as the file system names it: absolute, with symbolic links and "." and ".."
// resolved where the parts exist.
std::string LongPathName(const std::string& path);

// Opening at start. `args` are the command-line arguments without the program's name.
// Returns the path of the document that is open afterwards ("" for none).
// `reopenFile` is the last document path from the configuration.
std::string OpenAtStart(Session& session, const std::vector<std::string>& args,
                        const std::string& reopenFile, LifecycleHost& host);

// Whether the program may close; asks and saves as needed.
bool FormCloseQuery(Session& session, LifecycleHost& host);

// "&Close current tessary". False when the user kept the document.
bool CloseCurrentTessary(Session& session, LifecycleHost& host);

} // namespace tessary
