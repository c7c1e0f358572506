/*
 * Implements the editor's Find, single Replace and Replace All over a ReplaceTarget, and Find
 * Lines over a plain string. Every search goes through the engine's Find, which takes and returns
 * 1-based window starts with 0 for no match, while the target works in 0-based positions, so each
 * caller converts at that boundary. Replace All picks one of two paths: one rebuild of the whole
 * string when formatting is uniform, or repeated ReplaceStep calls that edit the control one match
 * at a time and keep each character's formatting.
 */
#include "core/find/replace.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tessary::find {

// Texts of different lengths never compare equal, so the case-ignoring comparison can fold and
// compare byte by byte.
bool SameText(std::string_view a, std::string_view b, bool matchCase) {
    if (a.size() != b.size()) return false;
    if (matchCase) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower1252(static_cast<unsigned char>(a[i])) !=
            Lower1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::size_t FindStartPosition(std::string_view selected, std::size_t selStart,
                              std::string_view findText, const EditorFindOptions& options) {
    switch (options.from) {
    // Start always returns window 1, whatever is selected.
    case FindFrom::Start:
        return 1;
    // Up uses the 0-based selStart as a 1-based limit, so only matches that begin before the
    // cursor qualify; at position 0 this is 0, which FindNext takes as no match.
    case FindFrom::CursorUp:
        // A match selected at the cursor is skipped.
        return selStart;
    // Down starts at the cursor's 1-based window, or one further when the selection is itself a
    // match: a match selected at 0-based 4 gives window 6, so the search begins at 0-based 5.
    case FindFrom::CursorDown:
        break;
    }
    // The selected match is not found again.
    return selStart + (SameText(selected, findText, options.matchCase) ? 2 : 1);
}

namespace {

// Clamping keeps substr from throwing when the selection lies past the end; substr itself trims
// the length.
std::string Selected(const ReplaceTarget& target) {
    const std::string& text = target.Text();
    const std::size_t start = std::min(target.SelStart(), text.size());
    return text.substr(start, target.SelLength());
}

// Up becomes a backward engine search; Start and CursorDown both search forward and differ only in
// FindStartPosition.
SearchOptions Engine(const EditorFindOptions& options) {
    return {options.from == FindFrom::CursorUp, options.matchCase, options.wholeWords};
}

} // namespace

long FindNext(ReplaceTarget& target, std::string_view findText, const EditorFindOptions& options) {
    const std::string& text = target.Text();
    const std::size_t selStart = std::min(target.SelStart(), text.size());
    const std::string selected = text.substr(selStart, target.SelLength());
    const std::size_t start = FindStartPosition(selected, selStart, findText, options);
    if (start == 0) return -1;
    const std::size_t at = Find(findText, text, start, Engine(options));
    // The 1-based hit becomes the 0-based selection, whose length is the find text's because
    // matches always have the pattern's length.
    if (at == 0) return -1;
    target.Select(at - 1, findText.size());
    return static_cast<long>(at - 1);
}

long ReplaceStep(ReplaceTarget& target, std::string_view findText, std::string_view replacement,
                 const EditorFindOptions& options, bool clearFirst) {
    if (findText.empty()) return kNoMatch;
    const bool up = options.from == FindFrom::CursorUp;
    // A selection equal to the replacement is taken to be the text the previous step inserted,
    // since ReplaceSelection selects what it inserts; without stepping past it, a replacement that
    // matches the find text would be replaced on every step.
    if (target.SelLength() > 0 && SameText(Selected(target), replacement, options.matchCase)) {
        // Past the replacement just made, so that it is not replaced again. Going up the
        // cursor goes to its start: Find up only meets matches that begin before the
        // cursor, so one further back would skip a match ending right before it.
        const std::size_t start = target.SelStart();
        target.Select(up ? start : start + replacement.size(), 0);
    }
    // A match that is already selected is replaced in place; otherwise the next one is found and
    // selected.
    if (!SameText(Selected(target), findText, options.matchCase)) {
        if (options.from == FindFrom::Start) target.Select(0, 0);
        if (FindNext(target, findText, options) < 0) return kNoMatch;
    }
    // Saved before editing so that a refused replacement can restore the selection.
    const std::size_t at = target.SelStart();
    const std::size_t length = target.SelLength();
    if (clearFirst) target.ReplaceSelection({});
    if (!target.ReplaceSelection(replacement)) {
        if (clearFirst) target.ReplaceSelection(findText);
        target.Select(at, length);
        return kRefused;
    }
    return static_cast<long>(at);
}

PlainReplaceResult PlainReplace(std::string_view text, std::size_t cursor,
                                std::string_view findText, std::string_view replacement,
                                bool backward, bool matchCase, bool wholeWords) {
    PlainReplaceResult result;
    result.text.assign(text);
    if (findText.empty()) return result;
    const SearchOptions options{backward, matchCase, wholeWords};
    // Only a growing replacement can reach the limit. Example: at 65530 bytes, a one-byte match
    // replaced by eight bytes would make 65537, past 65536, so the loop stops before replacing.
    const bool grows = replacement.size() > findText.size();
    const std::size_t growth = grows ? replacement.size() - findText.size() : 0;
    std::size_t at = Find(findText, result.text, cursor + 1, options);
    while (at != 0) {
        if (grows && result.text.size() + growth > kReplaceSizeLimit) {
            result.stoppedAtLimit = true;
            break;
        }
        result.text.replace(at - 1, findText.size(), replacement);
        ++result.count;
        // Backward, the next search ends just before the replaced match; the text in front of it
        // did not move, so growth needs no adjustment.
        if (backward) {
            if (at <= 1) break;
            at = Find(findText, result.text, at - 1, options);
        } else {
            // Forward, this 1-based start is the first byte after the inserted replacement, so the
            // replacement is never searched again.
            at = Find(findText, result.text, at + replacement.size(), options);
        }
    }
    return result;
}

ReplaceAllResult ReplaceAll(ReplaceTarget& target, std::string_view findText,
                            std::string_view replacement, EditorFindOptions options,
                            std::string_view targetName, bool clearFirst) {
    ReplaceAllResult result;
    // Start becomes a downward search from 0, so both paths below see only Up or Down.
    if (options.from == FindFrom::Start) {
        target.Select(0, 0);
        options.from = FindFrom::CursorDown;
    }
    const std::size_t cursor = target.SelStart();
    if (target.UniformFormatting()) {
        result.plain = true;
        PlainReplaceResult plain =
            PlainReplace(target.Text(), cursor, findText, replacement,
                         options.from == FindFrom::CursorUp, options.matchCase, options.wholeWords);
        result.count = plain.count;
        result.stoppedAtLimit = plain.stoppedAtLimit;
        // The target is assigned once, and only when something changed.
        if (plain.count > 0) target.SetText(plain.text);
    } else {
        long step;
        // Each step that succeeds returns a position of 0 or more; the loop ends on kNoMatch or
        // kRefused, and only kRefused marks the size limit.
        while ((step = ReplaceStep(target, findText, replacement, options, clearFirst)) >= 0)
            ++result.count;
        result.stoppedAtLimit = step == kRefused;
    }
    // Clamped because the replacements may have shortened the text below the old cursor.
    target.Select(std::min(cursor, target.Text().size()), 0);
    if (result.count > 0) {
        result.status = "Replaced " + std::to_string(result.count);
    } else {
        result.status = "Text not found in " + std::string(targetName);
        result.alert = true;
    }
    return result;
}

std::vector<std::string> FindLines(std::string_view text, const std::vector<std::string>& terms,
                                   bool matchCase, bool wholeWords) {
    // Where each line starts, to turn a match position into its line.
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is stepped over so that the pair gives one line start after the
        // LF. For "a\r\nb", lineStarts becomes {0, 3}.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') lineStarts.push_back(i + 1);
    }
    // The set drops lines hit more than once; the six-wide padding keeps string order the same as
    // numeric order.
    std::set<std::string> lines;
    const SearchOptions options{false, matchCase, wholeWords};
    for (const std::string& term : terms) {
        if (term.empty()) continue;
        for (std::size_t at = Find(term, text, 1, options); at != 0;
             at = Find(term, text, at + term.size(), options)) {
            const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), at - 1) -
                              lineStarts.begin() - 1;
            char number[16];
            std::snprintf(number, sizeof number, "%6d", static_cast<int>(line));
            lines.insert(number);
        }
    }
    return {lines.begin(), lines.end()};
}

} // namespace tessary::find
