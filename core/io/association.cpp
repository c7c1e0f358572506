/*
 * Writes the desktop registration of the document types under the user's data folder: for each
 * type a shared-mime-info package, then a shared desktop entry, a mimeapps.list default and the
 * icon, each file written only when its content differs. RegisterDocumentTypes tries every type,
 * collects one result line per type and then runs the cache tools once, and AssociateFileTypes
 * puts a yes/no question in front of it. The ini editing of mimeapps.list keeps whatever other
 * lines the file held.
 */
#include "core/io/association.h"

#include "core/base/files.h"
#include "core/storage/safe_write.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessary {

namespace {

// The mime types' package file for one type.
std::string MimePackage(const DocumentType& type) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           type.mimeType +
           "\">\n"
           "    <comment>" +
           type.description +
           "</comment>\n"
           "    <icon name=\"tessary\"/>\n"
           "    <glob pattern=\"*" +
           type.extension +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string MimePackagePath(const AssociationTarget& target, const DocumentType& type) {
    // The part after the first '/' names the file, so "application/x-tessary" gives
    // tessary-x-tessary.xml; without a '/', find gives npos, npos + 1 wraps to 0 and the whole
    // type is used.
    std::string name = type.mimeType.substr(type.mimeType.find('/') + 1);
    return target.dataHome + "/mime/packages/tessary-" + name + ".xml";
}

// The program path as one argument of a desktop entry's Exec key: quoted, with the
// characters that quoting needs escaped, then backslashes escaped again for the key's
// string value, and a percent sign doubled.
std::string ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char ch : path) {
        // First pass: inside double quotes these four characters need a backslash, so /a b/$x
        // becomes "/a b/\$x".
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    std::string value;
    // Second pass over the quoted form: every backslash, including those just added, is doubled
    // for the key's string escapes, so "/a b/\$x" ends as "/a b/\\$x", and a '%' becomes '%%' so
    // it is not read as a field code.
    for (char ch : quoted) {
        if (ch == '\\') value += '\\';
        if (ch == '%') value += '%';
        value += ch;
    }
    return value;
}

std::string DesktopEntry(const AssociationTarget& target) {
    std::string mimeTypes;
    for (const DocumentType& type : DocumentTypes())
        mimeTypes += type.mimeType + ";";
    // The " %f" field code has the launcher pass one file path per run; MimeType lists every
    // document type, each followed by ';'.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tessary\n"
           "GenericName=Notes organiser\n"
           "Comment=Organise notes in a grid of categories\n"
           "Exec=" +
           ExecArgument(target.programPath) +
           " %f\n"
           "Icon=tessary\n"
           "Terminal=false\n"
           "Categories=Office;\n"
           "MimeType=" +
           mimeTypes + "\n";
}

