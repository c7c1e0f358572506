/*
 * Checks the notifications that tie document changes to their observers. Recorder is a
 * DocumentObserver that turns each callback into a short string, so a test compares the whole
 * ordered event list at once. A ScopedObservation registers it on the session's observer list for
 * the test's scope. The first test checks that a converting command reports each note it rewrote
 * and drops the category's cached total, and the second checks that opening a file and closing the
 * model each end in one "document" event.
 */
#include "core/model/derived.h"
#include "core/model/observer.h"
#include "core/model/operations.h"
#include "core/storage/commands.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;
using test::ScriptedPort;
using test::TempDir;

namespace {

struct Recorder : DocumentObserver {
    std::vector<std::string> events;
    void NoteChanged(int c, int r) override {
        events.push_back("note " + std::to_string(c) + "," + std::to_string(r));
    }
    void CategoryChanged(int c) override { events.push_back("category " + std::to_string(c)); }
    void DocumentReplaced() override { events.push_back("document"); }
};

TEST(Derived, ANoteChangedByACommandReachesTheObserversAndForgetsTheTotal) {
    ScriptedPort port;
    Session session(port);
    // Row 0 holds the category name and its cached total (tag 7); of the two notes only row 2 is
    // RTF, so only that note should be rewritten and reported as "note 2,2".
    session.doc.CategoryNotes[2] = {{"Cat", 7}, {"plain", 0}, {"{\\rtf1 rich}", 0}};
    // Marking the sum valid first lets the test see the command invalidate it.
    session.doc.CountSums[2].valid = true;
    Recorder recorder;
    ScopedObservation watching(session.observers, recorder);
    // Queues the one Yes answer for the question the command asks through the scripted port.
    port.answers = {Answer::Yes};
    ASSERT_TRUE(PlaintextifyTessary(session));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"note 2,2"});
    EXPECT_EQ(session.doc.CategoryNotes[2][0].tag, 0); // the cached word total
    EXPECT_FALSE(session.doc.CountSums[2].valid);
}

TEST(Derived, OpeningAndClosingReplaceTheDocument) {
    TempDir dir;
    const std::string path = dir.File("a.tyx");
    test::WriteAll(path, "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nnote~end~\r\n");
    ScriptedPort port;
    Session session(port);
    session.settings.KeepOldCopy = false;
    Recorder recorder;
    ScopedObservation watching(session.observers, recorder);
    // The queued path is the input the open command reads in place of a file dialog.
    port.inputs.push_back(path);
    OpenTYXClick(session, OpenSender::OpenTYX);
    EXPECT_EQ(session.doc.NoteText(1, 1), "note");
    ASSERT_FALSE(recorder.events.empty());
    // Opening may report other events first; only the last one has to be the document replacement.
    EXPECT_EQ(recorder.events.back(), "document");
    recorder.events.clear();
    CloseDocumentModel(session);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"document"});
}

} // namespace
