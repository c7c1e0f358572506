// Scripted implementations of the interfaces through which the core asks the window
// program for something: each answers with what a test set, or does nothing.
#pragma once

#include "core/model/lifecycle.h"
#include "core/model/session.h"

#include <climits>
#include <functional>
#include <string>

namespace tessary::test {

// A LifecycleHost whose functions a test sets one by one; unset, a read fails and
// everything else does nothing.
struct ScriptedLifecycle : LifecycleHost {
    std::function<int(const std::string& path)> readDocument;
    std::function<void(const std::string& path)> loadSideFiles;
    std::function<void()> saveCommand;
    std::function<bool(const std::string& path)> saveDocumentSafely;
    std::function<std::string()> scratchpadUnsavedText;
    std::function<void()> scratchpadSaved;
    std::function<bool()> editorFocusedAndModified;
    std::function<void()> storeEditor;
    std::function<void()> saveConfiguration;
    std::function<void()> documentClosed;

    int ReadDocument(const std::string& path) override {
        return readDocument ? readDocument(path) : INT_MAX; // the readers' failure code
    }
    void LoadSideFiles(const std::string& path) override {
        if (loadSideFiles) loadSideFiles(path);
    }
    void SaveCommand() override {
        if (saveCommand) saveCommand();
    }
    bool SaveDocumentSafely(const std::string& path) override {
        return saveDocumentSafely && saveDocumentSafely(path);
    }
    std::string ScratchpadUnsavedText() override {
        return scratchpadUnsavedText ? scratchpadUnsavedText() : std::string();
    }
    void ScratchpadSaved() override {
        if (scratchpadSaved) scratchpadSaved();
    }
    bool EditorFocusedAndModified() override {
        return editorFocusedAndModified && editorFocusedAndModified();
    }
    void StoreEditor() override {
        if (storeEditor) storeEditor();
    }
    void SaveConfiguration() override {
        if (saveConfiguration) saveConfiguration();
    }
    void DocumentClosed() override {
        if (documentClosed) documentClosed();
    }
};

// Counts the session's save requests; registered for its own lifetime.
struct CountingSaver : SaveRequests {
    explicit CountingSaver(Session& s) : session(s) { session.saver = this; }
    ~CountingSaver() override {
        if (session.saver == this) session.saver = nullptr;
    }
    void SaveNow() override { ++saves; }
    void SaveAs() override { ++saveAs; }
    Session& session;
    int saves = 0;
    int saveAs = 0;
};

// Records what the core tells the window; each count starts at 0.
struct RecordingObserver : DocumentObserver {
    explicit RecordingObserver(Session& s) : registration(s.observers, *this) {}
    void GridChanged() override { ++gridRepaints; }
    void CountsChanged() override { ++countUpdates; }
    void NavigatorsChanged() override { ++navigatorRefills; }
    int gridRepaints = 0;
    int countUpdates = 0;
    int navigatorRefills = 0;
    ScopedObservation registration;
};

} // namespace tessary::test
