/*
 * Reads and writes the program's Key=value configuration file. ConfigLines splits the raw bytes
 * into lines and indexes the first value of each lower-cased key. ApplyLines then walks the kRows
 * table group by group, checking each group's guard before storing into Settings through member
 * pointers, and finally fills the history. FormatConfiguration walks the same table, so the table
 * order is the file order. LocateConfiguration chooses between a file beside the executable and a
 * per-user file, and the close-time save uses ReadPath to decide whether to ask the user first.
 */
#include "core/storage/config.h"

#include "core/base/ascii.h"
#include "core/base/faults.h"
#include "core/base/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <variant>

namespace tessary {
namespace {

constexpr std::int32_t kWhite = 16777215;
// Prefix of the numbered history keys. It is lower-cased for lookups and written as spelled here.
constexpr std::string_view kHistoryKey = "RecentFile";

// The integer at the start of `value`: optional spaces or tabs, an optional sign, then
// decimal digits; anything after them is ignored. Nothing when there are no digits or
// the number is outside the 32-bit range.
std::optional<std::int32_t> LeadingInteger(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    // A negative number may reach 2147483648 so that INT32_MIN fits. For example, "-2147483648"
    // returns INT32_MIN, while "2147483648" exceeds the positive limit and returns nothing.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t n = 0;
    size_t digits = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, ++digits) {
        n = n * 10 + (value[i] - '0');
        // Stopping at the first digit past the limit keeps n far below int64 overflow, even for a
        // value with dozens of digits.
        if (n > limit) return std::nullopt;
    }
    // A lone sign, blanks only, or text such as "abc" has no digits and yields nothing.
    if (digits == 0) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -n : n);
}

// The lines of a configuration file, looked up by key.
class ConfigLines {
public:
    // Lines end at CR, LF or CR LF. A final break adds no empty line: "a=1\r\n" is one line. LF CR
    // counts as two breaks, with an empty line between them.
    explicit ConfigLines(std::string_view bytes) {
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t end = bytes.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) end = bytes.size();
            Add(bytes.substr(pos, end - pos));
            // Every line is counted, including empty ones and those without "=".
            ++lineCount_;
            // Past the line break: CR LF, or a lone CR or LF.
            pos = end + 1;
            if (pos < bytes.size() && bytes[end] == '\r' && bytes[pos] == '\n') ++pos;
        }
    }

    // Any non-empty input yields at least one line, so this is true only for zero bytes.
    bool Empty() const { return lineCount_ == 0; }

    // A key with an empty value counts as present, so "ParagraphIndentPoints=" passes Has.
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // The key's number; 0 when it is absent or holds none.
    std::int32_t Int(std::string_view key) const { return Number(key).value_or(0); }
    // Unlike Int, this separates "absent or not a number" from a real 0. NormalBackground relies
    // on that difference.
    std::optional<std::int32_t> Number(std::string_view key) const {
        const std::string_view* v = Find(key);
        return v ? LeadingInteger(*v) : std::nullopt;
    }
    // "-1" is true, while "yes" and "true" read as 0 and are false.
    bool Bool(std::string_view key) const { return Int(key) != 0; }
    // The value is copied exactly as written, with no trimming. An absent key gives an empty
    // string.
    std::string Text(std::string_view key) const {
        const std::string_view* v = Find(key);
        return v ? std::string(*v) : std::string();
    }

    // The values of RecentFile1..RecentFile<count> in index order, absent ones left
    // out. Walks the keys present rather than the indexes, so a huge count costs
    // nothing.
    std::vector<std::string_view> History(std::int32_t count) const {
        std::vector<std::pair<std::int32_t, std::string_view>> found;
        const std::string prefix = AsciiLower(kHistoryKey);
        for (const auto& [key, value] : first_) {
            if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
            // The size check above guarantees a non-empty index. Indexes such as "01", "+1" or
            // eleven-digit forms are rejected. A ten-digit index beyond the 32-bit range passes
            // this shape check, but LeadingInteger gives nothing, so it becomes 0 and is excluded
            // by the range test.
            std::string_view index = std::string_view(key).substr(prefix.size());
            // Only the writer's spelling of an index: decimal digits without a leading 0.
            if (index[0] == '0' || index.size() > 10 ||
                !std::all_of(index.begin(), index.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            // Keys are unique and each index has a single accepted spelling, so no index can
            // appear twice. The sort below therefore needs no stability.
            std::int32_t i = LeadingInteger(index).value_or(0);
            if (i >= 1 && i <= count) found.emplace_back(i, value);
        }
        // Iteration order of an unordered_map is unspecified, so sorting by index restores the
        // order RecentFile1, RecentFile2, and so on.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // The returned views point into the bytes ConfigLines was built from.
        std::vector<std::string_view> values;
        for (const auto& entry : found)
            values.push_back(entry.second);
        return values;
    }

private:
    // Splits at the first "=", so the value may itself contain "=". The key is lower-cased but not
    // trimmed: " AutoSave=1" is stored under " autosave" and never matches a lookup. try_emplace
    // keeps the first line of a repeated key.
    void Add(std::string_view line) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        first_.try_emplace(AsciiLower(line.substr(0, eq)), line.substr(eq + 1));
    }
    // Lower-casing the lookup key is what makes every accessor case-insensitive.
    const std::string_view* Find(std::string_view key) const {
        auto it = first_.find(AsciiLower(key));
        return it == first_.end() ? nullptr : &it->second;
    }

    // The values are views into the constructor's bytes, which must outlive this object.
    std::unordered_map<std::string, std::string_view> first_; // lower-case key -> value
    size_t lineCount_ = 0;
};

