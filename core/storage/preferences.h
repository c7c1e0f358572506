// What the Preferences dialog edits and how "Update" applies it, without any window:
// the colour texts of its hexadecimal edits, the class names, the check of the autosave
// delay and the settings and document values it sets.
#pragma once

#include "core/model/session.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// A colour typed into a colour edit: a colour name ("clRed", any case), an integer in
// decimal, "$" and hexadecimal digits (0x00BBGGRR, so "$000000FF" is red), or "#RRGGBB".
// Nothing for a text that is none of these or a value outside 0 .. 0xFFFFFF.
std::optional<std::int32_t> ParseColorText(std::string_view text);
// A colour as the edits show it: its name when it has one, else "$" and eight lower-case
// hexadecimal digits ("$00a0a0ff").
std::string ColorText(std::int32_t colour);
// "#RRGGBB" for a colour value 0x00BBGGRR.
std::string HtmlColorText(std::int32_t colour);

// A class name typed by the user with every "~end~" (the note terminator of the file)
// removed; nothing when nothing is left.
std::optional<std::string> CleanClassName(std::string_view typed);

// The values the dialog shows and edits: the settings and the document's class names
// and colours.
struct Preferences {
    Settings settings;
    std::array<std::string, 4> classNames;
    std::array<std::int32_t, 4> classBackground{};
    std::array<std::int32_t, 4> classText{};
    std::int32_t emptyBackground = 0;
};

Preferences CurrentPreferences(const Session& session);

// The delay of timed autosave as "Update" takes it: in timed mode the text must be a
// positive whole number; in the other modes a text given must be one too, and an empty
// text keeps `current`, which must be positive. Nothing when the delay is not usable.
std::optional<int> AutosaveDelay(int autoSaveMode, std::string_view secondsText, int current);

enum class PreferencesOutcome {
    Applied,
    BadSeconds, // "Seconds not set properly." was shown; nothing was applied
};

// "Update": checks the delay first (see AutosaveDelay), then applies every value the
// dialog edits at once: the settings, the autosave countdown and timer, the document's
// class names and colours. A change of the word-count method forgets every cached count.
// The document is marked changed (the class names and colours are part of it).
PreferencesOutcome ApplyPreferences(Session& session, const Preferences& edited,
                                    std::string_view secondsText);

} // namespace tessary
