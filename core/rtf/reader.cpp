#include "core/rtf/reader.h"

#include "core/rtf/parser.h"

namespace tessary::rtf {

// Builds rich text from what the parser reports. What the parser reports already meets the
// model's invariants (no empty runs, limits applied, faces normalised), so the result is
// taken as it is.
class detail::ModelBuilder final : public detail::Sink {
public:
    explicit ModelBuilder(const detail::Tables& tables) : tables_(tables) {}

    void Ascii(std::string_view text, const detail::CharState& state) override {
        std::u32string& run = RunFor(state);
        run.insert(run.end(), text.begin(), text.end());
    }

    void Char(char32_t c, const detail::CharState& state) override { RunFor(state).push_back(c); }

    void Paragraph(const ParaFormat& para, const detail::CharState& mark) override {
        Close(para, mark);
        paras_.emplace_back();
    }

    void End(const ParaFormat& para, const detail::CharState& mark) override { Close(para, mark); }

    RichText Take() {
        RichText text;
        text.paras_ = std::move(paras_);
        return text;
    }

private:
    const CharFormat& Format(const detail::CharState& state) {
        if (!(state == cachedState_) || !cached_ || generation_ != tables_.generation) {
            cachedState_ = state;
            generation_ = tables_.generation;
            cachedFormat_ = tables_.Resolve(state);
            cached_ = true;
        }
        return cachedFormat_;
    }

    std::u32string& RunFor(const detail::CharState& state) {
        auto& runs = paras_.back().runs;
        // Most text continues the run before it in the same state.
        if (!runs.empty() && state == runState_ && generation_ == tables_.generation)
            return runs.back().text;
        const CharFormat& f = Format(state);
        if (runs.empty() || !(runs.back().format == f)) runs.push_back({f, {}});
        runState_ = state;
        return runs.back().text;
    }

    void Close(const ParaFormat& para, const detail::CharState& mark) {
        paras_.back().format = para;
        paras_.back().markFormat = Format(mark);
    }

    const detail::Tables& tables_;
    std::vector<rtf::Paragraph> paras_{1};
    detail::CharState cachedState_;
    detail::CharState runState_; // the state the last run was made for
    CharFormat cachedFormat_;
    bool cached_ = false;
    unsigned generation_ = 0;
};

namespace {

RichText Read(std::string_view rtf, bool fragment) {
    detail::Tables tables;
    detail::ModelBuilder sink(tables);
    detail::Parse(rtf, sink, tables, fragment);
    return sink.Take();
}

} // namespace

RichText ReadRtf(std::string_view rtf) {
    return Read(rtf, false);
}

RichText ReadRtfFragment(std::string_view rtf) {
    return Read(rtf, true);
}

} // namespace tessary::rtf