// How the reader treats a key; see config.h for the guards.
enum class Group {
    Always,        // whatever the file holds
    RowHeight,     // 1..16
    CellColour,    // all eight only when NormalBackground holds a number
    View,          // only when GEView > 0, with their own conditions
    TrayPadState,  // only when TrayPadRememberStatus is set; written only then
    WordCount,     // 0 or 1
    PrintLayout,   // when ParagraphIndentPoints is present, each 0..144
    PrintPosition, // when NotePrintPage is present, each 0..6
    Font,          // when EditorFontSize is present
};

using Member =
    std::variant<int Settings::*, bool Settings::*, std::string Settings::*, FontStyle Settings::*>;

// One table entry. The kind of member pointer in the variant decides how the value is parsed and
// written. Group defaults to Always.
struct Row {
    std::string_view key;
    Member member;
    Group group = Group::Always;
};

// Every key after TYFileName, in the order of the file.
const Row kRows[] = {
    {"RowHeightFactor", &Settings::RowHeightFactor, Group::RowHeight},
    {"AutoSave", &Settings::AutoSave},
    {"AutoReload", &Settings::AutoReload},
    {"AutoSaveSeconds", &Settings::AutoSaveSeconds},
    {"SaveOnExit", &Settings::SaveOnExit},
    {"CatsFromZero", &Settings::CatsFromZero},
    {"InsImpliesEdit", &Settings::InsImpliesEdit},
    {"KeepOldCopy", &Settings::KeepOldCopy},
    {"FindSelection", &Settings::FindSelection},
    {"GridChooser", &Settings::GridChooser},
    {"EditorChooser", &Settings::EditorChooser},
    {"Top", &Settings::Top},
    {"Left", &Settings::Left},
    {"Height", &Settings::Height},
    {"Width", &Settings::Width},
    {"NormalBackground", &Settings::NormalBackground, Group::CellColour},
    {"SelectedBackground", &Settings::SelectedBackground, Group::CellColour},
    {"ActiveBackground", &Settings::ActiveBackground, Group::CellColour},
    {"BookmarkBackground", &Settings::BookmarkBackground, Group::CellColour},
    {"WCBackground", &Settings::WCBackground},
    {"NormalText", &Settings::NormalText, Group::CellColour},
    {"SelectedText", &Settings::SelectedText, Group::CellColour},
    {"ActiveText", &Settings::ActiveText, Group::CellColour},
    {"BookmarkText", &Settings::BookmarkText, Group::CellColour},
    {"WCText", &Settings::WCText},
    {"TessaryCountFmt", &Settings::TessaryCountFmt},
    {"CatCountFmt", &Settings::CatCountFmt},
    {"GridCountFmt", &Settings::GridCountFmt},
    {"EditorCountFmt", &Settings::EditorCountFmt},
    {"ShowCatsInGridBox", &Settings::ShowCatsInGridBox},
    {"GridBoxSorted", &Settings::GridBoxSorted},
    {"GEView", &Settings::GEView},
    {"GridNavVisible", &Settings::GridNavVisible, Group::View},
    {"EditorNavVisible", &Settings::EditorNavVisible, Group::View},
    {"GridNavWidth", &Settings::GridNavWidth, Group::View},
    {"EditorNavWidth", &Settings::EditorNavWidth, Group::View},
    {"GridHostHeight", &Settings::GridHostHeight, Group::View},
    {"OutboxOnDupe", &Settings::OutboxOnDupe},
    {"DupesOnDupe", &Settings::DupesOnDupe},
    {"OutboxOnMove", &Settings::OutboxOnMove},
    {"PreviewTop", &Settings::PreviewTop},
    {"PreviewLeft", &Settings::PreviewLeft},
    {"PreviewHeight", &Settings::PreviewHeight},
    {"PreviewWidth", &Settings::PreviewWidth},
    {"PreviewShouldBeVisible", &Settings::PreviewShouldBeVisible},
    {"NotePreviewInNavBox", &Settings::NotePreviewInNavBox},
    {"PreviewByArrows", &Settings::PreviewByArrows},
    {"ScrollLastPosn", &Settings::ScrollLastPosn},
    {"SyncPlainBGColor", &Settings::SyncPlainBGColor},
    {"SyncRTFBGColor", &Settings::SyncRTFBGColor},
    {"TrayPadClearAfterSave", &Settings::TrayPadClearAfterSave},
    {"TrayPadSaveTessaryAfterSave", &Settings::TrayPadSaveTessaryAfterSave},
    {"TrayPadStayOnTop", &Settings::TrayPadStayOnTop},
    {"TrayPadRememberStatus", &Settings::TrayPadRememberStatus, Group::TrayPadState},
    {"TrayPadOpen", &Settings::TrayPadOpen, Group::TrayPadState},
    {"TrayPadTop", &Settings::TrayPadTop, Group::TrayPadState},
    {"TrayPadLeft", &Settings::TrayPadLeft, Group::TrayPadState},
    {"TrayPadHeight", &Settings::TrayPadHeight, Group::TrayPadState},
    {"TrayPadWidth", &Settings::TrayPadWidth, Group::TrayPadState},
    {"ForbidFormatting", &Settings::ForbidFormatting},
    {"VMPreferGoals", &Settings::VMPreferGoals},
    {"VMProgressBars", &Settings::VMProgressBars},
    {"VMShowLinkedFileNames", &Settings::VMShowLinkedFileNames},
    {"WordCountMethod", &Settings::WordCountMethod, Group::WordCount},
    {"MarginPointsTop", &Settings::MarginPointsTop, Group::PrintLayout},
    {"MarginPointsBottom", &Settings::MarginPointsBottom, Group::PrintLayout},
    {"MarginPointsLeft", &Settings::MarginPointsLeft, Group::PrintLayout},
    {"MarginPointsRight", &Settings::MarginPointsRight, Group::PrintLayout},
    {"ParagraphIndentPoints", &Settings::ParagraphIndentPoints, Group::PrintLayout},
    {"NoteGridPrefColWidth", &Settings::NoteGridPrefColWidth},
    {"NotePrintPage", &Settings::NotePrintPage, Group::PrintPosition},
    {"NotePrintDate", &Settings::NotePrintDate, Group::PrintPosition},
    {"NotePrintTime", &Settings::NotePrintTime, Group::PrintPosition},
    {"EditorFontName", &Settings::EditorFontName, Group::Font},
    {"EditorFontStyle", &Settings::EditorFontStyle, Group::Font},
    {"EditorFontSize", &Settings::EditorFontSize, Group::Font},
};

