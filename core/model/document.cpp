/*
 * Holds the document's storage accessors and the one-line display forms of its text. Option lines
 * are reached through OptionLine, which first grows a category's list to the row asked for, so
 * HasTag, AddTag and RemoveTag never index past its end. AddTag and RemoveTag tell the undo
 * history before they change a line. The readers NoteText and NoteContent grow nothing and give an
 * empty string for a cell that does not exist.
 */
#include "core/model/document.h"

#include "core/model/history.h"
#include "core/model/options.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary {

TessaryDocument::TessaryDocument() {
    ResetClassDefaults();
}

void TessaryDocument::ResetClassDefaults() {
    // Each of the four classes gets a numbered name, starting at "Class 1", and its text colour
    // from kDefaultClassText.
    for (int i = 0; i < 4; ++i) {
        ClassNames[i] = "Class " + std::to_string(i + 1);
        ClassBackground[i] = 0xFFFFFF;
        ClassText[i] = kDefaultClassText[i];
    }
    EmptyBackground = 0xFFFFFF;
}

const std::string& TessaryDocument::NoteText(int c, int r) const {
    // One shared empty string lets the accessor return a reference for every missing cell, row 0
    // of a category not in use included.
    static const std::string empty;
    if (c < 1 || c > kMaxCategories || r < 0) return empty;
    const auto& list = CategoryNotes[c];
    return static_cast<size_t>(r) < list.size() ? list[r].text : empty;
}

void EnsureOptionLine(TessaryDocument& doc, int c, int r) {
    auto& lines = doc.OptionLines[c];
    // The list only grows: asking for row 3 of a two-line list makes it four lines long, the new
    // lines empty.
    if (lines.size() <= static_cast<size_t>(r)) lines.resize(static_cast<size_t>(r) + 1);
}

std::string& OptionLine(TessaryDocument& doc, int c, int r) {
    EnsureOptionLine(doc, c, r);
    return doc.OptionLines[c][r];
}

bool HasTag(TessaryDocument& doc, int c, int r, std::string_view tag) {
    // The document is non-const because the lookup grows the option lines to row r.
    return OptionLine(doc, c, r).find(tag) != std::string::npos;
}

namespace {

// Marks that follow the editor rather than the user's commands: kept in a command's step,
// never a step of their own.
bool IncidentalTag(std::string_view tag) {
    return tag == tags::CursorPosn || tag == tags::CoEditor || tag == tags::FindScope;
}

} // namespace

void AddTag(TessaryDocument& doc, int c, int r, std::string_view tag) {
    // The old line is recorded before the append so undo can put it back; an incidental tag joins
    // a command's step rather than opening one.
    WillChangeNote(doc, c, r, IncidentalTag(tag));
    OptionLine(doc, c, r).append(tag);
}

void RemoveTag(TessaryDocument& doc, int c, int r, std::string_view tag, size_t payloadLength) {
    auto at = OptionLine(doc, c, r).find(tag);
    // A missing tag changes nothing: the history is told the note was left alone, so a later
    // report of it does not count as an unrecorded change.
    if (at == std::string::npos) {
        WillLeaveNote(doc, c, r);
        return;
    }
    WillChangeNote(doc, c, r, IncidentalTag(tag));
    // Erases the first occurrence of the tag together with the payloadLength characters after it.
    OptionLine(doc, c, r).erase(at, tag.size() + payloadLength);
}

