// Reshaping the synthetic document:
//   reshape_bench [CATEGORIES] [NOTES]
// Builds CATEGORIES x NOTES notes in memory (default 1000 x 1000, every third note rich
// text) and reports the time of inserting a blank note at row 1 of a category, removing
// it again, deleting a category (holding a broadcaster whose receivers are spread over the
// document), rearranging all categories, and storing an edit into a SynchroNote group with
// one member in every category. Each figure is the command itself and, beside it, the
// document count the window then shows. Every one should stay well below 100 ms and grow
// with the document, not with its square.
#include "args.h"
#include "core/editor/notebinding.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/model/sums.h"
#include "core/organise/cells.h"
#include "core/organise/sync.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>

using namespace tessary;

namespace {

// Answers every question with yes and every input box with "1".
class YesPort : public QuietUiPort {
public:
    YesPort() : QuietUiPort(false) {}
    Answer Confirm(std::string_view, Buttons buttons, std::optional<Answer>) override {
        return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return "1";
    }
};

// Reverses the order of every entry.
struct Reverse : OrderDialog {
    std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override {
        std::vector<int> order(request.items.size());
        std::iota(order.rbegin(), order.rend(), 0);
        return order;
    }
};

void Build(Session& session, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    TessaryDocument& doc = session.doc;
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

struct Timing {
    double command = 0, count = 0;
};

Timing Time(Session& session, const std::function<void()>& command) {
    double wall = bench::WallMs();
    command();
    Timing t;
    t.command = bench::WallMs() - wall;
    wall = bench::WallMs();
    TessaryCountCaption(session);
    t.count = bench::WallMs() - wall;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "reshape_bench [CATEGORIES] [NOTES]", 2))
        return *status;
    const int categories = std::clamp(argc > 1 ? std::atoi(argv[1]) : 1000, 3, kMaxCategories);
    const int notes = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1000, 10, 30000);
    YesPort port;
    Session session(port);
    session.settings.TessaryCountFmt = 2;
    Build(session, categories, notes);
    TessaryCountCaption(session); // the counts the window keeps from the start
    std::printf("%d categories x %d notes\n%-44s %10s %10s\n", categories, notes, "", "wall ms",
                "count ms");
    auto report = [](const char* what, Timing t) {
        std::printf("%-44s %10.1f %10.1f\n", what, t.command, t.count);
    };
    const int middle = categories / 2;
    bool ok = true;

    report("insert a blank note at row 1", Time(session, [&] {
               ok = ok && InsertBlankNotes(session, {middle, 1}).acted;
           }));
    report("remove blank notes",
           Time(session, [&] { ok = ok && RemoveBlankNotes(session, middle).acted; }));
    ok = ok && session.doc.RowCount(middle) == notes;

    report("delete a category",
           Time(session, [&] { ok = ok && DeleteCategory(session, middle + 1).acted; }));
    // A broadcaster in the category to go, with a receiver in every other category: they
    // all take its text, so their categories are counted again.
    SetBroadcaster(session.doc, middle, 5, "00abcdef");
    for (int c = 1; c <= categories; ++c)
        if (c != middle) SetReceiver(session.doc, c, 7, "00abcdef");
    report("delete a category with a broadcaster",
           Time(session, [&] { ok = ok && DeleteCategory(session, middle).acted; }));
    ok = ok && GetReceiverId(session.doc, 1, 7).empty();

    Reverse reverse;
    report("rearrange every category",
           Time(session, [&] { ok = ok && RearrangeCategories(session, reverse).acted; }));

    // One member of a group in every category in use.
    const std::string id = NewSyncId(session);
    for (int c = 1; c <= categories; ++c)
        if (session.doc.InUse(c)) SetSyncId(session.doc, c, 11, id);
    int first = 1, last = kMaxCategories;
    while (!session.doc.InUse(first))
        ++first;
    while (!session.doc.InUse(last))
        --last;
    NoteBinding binding(session);
    report("store an edit into a group in every category", Time(session, [&] {
               binding.Store({first, 11}, "The new text of every member.");
           }));
    ok = ok && session.doc.NoteText(last, 11) == "The new text of every member.";
    if (!ok) {
        std::fprintf(stderr, "a command did not do its work\n");
        return 1;
    }
    return 0;
}