// `text` (the lines of an ini-style file) with key=value in [section], replacing the
// key's line there or adding it at the section's end; the section is added when missing.
std::string WithIniValue(const std::string& text, const std::string& section,
                         const std::string& key, const std::string& value) {
    // Splitting on '\n' adds no empty element for a final newline, and an empty text gives no
    // lines at all.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const std::string header = "[" + section + "]";
    const std::string entry = key + "=" + value;
    std::size_t sectionAt = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == header) sectionAt = i;
    if (sectionAt == lines.size()) {
        if (!lines.empty() && !lines.back().empty()) lines.push_back("");
        lines.push_back(header);
        lines.push_back(entry);
    } else {
        std::size_t end = sectionAt + 1;
        bool replaced = false;
        // The section ends at the next line starting with '['; every line in it that starts with
        // key= is replaced, so duplicates all take the new value.
        for (; end < lines.size() && (lines[end].empty() || lines[end][0] != '['); ++end)
            if (lines[end].rfind(key + "=", 0) == 0) {
                lines[end] = entry;
                replaced = true;
            }
        if (!replaced) {
            // After the section's last non-blank line.
            std::size_t at = end;
            // Backs up over trailing blank lines: for "[A]\nx=1\n\n[B]" and key y, end stops at
            // [B] (index 3), at drops to 2 and y= lands right after x=1, keeping the blank line
            // before [B].
            while (at > sectionAt + 1 && lines[at - 1].empty())
                --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    if (!CreateFolders(ParentFolder(path)).ok()) return false;
    // The same content is not written again.
    std::string old;
    if (ReadWholeFile(path, old) == 0 && old == bytes) return true;
    return SafeWriteFile(path, bytes).ok();
}

// The program as the type's default application, in <data>/applications/mimeapps.list.
bool SetDefaultApplication(const AssociationTarget& target, const DocumentType& type) {
    const std::string path = target.dataHome + "/applications/mimeapps.list";
    std::string text;
    // A missing list starts from empty text, but one that exists and cannot be read fails, so its
    // other entries are not lost by overwriting.
    if (PathExists(path) && ReadWholeFile(path, text) != 0) return false;
    const std::string value = std::string(kDesktopEntryName) + ";";
    // Both sections get the desktop entry's name followed by ';' as this type's value, replacing
    // any earlier value for the type.
    text = WithIniValue(text, "Default Applications", type.mimeType, value);
    text = WithIniValue(text, "Added Associations", type.mimeType, value);
    return WriteFile(path, text);
}

// Runs `tool` with one argument when it is installed, its output discarded.
void RunIfPresent(const char* tool, const std::string& argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null through file actions applied in the child
    // before the tool runs.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string name = tool;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the tool up in PATH; when it is not found or cannot start, nothing is
    // waited for and the call does nothing more.
    if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // The wait is retried when a signal interrupts it, so the interruption does not leave the
        // child unreaped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

const std::vector<DocumentType>& DocumentTypes() {
    static const std::vector<DocumentType> types = {
        {".tyx", "Tessary Jumbleton ZUr", "application/x-tessary"},
        {".tye", "Tessary Jumbleton ZUr Exploded", "application/x-tessary-exploded"},
    };
    return types;
}

std::string UserDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, and without HOME the result is
    // "/.local/share".
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

std::string AssociateQuestion(const std::string& programPath) {
    return "Associate .tye and .tyx files with\r\n\"" + programPath + "\"?";
}

bool RegisterDocumentType(const AssociationTarget& target, const DocumentType& type) {
    // The && chain stops at the first failed write. The desktop entry and icon are the same for
    // every type, so the second type's call finds them unchanged and WriteFile skips them.
    return WriteFile(MimePackagePath(target, type), MimePackage(type)) &&
           WriteFile(target.dataHome + "/applications/" + kDesktopEntryName,
                     DesktopEntry(target)) &&
           SetDefaultApplication(target, type) &&
           WriteFile(target.dataHome + "/icons/hicolor/scalable/apps/tessary.svg", target.iconSvg);
}

std::string RegisterDocumentTypes(const AssociationTarget& target, bool* allRegistered) {
    std::string lines;
    bool all = true;
    for (const DocumentType& type : DocumentTypes()) {
        const bool ok = RegisterDocumentType(target, type);
        all = all && ok;
        lines += std::string(ok ? "Registered" : "Failed to register") + " " + type.extension +
                 " as " + type.description + ".\r\n";
    }
    // The cache tools run once after all types, and only for folders that exist.
    if (PathExists(target.dataHome + "/mime/packages"))
        RunIfPresent("update-mime-database", target.dataHome + "/mime");
    if (PathExists(target.dataHome + "/applications"))
        RunIfPresent("update-desktop-database", target.dataHome + "/applications");
    if (allRegistered) *allRegistered = all;
    return lines;
}

bool AssociateFileTypes(UiPort& ui, const AssociationTarget& target) {
    if (ui.Confirm(AssociateQuestion(target.programPath), Buttons::YesNo) != Answer::Yes)
        return false;
    // The overall result is not asked for: true means only that the user agreed, whatever the
    // result lines say.
    ui.Message(RegisterDocumentTypes(target));
    return true;
}

} // namespace tessary
