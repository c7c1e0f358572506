// The navigators' pages: what the grid navigator lists (the grid views) and what the
// editor navigator shows, each with its label table beside it. The session keeps the
// chosen page as its index (ViewState::GridChooserIndex, EditorChooserIndex).
#pragma once

#include <array>
#include <string_view>

namespace tessary {

enum class GridView {
    Categories,
    Bookmarks,
    Outbox,
    FoundNotes,
    BroadcastingNotes,
    ReceivingNotes,
    SynchroNotes,
    StyledNotes,
    PlainTextNotes,
    BigNotes,
    Class1,
    Class2,
    Class3,
    Class4,
};
inline constexpr int kGridViewCount = 14;
// The chooser's labels; the four class views show the document's class names instead.
inline constexpr std::array<std::string_view, kGridViewCount> kGridViewLabels = {
    "Categories",      "Bookmarks",    "Outbox",       "Found Notes",      "Broadcasting Notes",
    "Receiving Notes", "SynchroNotes", "Styled Notes", "Plain Text Notes", "Big Notes",
    "Class 1",         "Class 2",      "Class 3",      "Class 4"};

enum class EditorPage {
    EditorPreview,
    FoundLines,
    BoilerplateText,
    Special,
    Keywords,
    NotesInCategory,
    EditorScratchpad,
};
inline constexpr int kEditorPageCount = 7;
inline constexpr std::array<std::string_view, kEditorPageCount> kEditorPageLabels = {
    "Editor Preview",         "Found Lines",      "Boilerplate Text", "Special", "~Keywords",
    "Notes in this category", "Editor Scratchpad"};

constexpr int Index(GridView v) {
    return static_cast<int>(v);
}
constexpr int Index(EditorPage p) {
    return static_cast<int>(p);
}
constexpr std::string_view Label(GridView v) {
    return kGridViewLabels[static_cast<std::size_t>(v)];
}
constexpr std::string_view Label(EditorPage p) {
    return kEditorPageLabels[static_cast<std::size_t>(p)];
}

} // namespace tessary
