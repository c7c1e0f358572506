/*
 * Decides what in a note can be handed to the desktop and whether it can be opened.
 * NoteLaunchClick gets the note's launchable lines from LaunchTargets, which splits the note text
 * into lines and keeps those IsLaunchable accepts. When there are several, the user picks one. The
 * chosen line then goes through LaunchProblem, which uses stat to check that a file URL or path
 * names something that exists before the caller's open callback receives it.
 */
#include "core/organise/launch.h"

#include "core/base/ascii.h"

#include "core/editor/notebinding.h"
#include "core/text/win1252.h"

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>

namespace tessary {

namespace {

// Gives the value 0-15 of one hexadecimal digit in either case, or -1 for any other character, so
// a malformed escape is kept as it stands.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The path of a file URL: after the scheme and an optional host, percent escapes decoded.
std::string PathOfFileUrl(std::string_view url) {
    url.remove_prefix(7); // "file://"
    const std::size_t slash = url.find('/');
    url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        // An escape is decoded only when both following characters are hex digits; "%zz", or a "%"
        // with fewer than two characters after it, is copied literally.
        if (url[i] == '%' && i + 2 < url.size() && HexValue(url[i + 1]) >= 0 &&
            HexValue(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2])));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    return path;
}

} // namespace

std::optional<std::string> LaunchProblem(std::string_view target) {
    std::string path;
    if (StartsWithIgnoringAsciiCase(target, "file://")) {
        // The URL's escapes give the bytes of a UTF-8 path.
        path = PathOfFileUrl(target);
    } else if (StartsWithIgnoringAsciiCase(target, "http://") ||
               StartsWithIgnoringAsciiCase(target, "https://") ||
               StartsWithIgnoringAsciiCase(target, "ftp://") ||
               StartsWithIgnoringAsciiCase(target, "news://")) {
        return std::nullopt;
    } else {
        // Plain paths are Windows-1252 and are converted to UTF-8 like the file: branch. A leading
        // "~/" is replaced by HOME, so "~/a.txt" with HOME=/home/u becomes "/home/u/a.txt";
        // without HOME the tilde stays.
        path = text::Win1252ToUtf8(target);
        if (path.starts_with("~/")) {
            const char* home = std::getenv("HOME");
            if (home) path = std::string(home) + path.substr(1);
        }
    }
    struct stat st {};
    // An empty path (a file URL with no slash) is reported as missing without calling stat, and
    // the target itself is shown as the name.
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) return std::nullopt;
    return (path.empty() ? text::Win1252ToUtf8(target) : path) + "\r\ndoes not exist.";
}

bool IsLaunchable(std::string_view plain) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "ftp://", "news://",
                                                    "file://"};
    for (std::string_view scheme : kSchemes)
        if (StartsWithIgnoringAsciiCase(plain, scheme)) return true;
    // A drive path is any text whose second and third characters are a colon and a backslash, such
    // as C:\x.
    if (plain.size() >= 3 && plain.substr(1, 2) == ":\\") return true;
    return (!plain.empty() && plain[0] == '/') || plain.substr(0, 2) == "~/";
}

std::vector<std::string> LaunchTargets(Session& session, int c, int r) {
    std::vector<std::string> targets;
    // Row 0 and missing notes give no targets.
    if (!NoteExists(session.doc, c, r) || r < 1) return targets;
    const std::string text = GetNoteText(session, c, r, true);
    std::size_t start = 0;
    // Lines end at CR, LF or CR LF. For "a", CR LF, "b", the first line ends at 1, both break
    // bytes are skipped, and "b" runs to the end, where the loop stops.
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
    // An empty callback leaves nothing to hand a target to, so no chooser is shown either.
    if (targets.empty() || !open) return;
    auto launch = [&](const std::string& target) {
        if (const std::optional<std::string> problem = LaunchProblem(target))
            session.ui.Message(*problem);
        else
            open(target);
    };
    if (targets.size() == 1) {
        launch(targets.front());
        return;
    }
    std::vector<std::string> shown;
    for (const std::string& target : targets)
        shown.push_back(text::Win1252ToUtf8(target));
    const int chosen = session.ui.Choose(" Launch...", shown);
    // A negative index (cancel) or one past the list does nothing.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < targets.size())
        launch(targets[static_cast<std::size_t>(chosen)]);
}

} // namespace tessary