std::string DisplayLine(std::string_view text, size_t maxLength, bool keepHigh,
                        bool doubleAmpersands) {
    std::string out;
    out.reserve(std::min(text.size(), maxLength + 8));
    // A carriage return becomes the visible byte 182, printable ASCII stays, bytes from 127 up
    // stay only with keepHigh, and every other control character, tab included, is dropped.
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (ch == '&' && doubleAmpersands) {
            out += "&&";
        } else if (ch == '\r') {
            out.push_back(static_cast<char>(182));
        } else if (b >= ' ' && b <= '~') {
            out.push_back(ch);
        } else if (b >= 127 && keepHigh) {
            out.push_back(ch);
        }
        // The result is cut anyway once its trimmed length exceeds maxLength.
        if (!out.empty() && out.back() != ' ') {
            auto first = out.find_first_not_of(' ');
            if (out.size() - first > maxLength + 1) break;
        }
    }
    auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    auto last = out.find_last_not_of(' ');
    out = out.substr(first, last - first + 1);
    // An over-long line is cut to maxLength - 1 characters, so the example above ends as "abcd".
    // An empty or all-space result gives an empty string.
    if (out.size() > maxLength) out.resize(maxLength > 0 ? maxLength - 1 : 0);
    return out;
}

std::string DisplayLineUtf8(std::string_view utf8, size_t maxLength) {
    std::u32string out;
    out.reserve(std::min(utf8.size(), maxLength + 8));
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = text::DecodeUtf8(utf8, pos);
        if (ch == U'\r')
            out.push_back(U'\u00b6');
        else if (ch >= U' ')
            out.push_back(ch);
        // The same early stop as in DisplayLine, counted in code points, so a multi-byte character
        // counts once.
        if (!out.empty() && out.back() != U' ') {
            auto first = out.find_first_not_of(U' ');
            if (out.size() - first > maxLength + 1) break;
        }
    }
    auto first = out.find_first_not_of(U' ');
    if (first == std::u32string::npos) return {};
    auto last = out.find_last_not_of(U' ');
    out = out.substr(first, last - first + 1);
    if (out.size() > maxLength) out.resize(maxLength > 0 ? maxLength - 1 : 0);
    std::string bytes;
    bytes.reserve(out.size());
    for (char32_t ch : out)
        text::AppendUtf8(bytes, ch);
    return bytes;
}

void ClearCategoriesFrom(TessaryDocument& doc, int first) {
    // A first below 1 is taken as 1, and each cleared category's counts are marked stale.
    for (int c = std::max(first, 1); c <= kMaxCategories; ++c) {
        doc.CategoryNotes[c].clear();
        doc.OptionLines[c].clear();
        CategoryTextChanged(doc, c);
    }
}

int FindFreeCategory(const TessaryDocument& doc) {
    // Gaps below the last category in use are not reused. With categories 1 and 5 in use the
    // result is 6, with category 1000 in use it is -1, and with none in use it is 1.
    for (int n = kMaxCategories; n >= 1; --n)
        if (doc.InUse(n)) return n + 1 > kMaxCategories ? -1 : n + 1;
    return 1;
}

std::string NoteContent(const TessaryDocument& doc, int c, int r) {
    const std::string& text = doc.NoteText(c, r);
    // Row 0 holds the category name and is never treated as linked.
    if (r > 0) {
        auto mark = text.find('\x01');
        if (mark != std::string::npos) {
            // Linked notes hold the path, code 1, then the file's text.
            auto& lines = doc.OptionLines[c];
            // Without the Linked tag in the row's option line, the whole text is returned even
            // when it holds code 1.
            if (static_cast<size_t>(r) < lines.size() &&
                lines[r].find(tags::Linked) != std::string::npos)
                return text.substr(mark + 1);
        }
    }
    return text;
}

HeaderSettings HeaderSettingsOf(const TessaryDocument& doc) {
    return {doc.ThumbtackCol,    doc.ThumbtackRow, doc.ClassNames,
            doc.ClassBackground, doc.ClassText,    doc.EmptyBackground};
}

void SetHeaderSettings(TessaryDocument& doc, const HeaderSettings& values) {
    // The old header, row labels included, is recorded before any field changes.
    WillChangeHeader(doc);
    doc.ThumbtackCol = values.thumbtackCol;
    doc.ThumbtackRow = values.thumbtackRow;
    doc.ClassNames = values.classNames;
    doc.ClassBackground = values.classBackground;
    doc.ClassText = values.classText;
    doc.EmptyBackground = values.emptyBackground;
}

} // namespace tessary
