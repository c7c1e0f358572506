#include "core/organise/launch.h"

#include "core/base/ascii.h"

#include "core/editor/notebinding.h"
#include "core/text/win1252.h"

#include <cctype>

namespace tessary {

namespace {} // namespace

bool IsLaunchable(std::string_view plain) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "ftp://", "news://",
                                                    "file://"};
    for (std::string_view scheme : kSchemes)
        if (StartsWithIgnoringAsciiCase(plain, scheme)) return true;
    if (plain.size() >= 3 && plain.substr(1, 2) == ":\\") return true;
    return (!plain.empty() && plain[0] == '/') || plain.substr(0, 2) == "~/";
}

std::vector<std::string> LaunchTargets(Session& session, int c, int r) {
    std::vector<std::string> targets;
    if (!NoteExists(session.doc, c, r) || r < 1) return targets;
    const std::string text = GetNoteText(session, c, r, true);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (IsLaunchable(line)) targets.emplace_back(line);
        if (end == text.size()) break;
        start =
            end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return targets;
}

void NoteLaunchClick(Session& session, int c, int r,
                     const std::function<void(const std::string&)>& open) {
    const std::vector<std::string> targets = LaunchTargets(session, c, r);
    if (targets.empty() || !open) return;
    if (targets.size() == 1) {
        open(targets.front());
        return;
    }
    std::vector<std::string> shown;
    for (const std::string& target : targets)
        shown.push_back(text::Win1252ToUtf8(target));
    const int chosen = session.ui.Choose(" Launch...", shown);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < targets.size())
        open(targets[static_cast<std::size_t>(chosen)]);
}

} // namespace tessary