// Merges several lambdas into one callable, so std::visit can pick the overload matching the
// variant's member-pointer type.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// Letters are case-sensitive, may appear in any order, and other characters are ignored. For
// example, "SB" gives bold and strikeout, and "bI" gives italic only.
FontStyle ParseFontStyle(std::string_view letters) {
    auto has = [&](char c) { return letters.find(c) != std::string_view::npos; };
    return FontStyle{has('B'), has('I'), has('U'), has('S')};
}

// The fixed B, I, U, S order means a parse followed by a write always yields the same letters.
std::string FontStyleLetters(const FontStyle& style) {
    std::string out;
    if (style.Bold) out += 'B';
    if (style.Italic) out += 'I';
    if (style.Underline) out += 'U';
    if (style.StrikeOut) out += 'S';
    return out;
}

bool BreaksLine(std::string_view value) {
    return value.find_first_of("\r\n") != std::string_view::npos;
}

// Sets every numeric key of `group` from the file, each only when `accept` allows
// its value.
template <class Accept>
void ReadGroup(const ConfigLines& lines, Settings& s, Group group, Accept accept) {
    // Only int and bool members are set here; string and FontStyle rows are skipped, so the font
    // is read by hand in ApplyLines. An absent key reads 0 and still reaches `accept`. With `any`,
    // a missing key therefore overwrites the member with 0 or false.
    for (const Row& row : kRows) {
        if (row.group != group) continue;
        std::int32_t v = lines.Int(row.key);
        if (!accept(v)) continue;
        if (auto* m = std::get_if<int Settings::*>(&row.member)) s.*(*m) = v;
        if (auto* m = std::get_if<bool Settings::*>(&row.member)) s.*(*m) = v != 0;
    }
}

