// Opening a document at start, closing the program and closing the document: the
// decisions and messages, with what only a window can do left to hooks.
#pragma once

#include "core/model/session.h"

#include <functional>
#include <string>
#include <vector>

namespace tessary {

struct LifecycleHooks {
    // Reads a document by its extension (.tyx or .tye); 0 or a failure code.
    std::function<int(const std::string& path)> readDocument;
    // Runs after every successful read (backup copy, side files, captions).
    std::function<void(const std::string& path)> loadSideFiles;
    // The "&Save" command run from code: asks for a name when the document has none.
    std::function<void()> saveCommand;
    // Saves in place (SaveDocumentSafely on TYFileName).
    std::function<bool(const std::string& path)> saveDocumentSafely;
    // Closing: the scratchpad's unsaved text ("" when none), then clearing its state.
    std::function<std::string()> scratchpadUnsavedText;
    std::function<void()> scratchpadSaved;
    // Closing: whether the editor has the focus and unsaved edits, and storing them.
    std::function<bool()> editorFocusedAndModified;
    std::function<void()> storeEditor;
    // Closing: writes the configuration file (asking first when it does not exist).
    std::function<void()> saveConfiguration;
    // "&Close current tessary": resets the editor and the windows' captions.
    std::function<void()> documentClosed;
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
                        const std::string& reopenFile, const LifecycleHooks& hooks);

// Whether the program may close; asks and saves as needed.
bool FormCloseQuery(Session& session, const LifecycleHooks& hooks);

// "&Close current tessary". False when the user kept the document.
bool CloseCurrentTessary(Session& session, const LifecycleHooks& hooks);

} // namespace tessary
