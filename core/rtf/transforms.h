// Pure edits of rich text that the editor commands make on a selection: joining its
// lines ("Strip Returns from selection") and changing its case. The editor cuts the
// selection out as a slice, transforms it here and puts the result back.
#pragma once

#include "core/rtf/richtext.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::rtf {

// Joins the paragraphs of a slice into one, with a blank where each paragraph mark was.
// A slice that ends just after a mark (a selection ending with a line break) keeps that
// last mark. Nothing when there is no mark to join.
std::optional<RichText> StripReturns(const RichText& slice);

enum class CaseChange {
    Capitalise, // first character upper-case, the rest lower-case
    Upper,
    Lower,
};

// The change the Case button makes: Ctrl capitalises; otherwise everything becomes
// upper-case when the first character is not an upper-case letter or Shift is held, and
// lower-case when it is.
CaseChange ChooseCaseChange(bool firstIsUpper, bool ctrl, bool shift);

// Upper- and lower-casing of text by the rules of the user's locale (the window side
// supplies them; a character may map to several).
class CaseMapping {
public:
    virtual ~CaseMapping() = default;
    virtual std::u32string Upper(std::u32string_view text) const = 0;
    virtual std::u32string Lower(std::u32string_view text) const = 0;
};

// The text with its case changed run by run, so that every run keeps its format.
RichText ChangeCase(const RichText& text, CaseChange change, const CaseMapping& mapping);

} // namespace tessary::rtf