// The order of steps matters. GEView and the WC pair come from the Always group before they are
// tested, and TrayPadRememberStatus is set before the TrayPad group is read.
void ApplyLines(const ConfigLines& lines, Settings& s, std::vector<std::string>& history,
                std::string& lastDocumentPath) {
    auto any = [](std::int32_t) { return true; };
    // Builds a range guard. For example, inRange(1, 16) rejects an absent RowHeightFactor, which
    // reads as 0, so the current value is kept.
    auto inRange = [](int low, int high) {
        return [=](std::int32_t v) { return v >= low && v <= high; };
    };

    lastDocumentPath = lines.Text("TYFileName");
    ReadGroup(lines, s, Group::Always, any);
    ReadGroup(lines, s, Group::RowHeight, inRange(1, 16));

    // "NormalBackground=0" holds a number and loads the colours. An empty or absent
    // NormalBackground leaves all eight unchanged.
    if (lines.Number("NormalBackground")) ReadGroup(lines, s, Group::CellColour, any);
    // WCText and WCBackground are in the Always group. A file lacking both reads 0 for each, so
    // they match and the pair is reset here.
    if (s.WCText == s.WCBackground) {
        s.WCText = 0;
        s.WCBackground = kWhite;
    }

    // The grid pane starts at half the client height unless the view block sets it.
    s.GridHostHeight = 0;
    // The View rows bypass ReadGroup so that each width and the height can have its own
    // positive-only guard. The two visibility flags are read even when absent, which makes them
    // false.
    if (s.GEView > 0) {
        s.GridNavVisible = lines.Bool("GridNavVisible");
        s.EditorNavVisible = lines.Bool("EditorNavVisible");
        // A hidden navigator keeps the width it was given: it comes back at that width,
        // and the width is written back as it was read.
        if (std::int32_t w = lines.Int("GridNavWidth"); w > 0) s.GridNavWidth = w;
        if (std::int32_t w = lines.Int("EditorNavWidth"); w > 0) s.EditorNavWidth = w;
        if (std::int32_t h = lines.Int("GridHostHeight"); h > 0) s.GridHostHeight = h;
    }

    // Read directly because the guard depends on it. ReadGroup below reads this same row again and
    // stores the same value.
    s.TrayPadRememberStatus = lines.Bool("TrayPadRememberStatus");
    if (s.TrayPadRememberStatus) ReadGroup(lines, s, Group::TrayPadState, any);

    ReadGroup(lines, s, Group::WordCount, inRange(0, 1));

    // A present but empty ParagraphIndentPoints reads 0, which is inside 0..144. The indent and
    // any absent margins then become 0 rather than 36.
    if (lines.Has("ParagraphIndentPoints")) {
        ReadGroup(lines, s, Group::PrintLayout, inRange(0, 144));
    } else {
        s.MarginPointsTop = s.MarginPointsBottom = s.MarginPointsLeft = s.MarginPointsRight = 0;
        s.ParagraphIndentPoints = 36;
    }

    // Absent print positions read 0, which is inside 0..6, so they are set to 0 when NotePrintPage
    // is present.
    if (lines.Has("NotePrintPage")) ReadGroup(lines, s, Group::PrintPosition, inRange(0, 6));

    if (lines.Has("EditorFontSize")) {
        s.EditorFontName = lines.Text("EditorFontName");
        s.EditorFontStyle = ParseFontStyle(lines.Text("EditorFontStyle"));
        if (std::int32_t size = lines.Int("EditorFontSize"); size > 0) s.EditorFontSize = size;
    }

    // A count of zero or less, or a missing count, reads no history at all.
    std::int32_t count = lines.Int("RecentFilesCount");
    if (count > 0) {
        for (std::string_view path : lines.History(count)) {
            // Entries already in `history` count toward the limit, so a history already holding
            // kHistoryLimit entries gains nothing.
            if (history.size() >= kHistoryLimit) break;
            if (!path.empty()) history.emplace_back(path);
        }
    }
}

} // namespace

