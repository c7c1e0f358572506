// The configuration file JB2e.cfg: program settings, the document history and the
// last document, as Windows-1252 lines "Key=value" separated by CR LF.
//
// Reading: keys are found case-insensitively, the first line of a key wins, lines
// without "=" are ignored. A key that is absent or empty reads as 0 and a boolean is
// true when non-zero; the guards below decide where that does not overwrite a value.
// A number is the integer at the start of the value (after spaces or tabs, with an
// optional sign), so "12px" reads as 12; a value without leading digits, or one beyond
// the 32-bit range, reads as 0 (so "yes" is 0 for every key, SaveOnExit included).
//
// Guards (a guarded value that fails its guard keeps the value it had):
// - RowHeightFactor only 1..16.
// - The eight cell colours only when NormalBackground holds a number (black, 0, is a colour
//   like any other; a file without them keeps the defaults).
// - WCText equal to WCBackground resets the pair to black on white.
// - The navigator block (GridNavVisible .. GridHostHeight) only when GEView > 0; each
//   navigator width only when positive, shown or hidden; GridHostHeight only when
//   positive, otherwise it becomes 0 (half the client height).
// - The TrayPad state (TrayPadOpen and bounds) only when TrayPadRememberStatus is set.
// - WordCountMethod only 0 or 1.
// - Margins and ParagraphIndentPoints only when ParagraphIndentPoints is present, each
//   only 0..144; without it the margins become 0 and the indent 36.
// - The print positions only when NotePrintPage is present, each only 0..6.
// - The editor font only when EditorFontSize is present: the name as it is (even
//   empty), the style from the letters B, I, U, S anywhere in the value, the size only
//   when positive.
// - RecentFilesCount N: the lines RecentFile1..RecentFileN in index order, missing and
//   empty ones skipped, appended to the history up to kHistoryLimit entries.
//
// Writing emits every key in a fixed order, skipping TYFileName when no document path
// is known and the TrayPad state unless TrayPadRememberStatus is set, then the history
// numbered from 1. Values that would break a line (paths holding CR or LF) are left out.
#pragma once

#include "core/model/settings.h"
#include "core/model/uiport.h"
#include "core/storage/safe_write.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary {

inline constexpr std::string_view kConfigurationFileName = "JB2e.cfg";
// The most documents the history holds.
inline constexpr std::size_t kHistoryLimit = 30;

// Where JB2e.cfg is read and written. `path` is the file that is written (its folder is
// created then) and read once it exists; until then a shared install's file beside the
// program, `starting`, gives the starting settings.
struct ConfigurationLocation {
    ConfigurationLocation() = default;
    // One file, read and written (a test's, or one named by the user).
    ConfigurationLocation(std::string file) : path(std::move(file)) {}

    std::string path;
    std::string starting;

    // The file to read the settings from: `path` when it exists or there is no
    // starting file, else `starting`.
    const std::string& ReadPath() const;
};

// Beside the executable when that folder is writable (a portable install). Otherwise
// the user's own file $XDG_CONFIG_HOME/tessary/JB2e.cfg (by default
// ~/.config/tessary/JB2e.cfg), starting from the file beside the executable when there is
// one there (a shared install the user cannot write).
ConfigurationLocation LocateConfiguration(const std::string& executableDir);
// The file the settings are read from at start: LocateConfiguration(...).ReadPath().
std::string ConfigurationPath(const std::string& executableDir);

// Applies the lines of a configuration file to `settings`, sets `lastDocumentPath` from
// TYFileName and appends the history. Returns false, changing nothing, when `bytes`
// hold no lines at all.
bool ParseConfiguration(std::string_view bytes, Settings& settings,
                        std::vector<std::string>& history, std::string& lastDocumentPath);

// The whole file for `settings` and `history`. `documentPath` is the open document's
// path or, when none is open, the last document path known; empty writes no TYFileName.
// Window-derived values (bounds, PreviewShouldBeVisible, TrayPadOpen and the TrayPad
// bounds) are taken from `settings`: the caller refreshes them from the windows first.
std::string FormatConfiguration(const Settings& settings, const std::vector<std::string>& history,
                                std::string_view documentPath);

enum class ConfigurationRead {
    Read,    // the file was applied
    Missing, // no file: silently left at the defaults
    Failed,  // unreadable or empty: reported, left at the defaults
};

// Reads the file at `path` (see ParseConfiguration). A file that exists but cannot be
// read, or holds no lines, is reported as "Couldn`t read <path>!".
ConfigurationRead ReadConfiguration(const std::string& path, Settings& settings,
                                    std::vector<std::string>& history,
                                    std::string& lastDocumentPath, UiPort& ui);

// Replaces the file at `path` safely with FormatConfiguration, creating its folder if
// needed. Any failure is reported as "Couldn`t save configuration file!" and returned.
FileError WriteConfiguration(const std::string& path, const Settings& settings,
                             const std::vector<std::string>& history, std::string_view documentPath,
                             UiPort& ui);

enum class ConfigurationSave { Written, Declined, Failed };

// The configuration step of closing the program: an existing file is rewritten without
// asking; otherwise the user is asked "Save configuration (colors, autosave status,
// etc)?" and the file is written only on Yes. Closing goes on whatever the outcome.
ConfigurationSave SaveConfigurationAtClose(const std::string& path, const Settings& settings,
                                           const std::vector<std::string>& history,
                                           std::string_view documentPath, UiPort& ui);
// The same for a location: the user's own file is written, and a starting file counts as
// an existing configuration (no question).
ConfigurationSave SaveConfigurationAtClose(const ConfigurationLocation& location,
                                           const Settings& settings,
                                           const std::vector<std::string>& history,
                                           std::string_view documentPath, UiPort& ui);

} // namespace tessary
