/*
 * Tests for the document lifecycle: opening at start-up, the recent-files history, the close-query
 * decision, closing the current document, and which default answer each destructive question gets.
 * A scripted port records messages and questions and hands back queued answers.
 * `ScriptedLifecycle` hooks count reads, side-file loads, saves, save commands and configuration
 * saves, and each test then checks those counters. Reading uses the real `ReadTyxFile` on files
 * written to a temporary folder.
 */
#include "core/model/lifecycle.h"
#include "core/storage/tyx.h"
#include "support/scripted_hosts.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace tessary;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;

namespace {

struct Fixture {
    ScriptedPort port;
    Session session{port};
    test::ScriptedLifecycle hooks;
    // Call counters that the hooks below increase. Tests compare them after the call under test to
    // see which paths ran.
    int reads = 0, sideFiles = 0, saves = 0, saveCommands = 0, configs = 0;
    Fixture() {
        hooks.readDocument = [this](const std::string& path) {
            ++reads;
            return ReadTyxFile(session, path, 1);
        };
        hooks.loadSideFiles = [this](const std::string&) { ++sideFiles; };
        hooks.saveDocumentSafely = [this](const std::string&) {
            ++saves;
            return true;
        };
        hooks.saveCommand = [this] { ++saveCommands; };
        hooks.saveConfiguration = [this] { ++configs; };
    }
};

// The smallest document text the tests use. Reading it gives one category whose note 1 is "note".
const char* kDoc = "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nnote~end~\r\n";

TEST(OpenAtStart, OpensTheArgumentAndRemembersIt) {
    TempDir dir;
    Fixture f;
    WriteAll(dir.File("a.TYX"), kDoc);
    f.session.doc.History = {"/x/old.tyx"};
    // The argument "./a.TYX" must be resolved to the plain path, with the case kept. That path
    // goes to the front of History, ahead of the older entry, and the side files are loaded once.
    const std::string opened = OpenAtStart(f.session, {dir.File("./a.TYX")}, "", f.hooks);
    EXPECT_EQ(opened, dir.File("a.TYX"));
    EXPECT_EQ(f.session.doc.TYFileName, dir.File("a.TYX"));
    EXPECT_EQ(f.session.doc.NoteText(1, 1), "note");
    EXPECT_EQ(f.sideFiles, 1);
    EXPECT_EQ(f.session.doc.History, (StringList{dir.File("a.TYX"), "/x/old.tyx"}));
    EXPECT_EQ(f.session.doc.DebugMessages, (StringList{"Was asked to load " + dir.File("a.TYX")}));
    EXPECT_TRUE(f.port.messages.empty());
}

// Each case must return an empty path and leave both the file name and History untouched. Only the
// message differs from case to case.
TEST(OpenAtStart, RefusesWithTheMessages) {
    TempDir dir;
    WriteAll(dir.File("notes.txt"), "x");
    WriteAll(dir.File("bad.tyx"), "garbage");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool autoReload;
        std::string reopen;
        std::string message;
    } cases[] = {
        {"NotATessaryFile",
         {dir.File("notes.txt")},
         false,
         "",
         dir.File("notes.txt") + "\r\nis not a Tessary file."},
        {"Missing",
         {dir.File("gone.tyx")},
         false,
         "",
         "Couldn`t find " + dir.File("gone.tyx") + ".\r\nWhich is WEIRD."},
        {"Unreadable",
         {dir.File("bad.tyx")},
         false,
         "",
         dir.File("bad.tyx") + " exists but couldn`t be read."},
        {"ReloadGone", {}, true, dir.File("gone.tyx"), dir.File("gone.tyx") + " no longer exists."},
        {"NoReloadWhenOff", {}, false, dir.File("bad.tyx"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.settings.AutoReload = c.autoReload;
        EXPECT_EQ(OpenAtStart(f.session, c.args, c.reopen, f.hooks), "");
        if (c.message.empty())
            EXPECT_TRUE(f.port.messages.empty());
        else
            EXPECT_EQ(f.port.messages, (std::vector<std::string>{c.message}));
        EXPECT_TRUE(f.session.doc.TYFileName.empty());
        EXPECT_TRUE(f.session.doc.History.empty());
    }
}

TEST(History, KeepsThirtyWithoutDuplicates) {
    TessaryDocument doc;
    for (int i = 0; i < 40; ++i)
        AddToHistory(doc, "/d/" + std::to_string(i) + ".tyx");
    // Re-adding an existing path moves it to the front and adds no second copy. After 40 distinct
    // paths only the newest 30 are kept, from 39 down to 10.
    AddToHistory(doc, "/d/39.tyx");
    ASSERT_EQ(doc.History.size(), 30u);
    EXPECT_EQ(doc.History.front(), "/d/39.tyx");
    EXPECT_EQ(doc.History.back(), "/d/10.tyx");
}

TEST(FormCloseQuery, DecidesWhetherToSaveAndClose) {
    struct Case {
        const char* name;
        bool changed, saveOnExit;
        int autoSave;
        std::string file;
        // Going by the cases, 0 is a successful save, 1 a failed one and 2 a cancelled one.
        int saveFailedAfter;         // what the save leaves in SaveFailed
        std::vector<Answer> answers; // to the questions, in order
        bool close;
        int saves, saveCommands;
        std::vector<std::string> questions;
    } cases[] = {
        {"UnchangedCloses", false, true, 0, "/d/x.tyx", 0, {}, true, 0, 0, {}},
        {"NeverSavesWhenOff", true, false, 0, "/d/x.tyx", 0, {}, true, 0, 0, {}},
        {"SavesNamedDocument", true, true, 0, "/d/x.tyx", 0, {}, true, 1, 0, {}},
        {"TimedAutosaveSavesToo", true, false, 2, "/d/x.tyx", 0, {}, true, 1, 0, {}},
        {"FailedSaveAsks",
         true,
         true,
         0,
         "/d/x.tyx",
         1,
         {Answer::No},
         false,
         1,
         0,
         {"Save failed.  Exit anyway?"}},
        {"FailedSaveExitAnyway",
         true,
         true,
         0,
         "/d/x.tyx",
         1,
         {Answer::Yes},
         true,
         1,
         0,
         {"Save failed.  Exit anyway?"}},
        {"UntitledCancelled",
         true,
         true,
         0,
         "",
         2,
         {Answer::No},
         false,
         0,
         1,
         {"Save cancelled.  Exit anyway?"}},
        {"UntitledFailed",
         true,
         true,
         0,
         "",
         1,
         {Answer::Yes},
         true,
         0,
         1,
         {"Save failed.  Exit anyway?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.session.doc.DocumentChanged = c.changed;
        f.session.settings.SaveOnExit = c.saveOnExit;
        f.session.settings.AutoSave = c.autoSave;
        f.session.doc.TYFileName = c.file;
        for (Answer a : c.answers)
            f.port.answers.push_back(a);
        // Both hooks set `SaveFailed` the same way. `FormCloseQuery` then chooses its follow-up
        // question from that field, whichever hook ran.
        const SaveOutcome failed = static_cast<SaveOutcome>(c.saveFailedAfter);
        f.hooks.saveDocumentSafely = [&](const std::string&) {
            ++f.saves;
            f.session.SaveFailed = failed;
            return failed == SaveOutcome::Ok;
        };
        f.hooks.saveCommand = [&] {
            ++f.saveCommands;
            f.session.SaveFailed = failed;
        };
        EXPECT_EQ(FormCloseQuery(f.session, f.hooks), c.close);
        EXPECT_EQ(f.saves, c.saves);
        EXPECT_EQ(f.saveCommands, c.saveCommands);
        EXPECT_EQ(f.port.messages, c.questions);
        // Each call saves the configuration once, whether the window closes or not.
        EXPECT_EQ(f.configs, 1);
        // A vetoed close restarts the timer in timed mode only.
        EXPECT_EQ(f.session.view.AutosaveTimerEnabled, !c.close && c.autoSave == 2 && c.changed);
    }
}

TEST(FormCloseQuery, OffersTheScratchpadAndTheEditor) {
    Fixture f;
    f.session.settings.SaveOnExit = true;
    bool padSaved = false, stored = false;
    f.hooks.scratchpadUnsavedText = [] { return std::string("pad text"); };
    f.hooks.scratchpadSaved = [&] { padSaved = true; };
    f.hooks.editorFocusedAndModified = [] { return true; };
    f.hooks.storeEditor = [&] { stored = true; };
    f.session.doc.TYFileName = "/d/x.tyx";
    // Answers are used in order: Yes saves the pad text, and No to the discard question stores the
    // editor instead of discarding it.
    f.port.answers = {Answer::Yes, Answer::No};
    EXPECT_TRUE(FormCloseQuery(f.session, f.hooks));
    EXPECT_EQ(f.port.messages,
              (std::vector<std::string>{"Save TrayPad to Notes?", "Discard editor changes?"}));
    EXPECT_TRUE(padSaved);
    EXPECT_TRUE(stored);
    // The pad text goes into a new category "Notes". The document started unchanged, so the single
    // save shows that adding the pad text marked it changed.
    EXPECT_EQ(f.session.doc.Name(1), "Notes");
    EXPECT_EQ(f.session.doc.NoteText(1, 1), "pad text");
    EXPECT_EQ(f.saves, 1);
}

TEST(CloseCurrentTessary, AsksBeforeDroppingChanges) {
    Fixture f;
    f.session.doc.CategoryNotes[1] = {{"A", 0}, {"a", 0}};
    f.session.doc.TYFileName = "/d/x.tyx";
    f.session.doc.DocumentChanged = true;
    // No answer is queued, so the question is not accepted and the document stays.
    EXPECT_FALSE(CloseCurrentTessary(f.session, f.hooks));
    EXPECT_TRUE(f.session.doc.InUse(1));
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{
                                   "Unsaved changes will be lost.\r\nChoose OK to ANNIHILATE."}));
    // Only Ok clears the document, its file name and its changed flag.
    f.port.answers = {Answer::Ok};
    EXPECT_TRUE(CloseCurrentTessary(f.session, f.hooks));
    EXPECT_FALSE(f.session.doc.InUse(1));
    EXPECT_TRUE(f.session.doc.TYFileName.empty());
    EXPECT_FALSE(f.session.doc.DocumentChanged);
}

// A question whose accepting answer throws work away has the keeping answer as its
// default button, so that Enter never destroys anything.
TEST(Questions, ThatDestroyWorkDefaultToTheSafeAnswer) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> ask;
        std::string question;
        Answer safe;
    } cases[] = {
        {"DiscardEditorChanges",
         [](Fixture& f) {
             f.session.settings.SaveOnExit = true;
             f.hooks.editorFocusedAndModified = [] { return true; };
             FormCloseQuery(f.session, f.hooks);
         },
         "Discard editor changes?", Answer::No},
        {"Annihilate",
         [](Fixture& f) {
             f.session.doc.DocumentChanged = true;
             CloseCurrentTessary(f.session, f.hooks);
         },
         "Unsaved changes will be lost.\r\nChoose OK to ANNIHILATE.", Answer::Cancel},
        {"ExitAfterCancelledSave",
         [](Fixture& f) {
             f.session.settings.SaveOnExit = true;
             f.session.doc.DocumentChanged = true;
             f.hooks.saveCommand = [&f] { f.session.SaveFailed = SaveOutcome::Cancelled; };
             FormCloseQuery(f.session, f.hooks);
         },
         "Save cancelled.  Exit anyway?", Answer::No},
        {"ExitAfterFailedSave",
         [](Fixture& f) {
             f.session.settings.SaveOnExit = true;
             f.session.doc.DocumentChanged = true;
             f.session.doc.TYFileName = "/d/x.tyx";
             f.hooks.saveDocumentSafely = [&f](const std::string&) {
                 f.session.SaveFailed = SaveOutcome::Failed;
                 return false;
             };
             FormCloseQuery(f.session, f.hooks);
         },
         "Save failed.  Exit anyway?", Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.ask(f);
        // Finds the recorded question by its text, since one close query can ask more than one
        // question.
        const auto at =
            std::find_if(f.port.questions.begin(), f.port.questions.end(),
                         [&](const ScriptedPort::Question& q) { return q.text == c.question; });
        ASSERT_NE(at, f.port.questions.end());
        EXPECT_EQ(at->defaultAnswer, std::optional(c.safe));
    }
}

} // namespace