// Example: if `path` is missing and `starting` is set, `starting` is returned; once `path` has
// been written, `path` is returned.
const std::string& ConfigurationLocation::ReadPath() const {
    if (starting.empty() || PathExists(path)) return path;
    return starting;
}

ConfigurationLocation LocateConfiguration(const std::string& executableDir) {
    // Substituting "." keeps `folder` non-empty, so calling back() on the next line is well
    // defined.
    const std::string folder = executableDir.empty() ? "." : executableDir;
    std::string beside = folder.back() == '/' ? folder : folder + "/";
    beside += kConfigurationFileName;
    // A file is replaced through a new file beside it, so the folder must be writable.
    if (FileFault("access", folder) == 0 && access(folder.c_str(), W_OK | X_OK) == 0)
        return ConfigurationLocation(beside);

    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used. A relative value falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to the password database entry for the current user.
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        // Without any home folder, the file beside the executable is used even though its folder
        // is not writable, and there is no starting file.
        if (!home || !*home) return ConfigurationLocation(beside); // nowhere else to go
        base = std::string(home) + "/.config";
    }
    ConfigurationLocation location(base + "/tessary/" + std::string(kConfigurationFileName));
    // `starting` is set only when a file actually exists beside the executable.
    if (PathExists(beside)) location.starting = beside;
    return location;
}

std::string ConfigurationPath(const std::string& executableDir) {
    return LocateConfiguration(executableDir).ReadPath();
}

// Returns false only for zero bytes. Input consisting of a lone line break still counts as a line
// and is applied.
bool ParseConfiguration(std::string_view bytes, Settings& settings,
                        std::vector<std::string>& history, std::string& lastDocumentPath) {
    ConfigLines lines(bytes);
    if (lines.Empty()) return false;
    ApplyLines(lines, settings, history, lastDocumentPath);
    return true;
}

