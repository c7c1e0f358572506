// Find, Replace and Replace All in an editor, and Find Lines. The editor is reached
// through ReplaceTarget; all texts here are Windows-1252 (the find and replacement texts
// already have their line-break substitute turned into CR LF).
#pragma once

#include "core/find/search.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::find {

// The note size that Replace All never makes a text grow beyond.
inline constexpr std::size_t kReplaceSizeLimit = 65536;
inline constexpr const char* kSizeLimitMessage =
    "Replacing was stopped to avoid exceeding\r\nthe 64K note size limit.";

// Where Find goes from: the cursor up or down, or the start of the text (down).
enum class FindFrom { CursorUp, CursorDown, Start };

struct EditorFindOptions {
    FindFrom from = FindFrom::CursorDown;
    bool matchCase = false;
    bool wholeWords = false;
};

// The text control that Find, Replace and Replace All work on. Positions are 0-based.
class ReplaceTarget {
public:
    virtual ~ReplaceTarget() = default;
    // The plain text (Windows-1252, paragraphs ending in CR LF); valid until the next
    // change through this target.
    virtual const std::string& Text() const = 0;
    // Replaces the whole text in one assignment.
    virtual void SetText(std::string_view text) = 0;
    virtual std::size_t SelStart() const = 0;
    virtual std::size_t SelLength() const = 0;
    virtual void Select(std::size_t start, std::size_t length) = 0;
    // Replaces the selection (keeping its formatting) and selects the inserted text;
    // false, and nothing changes, when the text would grow past the control's limit.
    virtual bool ReplaceSelection(std::string_view text) = 0;
    // Whether the character formatting is the same over the whole text.
    virtual bool UniformFormatting() const = 0;
};

// Whether two texts are equal, ignoring case unless matchCase.
bool SameText(std::string_view a, std::string_view b, bool matchCase);

// The 1-based window start Find searches from, given the current selection.
std::size_t FindStartPosition(std::string_view selected, std::size_t selStart,
                              std::string_view findText, const EditorFindOptions& options);

// Find: selects the next match and returns its 0-based position, or returns -1 and
// leaves the selection as it was.
long FindNext(ReplaceTarget& target, std::string_view findText, const EditorFindOptions& options);

// What a Replace step returns when no match was found, or when the target refused the
// replacement because the text would grow past its limit.
inline constexpr long kNoMatch = -1;
inline constexpr long kRefused = -2;

// One Replace step: the position of the replaced match, or kNoMatch or kRefused.
// `clearFirst` (the line-break substitute is in use) replaces the match by nothing first.
long ReplaceStep(ReplaceTarget& target, std::string_view findText, std::string_view replacement,
                 const EditorFindOptions& options, bool clearFirst = false);

struct PlainReplaceResult {
    std::string text;
    int count = 0;
    bool stoppedAtLimit = false; // a further replacement would have passed the size limit
};

// Replace All on one string: from the 0-based cursor, down or up, every match replaced;
// a growing replacement stops before the text would pass the size limit.
PlainReplaceResult PlainReplace(std::string_view text, std::size_t cursor,
                                std::string_view findText, std::string_view replacement,
                                bool backward, bool matchCase, bool wholeWords);

struct ReplaceAllResult {
    int count = 0;
    bool plain = false;          // the single-string replace ran
    bool stoppedAtLimit = false; // the size limit stopped it
    std::string status;          // the status line
    bool alert = false;
};

// Replace All: the single-string replace when the formatting is uniform, otherwise Replace
// steps until none is found. The cursor goes back where it was. `targetName` names the
// target in the "not found" status.
ReplaceAllResult ReplaceAll(ReplaceTarget& target, std::string_view findText,
                            std::string_view replacement, EditorFindOptions options,
                            std::string_view targetName, bool clearFirst = false);

// Find Lines: the 0-based numbers of the lines (separated by CR LF, CR or LF) that hold a
// match of any term, each formatted "%6d", sorted and without duplicates.
std::vector<std::string> FindLines(std::string_view text, const std::vector<std::string>& terms,
                                   bool matchCase, bool wholeWords);

} // namespace tessary::find
