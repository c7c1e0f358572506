// The in-memory document: 1000 categories of notes with their option lines.
#pragma once

#include "core/model/cellref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// One entry of a tagged string list. Text is Windows-1252.
struct Entry {
    std::string text;
    std::int32_t tag = 0;
};

using TaggedList = std::vector<Entry>;

// The counts of one category as the document count last found them; not saved.
struct CategorySums {
    std::int64_t words = 0;
    std::int64_t length = 0;
    std::int64_t notes = 0;
    std::size_t entries = 0; // the category's entry count then
    bool valid = false;
};
using StringList = std::vector<std::string>;

constexpr std::int32_t kDefaultClassText[4] = {0x0000FF, 0x006000, 0x800000, 0x4080FF};

class UndoHistory;

// The document's undo history (core/model/history.h), when it keeps one. A copy of the
// document starts without one.
struct HistoryHandle {
    std::shared_ptr<UndoHistory> history;
    HistoryHandle() = default;
    HistoryHandle(const HistoryHandle&) noexcept {}
    HistoryHandle& operator=(const HistoryHandle&) noexcept { return *this; }
};

struct TessaryDocument {
    TessaryDocument();

    // Indexed 1..1000; index 0 is never used. Entry 0 of a category is its name
    // (tag: cached word total), entry r >= 1 the note of row r (tag: Find hits).
    std::array<TaggedList, kMaxCategories + 1> CategoryNotes;
    // Entry 0 is the category's own option line, entry r the option line of row r.
    // May be shorter than CategoryNotes; EnsureOptionLine grows it.
    std::array<StringList, kMaxCategories + 1> OptionLines;

    StringList RowLabels;
    std::int32_t ThumbtackCol = 0;
    std::int32_t ThumbtackRow = 0;
    std::array<std::string, 4> ClassNames;         // Class1..Class4
    std::array<std::int32_t, 4> ClassBackground{}; // Class1Background..
    std::array<std::int32_t, 4> ClassText{};       // Class1Text..
    std::int32_t EmptyBackground = 0xFFFFFF;

    // The format version the last read header declared (0 when it declared none).
    std::int32_t TYVersion = 201;
    // Path of the open document in the file system's own encoding; empty when untitled.
    std::string TYFileName;
    bool DocumentChanged = false;

    StringList BoilerplateList;
    StringList KeywordList; // kept sorted
    TaggedList BroadcasterList;
    StringList History;
    StringList DebugMessages;
    StringList FoundLines; // kept sorted

    // Per-category counts behind the document's count display, so that a change to one
    // note recounts one category. Whatever changes a note's text calls
    // CategoryTextChanged; a changed number of entries is noticed anyway.
    std::array<CategorySums, kMaxCategories + 1> CountSums{};
    int CountSumsMethod = -1; // the counting method and mode they were made with

    HistoryHandle Undo;

    bool InUse(int c) const { return c >= 1 && c <= kMaxCategories && !CategoryNotes[c].empty(); }
    // Number of rows (entries after the name); 0 for a category not in use.
    int RowCount(int c) const {
        return CategoryNotes[c].empty() ? 0 : static_cast<int>(CategoryNotes[c].size()) - 1;
    }
    // The category's name; empty for a category not in use.
    const std::string& Name(int c) const { return NoteText(c, 0); }
    // Text of (c, r), or an empty string when the cell does not exist.
    const std::string& NoteText(int c, int r) const;

    void ResetClassDefaults();
};

// The option-line primitives: every accessor grows OptionLines[c] to row r first.
void EnsureOptionLine(TessaryDocument& doc, int c, int r);
std::string& OptionLine(TessaryDocument& doc, int c, int r);
bool HasTag(TessaryDocument& doc, int c, int r, std::string_view tag);
void AddTag(TessaryDocument& doc, int c, int r, std::string_view tag);
void RemoveTag(TessaryDocument& doc, int c, int r, std::string_view tag, size_t payloadLength);

// A note is rich text exactly when its first five characters are "{\rtf".
inline bool IsRtf(std::string_view text) {
    return text.substr(0, 5) == "{\\rtf";
}

// The one-line display form of a note or name for lists and menus.
std::string DisplayLine(std::string_view text, size_t maxLength, bool keepHigh,
                        bool doubleAmpersands);
// The same one-line form of UTF-8 text, for showing: every character stays (as with
// keepHigh), ampersands are not doubled, and maxLength counts characters.
std::string DisplayLineUtf8(std::string_view utf8, size_t maxLength);

// The text of a note or the notes of category c changed: its counts are made afresh.
inline void CategoryTextChanged(TessaryDocument& doc, int c) {
    if (c >= 1 && c <= kMaxCategories) doc.CountSums[static_cast<std::size_t>(c)].valid = false;
}

// What a document's header record sets beside the row labels: the thumbtack, the class
// names and colours, and the colour of empty cells.
struct HeaderSettings {
    std::int32_t thumbtackCol = 0;
    std::int32_t thumbtackRow = 0;
    std::array<std::string, 4> classNames;
    std::array<std::int32_t, 4> classBackground{}, classText{};
    std::int32_t emptyBackground = 0;
};
HeaderSettings HeaderSettingsOf(const TessaryDocument& doc);
void SetHeaderSettings(TessaryDocument& doc, const HeaderSettings& values);

// Empties categories first..1000 (notes and option lines).
void ClearCategoriesFrom(TessaryDocument& doc, int first);

// Where appended material starts: one past the last category in use, or -1.
int FindFreeCategory(const TessaryDocument& doc);

// The note's content as the writers and the counts see it: a linked note's loaded text,
// else its text.
std::string NoteContent(const TessaryDocument& doc, int c, int r);

} // namespace tessary
