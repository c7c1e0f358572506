/*
 * Edits a selection slice without touching the text it was cut from. StripReturns works out the
 * position of each paragraph mark to be joined and replaces it with a blank through
 * ReplaceWithPlainText. ChangeCase maps each run's text through a CaseMapping and rebuilds the
 * result through the RichText constructor, which drops runs that became empty and merges
 * neighbours that are alike.
 */
#include "core/rtf/transforms.h"

#include <vector>

namespace tessary::rtf {

std::optional<RichText> StripReturns(const RichText& slice) {
    const std::vector<Paragraph>& paras = slice.Paragraphs();
    // A final mark (the last paragraph empty after it) stays.
    std::size_t joined = paras.size();
    if (joined > 1 && paras.back().runs.empty()) --joined;
    if (joined <= 1) return std::nullopt;
    std::vector<std::size_t> marks;
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < joined; ++i) {
        // Each mark sits just after its paragraph's characters, and pos++ steps over it. Example:
        // "ab", "c", "" give joined 2 and a single mark at 2.
        pos += paras[i].Length();
        marks.push_back(pos++);
    }
    // From the last to the first, so that the earlier positions stay.
    RichText out = slice;
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        out.ReplaceWithPlainText(*it, 1, U" ");
    return out;
}

CaseChange ChooseCaseChange(bool firstIsUpper, bool ctrl, bool shift) {
    if (ctrl) return CaseChange::Capitalise;
    if (!firstIsUpper || shift) return CaseChange::Upper;
    return CaseChange::Lower;
}

RichText ChangeCase(const RichText& text, CaseChange change, const CaseMapping& mapping) {
    std::vector<Paragraph> paras = text.Paragraphs();
    bool first = true;
    for (Paragraph& p : paras)
        for (Run& r : p.runs) {
            if (change == CaseChange::Upper)
                r.text = mapping.Upper(r.text);
            else if (change == CaseChange::Lower || !first)
                r.text = mapping.Lower(r.text);
            else
                r.text = mapping.Upper(std::u32string_view(r.text).substr(0, 1)) +
                         mapping.Lower(std::u32string_view(r.text).substr(1));
            // first goes false after the first run, so Capitalise raises only the first character
            // of the whole text.
            first = false;
        }
    return RichText(std::move(paras));
}

} // namespace tessary::rtf