std::string FormatConfiguration(const Settings& s, const std::vector<std::string>& history,
                                std::string_view documentPath) {
    std::string out;
    // Every line ends in CR LF, matching the reader's accepted breaks.
    auto line = [&](std::string_view key, std::string_view value) {
        out.append(key).append("=").append(value).append("\r\n");
    };

    if (!documentPath.empty() && !BreaksLine(documentPath)) line("TYFileName", documentPath);
    // Rows are emitted in table order. When the flag is off, the whole TrayPad group is skipped,
    // including TrayPadRememberStatus itself; the reader then sees it absent and treats it as
    // false.
    for (const Row& row : kRows) {
        if (row.group == Group::TrayPadState && !s.TrayPadRememberStatus) continue;
        std::visit(Overload{
                       [&](int Settings::*m) { line(row.key, std::to_string(s.*m)); },
                       [&](bool Settings::*m) { line(row.key, s.*m ? "1" : "0"); },
                       [&](std::string Settings::*m) {
                           std::string text = s.*m;
                           // String settings are kept but lose their line breaks, while paths with
                           // breaks are dropped entirely. For example, "a\r\nb" is written as
                           // "ab".
                           std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
                           line(row.key, text);
                       },
                       [&](FontStyle Settings::*m) { line(row.key, FontStyleLetters(s.*m)); },
                   },
                   row.member);
    }

    // Filtering happens before numbering, so the indexes stay continuous. For example, history
    // {"a", "", "b"} writes RecentFilesCount=2, RecentFile1=a and RecentFile2=b.
    std::vector<std::string_view> paths;
    for (const std::string& path : history)
        if (!path.empty() && !BreaksLine(path) && paths.size() < kHistoryLimit)
            paths.push_back(path);
    if (!paths.empty()) {
        // With no usable paths, no count line is written, and the reader then loads no history.
        line("RecentFilesCount", std::to_string(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            line(std::string(kHistoryKey) + std::to_string(i + 1), paths[i]);
    }
    return out;
}

ConfigurationRead ReadConfiguration(const std::string& path, Settings& settings,
                                    std::vector<std::string>& history,
                                    std::string& lastDocumentPath, UiPort& ui) {
    std::string bytes;
    const int err = ReadWholeFile(path, bytes);
    // A missing file, or a path component that is not a folder, counts as Missing and is not
    // reported. Any other error, or an empty file, falls through to the report.
    if (err == ENOENT || err == ENOTDIR) return ConfigurationRead::Missing;
    if (err == 0 && ParseConfiguration(bytes, settings, history, lastDocumentPath))
        return ConfigurationRead::Read;
    ui.Message("Couldn`t read " + path + "!");
    return ConfigurationRead::Failed;
}

FileError WriteConfiguration(const std::string& path, const Settings& settings,
                             const std::vector<std::string>& history, std::string_view documentPath,
                             UiPort& ui) {
    // The folder is created with owner-only permissions. If that fails, the file write is skipped
    // and the folder error is reported and returned.
    FileError e = CreateFolders(ParentFolder(path), 0700);
    if (e.ok()) e = SafeWriteFile(path, FormatConfiguration(settings, history, documentPath));
    if (!e.ok()) ui.Message("Couldn`t save configuration file!");
    return e;
}

ConfigurationSave SaveConfigurationAtClose(const std::string& path, const Settings& settings,
                                           const std::vector<std::string>& history,
                                           std::string_view documentPath, UiPort& ui) {
    // The question is asked only when no file exists yet. Any answer other than Yes declines the
    // save without writing.
    if (!PathExists(path) && ui.Confirm("Save configuration (colors, autosave status, etc)?",
                                        Buttons::YesNo) != Answer::Yes)
        return ConfigurationSave::Declined;
    return WriteConfiguration(path, settings, history, documentPath, ui).ok()
               ? ConfigurationSave::Written
               : ConfigurationSave::Failed;
}

ConfigurationSave SaveConfigurationAtClose(const ConfigurationLocation& location,
                                           const Settings& settings,
                                           const std::vector<std::string>& history,
                                           std::string_view documentPath, UiPort& ui) {
    // ReadPath differs from `path` only when `path` is missing and a starting file exists. In that
    // case the user's file is written without asking.
    if (location.ReadPath() != location.path)
        return WriteConfiguration(location.path, settings, history, documentPath, ui).ok()
                   ? ConfigurationSave::Written
                   : ConfigurationSave::Failed;
    // Otherwise `path` either exists and is rewritten, or is missing with no starting file, and
    // the user is asked first.
    return SaveConfigurationAtClose(location.path, settings, history, documentPath, ui);
}
} // namespace tessary
