// What the editor navigator inserts into the editor: boilerplate, keywords, dates and
// times, and a list of numbers, each refused when the editor would grow past its limit.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The most characters an editor holds (a paragraph mark counts one).
inline constexpr int kEditorMaxChars = 65536;

enum class InsertionKind { Boilerplate, Keyword, Special };

// Whether `inserted` characters may replace the `selected` of an editor's `length`
// characters: beyond kEditorMaxChars the kind's "too large by" message shows and the
// answer is no; with a selection "Replace selection?" must be answered Yes.
bool MayInsert(Session& session, InsertionKind kind, int length, int selected, int inserted);

// The two numbers of an answer to "Enter as start,end or start-end": the number at the
// start, and the one after the character that ends it.
struct NumberRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    friend bool operator==(const NumberRange&, const NumberRange&) = default;
};
NumberRange ParseNumberRange(std::string_view answer);

// The lines "n." from start to end (downwards when start >= end), each ending in a
// paragraph mark ("\n"), as many as an editor of `length` characters (`selected` of them
// replaced) can take without passing kEditorMaxChars.
std::string NumberListLines(NumberRange range, int length, int selected);

} // namespace tessary
