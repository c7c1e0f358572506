#include "rtf/reader.h"

#include "rtf/parser.h"

namespace tessary::rtf {
namespace {

// Builds rich text from what the parser reports.
class ModelSink final : public detail::Sink {
public:
    explicit ModelSink(const detail::Tables& tables) : tables_(tables) {}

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

    RichText Take() { return RichText(std::move(paras_)); }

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
        const CharFormat& f = Format(state);
        auto& runs = paras_.back().runs;
        if (runs.empty() || !(runs.back().format == f)) runs.push_back({f, {}});
        return runs.back().text;
    }

    void Close(const ParaFormat& para, const detail::CharState& mark) {
        paras_.back().format = para;
        paras_.back().markFormat = Format(mark);
    }

    const detail::Tables& tables_;
    std::vector<rtf::Paragraph> paras_{1};
    detail::CharState cachedState_;
    CharFormat cachedFormat_;
    bool cached_ = false;
    unsigned generation_ = 0;
};

RichText Read(std::string_view rtf, bool fragment) {
    detail::Tables tables;
    ModelSink sink(tables);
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
