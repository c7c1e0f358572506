/*
 * Converts the Preferences dialog's values to and from text and applies them to a session. The
 * colour edits use ParseColorText and ColorText, which share one name table. CurrentPreferences
 * copies the session into a Preferences for editing. ApplyPreferences writes it back only once
 * AutosaveDelay accepts the seconds text, then notifies observers and marks the document changed.
 */
#include "core/storage/preferences.h"

#include "core/base/ascii.h"
#include "core/model/derived.h"
#include "core/model/edits.h"
#include "core/model/history.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tessary {

namespace {

// One entry of the colour table: the name an edit shows or reads, and its 0x00BBGGRR value.
struct NamedColour {
    const char* name;
    std::int32_t value;
};

// The named colours, in the order a value looks its name up (the first name of a value
// is the one shown); the two aliases at the end are only read.
constexpr NamedColour kNamedColours[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},  {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},   {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},  {"clMedGray", 0xA4A0A0},    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

constexpr std::int32_t kMaxColour = 0xFFFFFF;

// Drops spaces and tabs at both ends only; other whitespace stays, and the text then cannot be
// read as a colour or a number.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole of `digits` as a number in `base`; nothing for an empty or partly numeric
// text or one beyond 32 bits.
std::optional<std::uint32_t> WholeNumber(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    // from_chars takes no sign or base prefix, so "0x1" stops early and fails; a value beyond 32
    // bits gives an error code.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Narrows a parsed number to a colour: "$1000000" (0x1000000) is one past kMaxColour and gives
// nothing.
std::optional<std::int32_t> InRange(std::optional<std::uint32_t> value) {
    if (!value || *value > std::uint32_t(kMaxColour)) return std::nullopt;
    return std::int32_t(*value);
}

} // namespace

std::optional<std::int32_t> ParseColorText(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // Names are tried before numbers and match in any case, so "red" and "CLRED" both give
    // 0x0000FF.
    for (const NamedColour& c : kNamedColours) {
        const std::string_view name = c.name;
        // "clRed", and "Red" as well.
        if (EqualsIgnoringAsciiCase(text, name) || EqualsIgnoringAsciiCase(text, name.substr(2)))
            return c.value;
    }
    // The digits after "$" are already in 0x00BBGGRR order: "$0000FF00" gives 0x00FF00 (lime).
    if (text.front() == '$') return InRange(WholeNumber(text.substr(1), 16));
    if (text.front() == '#') {
        if (text.size() != 7) return std::nullopt;
        const std::optional<std::uint32_t> rgb = WholeNumber(text.substr(1), 16);
        // The bytes are swapped end for end: "#FF8000" is 0xFF8000, which becomes 0x0080FF.
        if (!rgb) return std::nullopt;
        // #RRGGBB to 0x00BBGGRR.
        return std::int32_t(((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16));
    }
    // from_chars takes no "+", so one is dropped here; a "-" still fails, as the number is
    // unsigned.
    if (text.front() == '+') text.remove_prefix(1);
    return InRange(WholeNumber(text, 10));
}

std::string ColorText(std::int32_t colour) {
    // The first entry with the value wins, so 0xC0C0C0 shows as clSilver and 0x808080 as clGray,
    // never as the aliases at the end.
    for (const NamedColour& c : kNamedColours)
        if (c.value == colour) return c.name;
    char buffer[16];
    // A value without a name shows as "$" and eight hex digits: 0x123456 gives "$00123456", which
    // ParseColorText reads back.
    std::snprintf(buffer, sizeof buffer, "$%.8x", static_cast<unsigned>(colour));
    return buffer;
}

std::string HtmlColorText(std::int32_t colour) {
    const auto v = static_cast<unsigned>(colour);
    char buffer[16];
    // The low byte is red, so 0x0080FF gives "#FF8000", the reverse of the "#" case of
    // ParseColorText.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF,
                  (v >> 16) & 0xFF);
    return buffer;
}

std::optional<std::string> CleanClassName(std::string_view typed) {
    static constexpr std::string_view kTerminator = "~end~";
    std::string name(typed);
    // Removing one occurrence can join the pieces of another ("~en~end~d~"): until none
    // is left.
    for (std::size_t at; (at = name.find(kTerminator)) != std::string::npos;)
        name.erase(at, kTerminator.size());
    // "~end~" alone, or "~en~end~d~", leaves nothing and so gives no name.
    if (name.empty()) return std::nullopt;
    return name;
}

Preferences CurrentPreferences(const Session& session) {
    Preferences p;
    p.settings = session.settings;
    p.classNames = session.doc.ClassNames;
    p.classBackground = session.doc.ClassBackground;
    p.classText = session.doc.ClassText;
    p.emptyBackground = session.doc.EmptyBackground;
    return p;
}

std::optional<int> AutosaveDelay(int autoSaveMode, std::string_view secondsText, int current) {
    const std::string_view text = Trim(secondsText);
    // Outside timed mode (2), an empty text keeps the current delay: mode 1 with "" and 300 gives
    // 300, but a current of 0 gives nothing.
    if (text.empty() && autoSaveMode != 2) {
        if (current > 0) return current;
        return std::nullopt;
    }
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const std::optional<std::uint32_t> value = WholeNumber(digits, 10);
    // Zero and values beyond INT_MAX are refused, so the result is positive and fits an int: "+45"
    // gives 45, "0" gives nothing.
    if (!value || *value == 0 || *value > 0x7FFFFFFFu) return std::nullopt;
    return int(*value);
}

PreferencesOutcome ApplyPreferences(Session& session, const Preferences& edited,
                                    std::string_view secondsText) {
    const Settings& e = edited.settings;
    Settings& s = session.settings;
    const std::optional<int> delay = AutosaveDelay(e.AutoSave, secondsText, s.AutoSaveSeconds);
    // The delay is checked before anything is assigned, so a bad text leaves the session and the
    // document exactly as they were.
    if (!delay) {
        session.ui.Message("Seconds not set properly.");
        return PreferencesOutcome::BadSeconds;
    }

    // Cell colours, class names and colours.
    s.NormalBackground = e.NormalBackground;
    s.NormalText = e.NormalText;
    s.SelectedBackground = e.SelectedBackground;
    s.SelectedText = e.SelectedText;
    s.ActiveBackground = e.ActiveBackground;
    s.ActiveText = e.ActiveText;
    s.BookmarkBackground = e.BookmarkBackground;
    s.BookmarkText = e.BookmarkText;
    s.WCBackground = e.WCBackground;
    s.WCText = e.WCText;
    TessaryDocument& doc = session.doc;
    doc.ClassNames = edited.classNames;
    doc.ClassBackground = edited.classBackground;
    doc.ClassText = edited.classText;
    doc.EmptyBackground = edited.emptyBackground;

    // Autosave.
    s.AutoSaveSeconds = *delay;
    session.view.AutosaveTicks = 0;
    s.AutoSave = e.AutoSave;

    s.SaveOnExit = e.SaveOnExit;
    s.FindSelection = e.FindSelection;
    s.CatsFromZero = e.CatsFromZero;
    s.InsImpliesEdit = e.InsImpliesEdit;
    s.KeepOldCopy = e.KeepOldCopy;
    s.AutoReload = e.AutoReload;

    s.OutboxOnDupe = e.OutboxOnDupe;
    s.DupesOnDupe = e.DupesOnDupe;
    s.OutboxOnMove = e.OutboxOnMove;
    s.PreviewByArrows = e.PreviewByArrows;

    const bool methodChanged = s.WordCountMethod != e.WordCountMethod;
    s.WordCountMethod = e.WordCountMethod;

    s.MarginPointsTop = e.MarginPointsTop;
    s.MarginPointsBottom = e.MarginPointsBottom;
    s.MarginPointsLeft = e.MarginPointsLeft;
    s.MarginPointsRight = e.MarginPointsRight;
    s.ParagraphIndentPoints = e.ParagraphIndentPoints;
    s.NotePrintPage = e.NotePrintPage;
    s.NotePrintDate = e.NotePrintDate;
    s.NotePrintTime = e.NotePrintTime;
    s.EditorFontName = e.EditorFontName;
    s.EditorFontStyle = e.EditorFontStyle;
    s.EditorFontSize = e.EditorFontSize;
    s.TrayPadRememberStatus = e.TrayPadRememberStatus;
    s.ForbidFormatting = e.ForbidFormatting;

    if (methodChanged) {
        // Every category's cached word total was counted by the other method. (Not
        // DocumentReplaced: the document and what the editors hold stay as they are.)
        doc.CountSumsMethod = -1;
        // What is forgotten is counted, not written: nothing for the undo history.
        const HistoryPause counted(doc);
        // Bounded by kMaxCategories so the index stays within CategoryNotes; column 0 is not
        // visited, and columns without notes are skipped.
        const int last = std::min(session.LastColumn(), kMaxCategories);
        for (int c = 1; c <= last; ++c)
            if (!doc.CategoryNotes[static_cast<std::size_t>(c)].empty())
                CategoryChanged(session, c);
    }
    // Observers are told only after every value above is in place, so they redraw from the new
    // settings.
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.CountsChanged(); });
    MarkDocumentChanged(session);
    // Only timed autosave runs the timer, and only while there is something to save.
    session.view.AutosaveTimerEnabled = s.AutoSave == 2 && doc.DocumentChanged;
    return PreferencesOutcome::Applied;
}

} // namespace tessary
