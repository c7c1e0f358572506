// Program settings held in memory under their configuration key names, with the
// values they have before JB2e.cfg is read (and keep when it is missing).
//
// Everything here is a plain value: window bounds, chooser indexes, colours and the
// editor font are applied to the windows by the user interface. Colours are platform
// colour values, red in the low byte, then green, then blue (0x00BBGGRR). Text values
// are Windows-1252 bytes, like every other text of the program.
//
// The document history and the last document path are not settings: they live on the
// document (TessaryDocument::History, TYFileName) and travel through the configuration
// reader and writer as parameters.
#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// The styles of the standard editor font. In JB2e.cfg a style is the letters of the
// styles that are on, in the fixed order B, I, U, S.
struct FontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct Settings {
    // Grid row height factor, 1..16 (row height = 19 x factor).
    int RowHeightFactor = 1;
    // 0 manual, 1 after each change, 2 timed.
    int AutoSave = 0;
    // Reopen the last document at start.
    bool AutoReload = false;
    // Delay of timed autosave.
    int AutoSaveSeconds = 1;
    bool SaveOnExit = true;
    // Number categories from 0 instead of 1 in displays.
    bool CatsFromZero = false;
    // Swap Ins and Ctrl+Ins in the grid.
    bool InsImpliesEdit = false;
    // Make .bak copies of loaded documents.
    bool KeepOldCopy = true;
    // "Find editor's selected text"; only stored and edited.
    bool FindSelection = false;
    // Item indexes of the two navigator choosers.
    int GridChooser = 0;
    int EditorChooser = 0;

    // Main window bounds. A negative Top or Left means the window is maximised.
    int Top = 100;
    int Left = 100;
    int Height = 427;
    int Width = 727;

    // Cell colours.
    std::int32_t NormalBackground = 16777215;   // white
    std::int32_t SelectedBackground = 12632256; // silver: outboxed cells
    std::int32_t ActiveBackground = 8421504;    // grey: the current cell
    std::int32_t BookmarkBackground = 16777215;
    // Word-count display.
    std::int32_t WCBackground = 16777215;
    std::int32_t NormalText = 0;
    std::int32_t SelectedText = 0;
    std::int32_t ActiveText = 16777215;
    std::int32_t BookmarkText = 16711680; // blue
    std::int32_t WCText = 0;

    // Display formats of the document, category, grid and editor counts.
    int TessaryCountFmt = 3;
    int CatCountFmt = 3;
    int GridCountFmt = 0;
    int EditorCountFmt = 1;

    // Grid navigator options.
    bool ShowCatsInGridBox = false;
    bool GridBoxSorted = false;

    // Grid/editor view: 1 grid only, 2 editor only, 3 both.
    int GEView = 3;
    bool GridNavVisible = true;
    bool EditorNavVisible = true;
    int GridNavWidth = 185;
    int EditorNavWidth = 185;
    // Height of the grid pane; 0 means half the main window's client height.
    int GridHostHeight = 0;

    // Outbox choices: 0 ask; 1 clear / add the duplicates; 2 don't.
    int OutboxOnDupe = 0;
    int DupesOnDupe = 0;
    int OutboxOnMove = 0;

    // Preview window bounds and state.
    int PreviewTop = 0;
    int PreviewLeft = 0;
    int PreviewHeight = 0;
    int PreviewWidth = 0;
    bool PreviewShouldBeVisible = false;
    bool NotePreviewInNavBox = false;
    bool PreviewByArrows = false;

    // "Track editor cursor positions".
    bool ScrollLastPosn = false;
    // Colour the editor background for plain and for styled notes.
    bool SyncPlainBGColor = false;
    bool SyncRTFBGColor = false;

    // Scratchpad options. The state below TrayPadRememberStatus is kept in the
    // file only while TrayPadRememberStatus is set.
    bool TrayPadClearAfterSave = false;
    bool TrayPadSaveTessaryAfterSave = false;
    bool TrayPadStayOnTop = false;
    bool TrayPadRememberStatus = false;
    bool TrayPadOpen = false;
    int TrayPadTop = 0;
    int TrayPadLeft = 0;
    int TrayPadHeight = 0;
    int TrayPadWidth = 0;

    // Forbid formatted (RTF) text.
    bool ForbidFormatting = false;
    // View menu check marks.
    bool VMPreferGoals = false;
    bool VMProgressBars = false;
    bool VMShowLinkedFileNames = false;

    // 0 "Printer's Rule", 1 "Space-Tab-Return".
    int WordCountMethod = 0;

    // Note printing, in points (0..144).
    int MarginPointsTop = 0;
    int MarginPointsBottom = 0;
    int MarginPointsLeft = 0;
    int MarginPointsRight = 0;
    int ParagraphIndentPoints = 36;

    // Standard category (column) width; 0 means none set.
    int NoteGridPrefColWidth = 0;

    // Positions of page number, date and time on printed notes: 0 none, 1 top left,
    // 2 top centre, 3 top right, 4 bottom left, 5 bottom centre, 6 bottom right.
    int NotePrintPage = 0;
    int NotePrintDate = 0;
    int NotePrintTime = 0;

    // Standard editor font.
    std::string EditorFontName = "Courier New";
    FontStyle EditorFontStyle;
    int EditorFontSize = 10;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Whether the main window starts maximised (it reports a negative position then).
inline bool StartsMaximised(const Settings& s) {
    return s.Top < 0 || s.Left < 0;
}

} // namespace tessary
