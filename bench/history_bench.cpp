// What the undo history costs:
//   history_bench [CATEGORIES] [NOTES]
// Builds a document of CATEGORIES x NOTES notes in memory (every third note rich text, as
// the synthetic document has them; default 1000 x 1000) and reports
//  - blanking one note: the bytes its step holds and the time recording it takes (goal:
//    under 1 KB and under 1 ms, whatever the document's size);
//  - moving an Outbox of 10,000 notes spread over the document, and undoing it;
//  - Plaintextify of the whole document, and undoing it.
// An undo should take at most as long as its command.
#include "args.h"
#include "core/model/edits.h"
#include "core/model/history.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/organise/gridedit.h"
#include "core/organise/outbox.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace tessary;

namespace {

void Build(Session& session, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    TessaryDocument& doc = session.doc;
    ClearHistory(doc);
    for (int c = 1; c <= kMaxCategories; ++c) {
        doc.CategoryNotes[c].clear();
        doc.OptionLines[c].clear();
    }
    for (int c = 1; c <= categories; ++c) {
        doc.CategoryNotes[c].push_back({"Category " + std::to_string(c), 0});
        doc.OptionLines[c].push_back(" ");
        for (int r = 1; r <= notes; ++r) {
            doc.CategoryNotes[c].push_back(
                {r % 3 == 0 ? bench::RtfNote(rng) : bench::Words(rng, 20), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    session.view.GridColCount = categories + 1;
    session.view.GridRowCount = notes + 1;
}

// Says yes to Plaintextify's question.
struct AgreeingPort : QuietUiPort {
    AgreeingPort() : QuietUiPort(false) {}
    Answer Confirm(std::string_view, Buttons, std::optional<Answer>) override {
        return Answer::Yes;
    }
};

struct Timed {
    double cpu = 0, wall = 0;
};

Timed Time(const std::function<void()>& work) {
    const double cpu = bench::ThreadMs(), wall = bench::WallMs();
    work();
    return {bench::ThreadMs() - cpu, bench::WallMs() - wall};
}

void Row(const char* what, Timed t) {
    std::printf("%-36s %10.2f %10.2f\n", what, t.cpu, t.wall);
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "history_bench [CATEGORIES] [NOTES]", 2))
        return *status;
    const int categories = std::clamp(argc > 1 ? std::atoi(argv[1]) : 1000, 2, kMaxCategories);
    const int notes = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1000, 10, 30000);
    AgreeingPort port;
    Session session(port);
    session.settings.OutboxOnMove = 2;
    UndoHistory& history = EnableHistory(session.doc);
    std::printf("%d categories x %d notes\n%-36s %10s %10s\n", categories, notes, "", "cpu ms",
                "wall ms");

    Build(session, categories, notes);
    // Blanking one note in the middle: the step holds that note only.
    std::size_t blankBytes = 0;
    const Timed blank = Time([&] {
        const HistoryStep step(session, "Blank Note");
        BlankNote(session, {categories / 2, notes / 2}, false);
        blankBytes = history.OpenBytes();
    });
    Row("blank one note (with its count)", blank);
    std::printf("%-36s %10zu bytes\n", "  its step", blankBytes);
    Row("  undo", Time([&] { UndoLastStep(session); }));
    // What recording the blank itself costs, the command aside.
    Timed record;
    {
        const HistoryStep step(session, "Blank Note");
        record = Time([&] { WillChangeNote(session.doc, categories / 2, notes / 2); });
    }
    Row("  recording it", record);
    UndoLastStep(session);

    // Moving an Outbox of 10,000 notes spread over the document to the last category.
    Build(session, categories, notes);
    const long long total = static_cast<long long>(categories) * notes;
    const long long stride = std::max<long long>(1, total / 10000);
    for (long long i = 0, marked = 0; i < total && marked < 10000; i += stride, ++marked)
        AddToOutbox(session.doc, 1 + static_cast<int>(i / notes), 1 + static_cast<int>(i % notes));
    const Timed move = Time([&] {
        const HistoryStep step(session, "Move Outbox");
        PlaceOutboxHere(session, {categories, 1}, true);
    });
    Row("move a 10,000-note Outbox", move);
    std::printf("%-36s %10zu bytes\n", "  its step", history.Bytes());
    const Timed moveUndo = Time([&] { UndoLastStep(session); });
    Row("  undo", moveUndo);
    Row("  redo", Time([&] { RedoLastStep(session); }));

    // Plaintextify of the whole document.
    Build(session, categories, notes);
    const Timed plain = Time([&] {
        const HistoryStep step(session, "Plaintextify Tessary");
        PlaintextifyTessary(session);
    });
    Row("Plaintextify Tessary", plain);
    std::printf("%-36s %10zu bytes\n", "  its step", history.Bytes());
    const Timed plainUndo = Time([&] { UndoLastStep(session); });
    Row("  undo", plainUndo);

    const bool ok = blankBytes < 1024 && record.wall < 1.0 && moveUndo.wall <= move.wall &&
                    plainUndo.wall <= plain.wall;
    std::printf("%s\n", ok ? "within the goals" : "OUTSIDE the goals");
    return 0;
}
