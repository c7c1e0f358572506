#include "storage/save.h"

#include "storage/safe_write.h"
#include "storage/write_document.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

std::string SideFilePath(const std::string& documentPath, const std::string& extension) {
    std::string base =
        documentPath.size() >= 4 ? documentPath.substr(0, documentPath.size() - 4) : std::string();
    return base + extension;
}

namespace {

std::string JoinLines(const StringList& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A symbolic link is saved through: the file it names is the one replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool SyncPath(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void SaveSideFiles(Session& session, const std::string& documentPath) {
    if (!session.doc.BoilerplateList.empty())
        SafeWriteFile(SideFilePath(documentPath, ".boilerplate"),
                      JoinLines(session.doc.BoilerplateList));
    if (!session.doc.KeywordList.empty())
        SafeWriteFile(SideFilePath(documentPath, ".keywords"), JoinLines(session.doc.KeywordList));
}

bool SaveDocumentSafely(Session& session, const std::string& path) {
    session.view.AutosaveTimerEnabled = false;
    if (OutputKindOf(path) != OutputKind::Tyx) {
        if (!WriteDocument(session, path, false, -1)) return false;
        SaveSideFiles(session, session.doc.TYFileName);
        return true;
    }

    const std::string target = ResolveTarget(path);
    const std::string folder = ParentFolder(target);
    std::string temp;
    do {
        char name[32];
        std::snprintf(name, sizeof name, "%x.tyx", session.Ticks());
        temp = (folder == "/" ? folder : folder + "/") + name;
    } while (Exists(temp));

    if (!WriteDocument(session, temp, false, -1)) return false;
    // The new file is on the disk before it takes the old one's name.
    if (!SyncPath(temp)) {
        session.ui.Message("Save failed. Windows alleges:\r\n\"" +
                           std::string(std::strerror(errno)) + "\"");
        session.doc.DocumentChanged = true;
        return false;
    }

    enum class Outcome { Saved, ReadOnly, Locked } outcome = Outcome::Saved;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (::access(target.c_str(), W_OK) != 0) {
            outcome = Outcome::ReadOnly;
        } else {
            // The new file keeps the old one's permissions.
            ::chmod(temp.c_str(), old.st_mode & 07777);
        }
    }
    if (outcome == Outcome::Saved && !RenameReplacing(temp, target).ok() && Exists(temp))
        outcome = Outcome::Locked;

    if (outcome == Outcome::Saved) {
        session.doc.DocumentChanged = false;
        SaveSideFiles(session, session.doc.TYFileName);
        return true;
    }
    // The document is safe in the new file, but it is not where the user expects it.
    session.doc.DocumentChanged = true;
    if (outcome == Outcome::ReadOnly)
        session.ui.Message("Could not replace\r\n" + path + "\r\nFile has been saved as\r\n" +
                           temp);
    else
        session.ui.Message(path + "\r\nis locked.  File has been saved as\r\n" + temp);
    if (session.doc.DocumentChanged && session.settings.AutoSave == 2)
        session.ui.Message("You should turn off timed AutoSave until the problem is solved.");
    return true;
}

} // namespace tessary
