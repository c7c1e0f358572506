// The plain texts of the notes, derived once and kept beside the document: Find Notes
// searches them and the grid paints them. A plain note is its own plain text and is not
// copied; a rich note is converted on first use and remembered until the note changes.
//
// The session owns one (PlainTextsOf); core/model/derived.h forgets a note's entry when
// the note changes, a category's when its notes move, and all of them when the document
// is replaced. Each entry also remembers the length and a hash of the text it came from,
// so that a change that was never reported is still noticed (the document count, which
// reads its rich notes from here, stays exact as it was when it remembered rich texts by
// their content).
//
// Entries of different categories may be read and filled from different threads at the
// same time (Find Notes gives each worker whole categories); one category belongs to one
// thread at a time.
#pragma once

#include "core/model/document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

struct Session;

class PlainTexts {
public:
    // The plain text (Windows-1252) of note (c, r) as MakePlain gives it; of a
    // linked note, of the file's text it holds after the path. The view lives until the
    // note or its entry changes.
    std::string_view Of(const TessaryDocument& doc, int c, int r);
    // The same for a note known not to be linked, whose stored text is `stored`: what a
    // search over many notes asks, having looked at the option line itself.
    std::string_view OfUnlinked(int c, int r, const std::string& stored) {
        if (!IsRtf(stored)) return stored;
        return Converted(c, r, stored, stored);
    }

    // Converts every rich note of the categories that is not converted yet, spreading the
    // categories over `threads` threads (1: on the calling thread).
    void Fill(const TessaryDocument& doc, const std::vector<int>& categories, int threads);

    void ForgetNote(int c, int r);
    void ForgetCategory(int c);
    void Clear();

    // How many rich notes are remembered, and roughly the memory they take.
    std::size_t Entries() const;
    std::size_t Bytes() const;

private:
    // The remembered plain text of rich `content`, which comes from the stored text `stored`.
    std::string_view Converted(int c, int r, std::string_view stored, std::string_view content);

    struct Slot {
        std::string plain;
        std::uint32_t source = 0; // the length of the text it came from, plus one; 0: empty
        std::uint64_t hash = 0;   // of the text it came from
    };
    std::array<std::vector<Slot>, kMaxCategories + 1> categories_;
};

// The stored text of note (c, r) that its plain text comes from: the note itself, or of a
// linked note the file's text after the path.
std::string_view NoteContentView(const TessaryDocument& doc, int c, int r);

// The session's plain texts, created on first use.
PlainTexts& PlainTextsOf(Session& session);

} // namespace tessary
