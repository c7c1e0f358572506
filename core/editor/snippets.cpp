/*
 * Fills the document's keyword and boilerplate lists and turns them back into editor text.
 * Keywords go in at their place in ListTextLess order; boilerplate is appended. Replacing a whole
 * list splits a note's plain text into lines, but only after a Yes to a confirmation. Each change
 * to a list notifies observers that the navigators changed. WordAtCaret and KeywordEntry pick and
 * shape the text that gets added.
 */
#include "core/editor/snippets.h"

#include "core/model/navigator.h"
#include "core/model/plaintext.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary {

namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// Breaks at CR LF, a lone CR or a lone LF. Empty middle lines are kept, but a trailing break adds
// no empty last line: "a\n\nb\r\n" gives "a", "" and "b".
StringList LinesOf(std::string_view text) {
    StringList lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR LF pair is one break, so it must not also yield an empty line between CR and LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void ListsChanged(Session& session) {
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
}

} // namespace

bool IsWordLetter(char32_t ch) {
    if (ch < 0x80)
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    // Latin letters of the upper half, and letters of the other scripts.
    if (ch == 0xAA || ch == 0xB5 || ch == 0xBA) return true;
    // U+00C0 to U+024F count as letters, except the multiplication and division signs.
    if (ch >= 0xC0 && ch <= 0x24F) return ch != 0xD7 && ch != 0xF7;
    if (ch == 0x152 || ch == 0x153 || ch == 0x160 || ch == 0x161 || ch == 0x178 || ch == 0x17D ||
        ch == 0x17E || ch == 0x192)
        return true;
    // From U+0370 on, everything counts as a letter except U+2000 to U+2BFF, U+3000 to U+303F and
    // U+FEFF. So U+0250 to U+036F do not count.
    return ch >= 0x370 && !(ch >= 0x2000 && ch <= 0x2BFF) && !(ch >= 0x3000 && ch <= 0x303F) &&
           ch != 0xFEFF;
}

TextSpan WordAtCaret(std::u32string_view line, std::size_t caret) {
    // A caret past the end is clamped to the line's end.
    caret = std::min(caret, line.size());
    std::size_t from = caret, to = caret;
    // Walking back stops only at a space, so any character counts here. Walking forward stops at
    // the first non-letter. For "foo-bar" with the caret at 5, from reaches 0 and to reaches 7.
    while (from > 0 && line[from - 1] != U' ')
        --from;
    while (to < line.size() && IsWordLetter(line[to]))
        ++to;
    return {from, to - from};
}

std::string KeywordEntry(std::string_view taken) {
    while (!taken.empty() && IsBlank(taken.front()))
        taken.remove_prefix(1);
    while (!taken.empty() && IsBlank(taken.back()))
        taken.remove_suffix(1);
    if (taken.empty()) return {};
    // The first byte is mapped from Windows-1252 to Unicode, so an accented first letter also gets
    // "~". For example, " tag\r\n" gives "~tag", while "#tag" stays "#tag".
    const bool word =
        IsWordLetter(text::Win1252ToUnicode(static_cast<unsigned char>(taken.front())));
    return word ? "~" + std::string(taken) : std::string(taken);
}

void AddKeyword(Session& session, std::string entry) {
    StringList& list = session.doc.KeywordList;
    // upper_bound puts a duplicate after the equal entries already there; duplicates are not
    // refused.
    list.insert(std::upper_bound(
                    list.begin(), list.end(), entry,
                    [](const std::string& a, const std::string& b) { return ListTextLess(a, b); }),
                std::move(entry));
    ListsChanged(session);
}

void AddBoilerplate(Session& session, std::string_view text) {
    // Only trailing blanks are cut; leading ones stay in the entry.
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) return;
    session.doc.BoilerplateList.emplace_back(text);
    ListsChanged(session);
}

bool ReplaceListByNote(Session& session, bool keywords, std::string_view noteText) {
    const char* question =
        keywords ? "Really replace entire .keywords file?" : "Really replace entire .boilerplate?";
    // Any answer but Yes leaves both lists untouched.
    if (session.ui.Confirm(question, Buttons::YesNo) != Answer::Yes) return false;
    StringList lines = LinesOf(MakePlain(noteText));
    if (keywords) {
        // stable_sort keeps equal lines in their order in the note.
        std::stable_sort(
            lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return ListTextLess(a, b); });
        session.doc.KeywordList = std::move(lines);
    } else {
        session.doc.BoilerplateList = std::move(lines);
    }
    ListsChanged(session);
    return true;
}

std::optional<std::string> ListForEditor(Session& session, bool keywords, bool editorEmpty) {
    // An empty editor is filled without asking.
    if (!editorEmpty) {
        const char* question =
            keywords ? "Really replace with .keywords?" : "Really replace with .boilerplate?";
        if (session.ui.Confirm(question, Buttons::YesNo) != Answer::Yes) return std::nullopt;
    }
    std::string text;
    for (const std::string& entry :
         keywords ? session.doc.KeywordList : session.doc.BoilerplateList)
        text += entry + "\r\n";
    return text;
}

} // namespace tessary
