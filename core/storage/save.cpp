#include "core/storage/save.h"

#include "core/base/faults.h"

#include "core/storage/output.h"
#include "core/storage/safe_write.h"
#include "core/storage/write_document.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// A symbolic link is saved through: the file it names is the one replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

void ReportWriteError(Session& session, int err) {
    session.ui.Message("Save failed. The system says:\r\n\"" + ErrnoText(err) + "\"");
}

const char* ExtensionOf(OutputKind kind) {
    switch (kind) {
    case OutputKind::Tyx:
        return ".tyx";
    case OutputKind::Rtf:
        return ".rtf";
    default:
        return ".txt";
    }
}

// Creates a new, empty file in `folder` named after the tick count, so that no file
// written by someone else in the meantime can be taken over. Returns 0 or errno.
int ReserveTempName(Session& session, const std::string& folder, OutputKind kind,
                    std::string& temp) {
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // The counter moves on every millisecond; a name taken now is free a moment later.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "%x%s", session.Ticks(), ExtensionOf(kind));
        temp = prefix + name;
        if (int e = FileFault("create", temp)) return e;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

} // namespace

bool SaveSideFiles(Session& session, const std::string& documentPath) {
    if (documentPath.empty()) return true;
    bool ok = true;
    auto save = [&](const StringList& list, const char* extension) {
        if (list.empty()) return;
        FileError e = SafeWriteFile(SideFilePath(documentPath, extension), JoinLines(list));
        if (!e.ok()) {
            ReportWriteError(session, e.code);
            ok = false;
        }
    };
    save(session.doc.BoilerplateList, ".boilerplate");
    save(session.doc.KeywordList, ".keywords");
    return ok;
}

ReplaceResult WriteDocumentReplacing(Session& session, const std::string& path, bool outbox,
                                     int classNumber) {
    TessaryDocument& doc = session.doc;
    const OutputKind kind = OutputKindOf(path);
    const bool whole = !outbox && !(classNumber >= 1 && classNumber <= 4);
    ReplaceResult result;
    if (kind == OutputKind::Exploded) {
        if (WriteDocument(session, path, outbox, classNumber))
            result.outcome = ReplaceOutcome::Replaced;
        return result;
    }

    const bool changedBefore = doc.DocumentChanged;
    const std::string target = ResolveTarget(path);
    if (int err = ReserveTempName(session, ParentFolder(target), kind, result.temp)) {
        session.SaveFailed = SaveOutcome::Failed;
        ReportWriteError(session, err);
        result.temp.clear();
        return result;
    }
    const std::string& temp = result.temp;
    // The new file is on the disk before it takes the old one's name.
    const bool ok = WriteDocument(session, temp, outbox, classNumber, /*flushToDisk=*/true);
    if (!ok) {
        // A partial file is of no use to anyone, and on a full disk it holds the space
        // that the next attempt needs.
        ::unlink(temp.c_str());
        doc.DocumentChanged = changedBefore;
        return result;
    }

    result.outcome = ReplaceOutcome::Replaced;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (FileFault("access", target) != 0 || ::access(target.c_str(), W_OK) != 0) {
            result.outcome = ReplaceOutcome::ReadOnly;
        } else if (S_ISREG(old.st_mode)) {
            // The new file keeps the old one's owner (where allowed) and permissions.
            if (::chown(temp.c_str(), old.st_uid, old.st_gid) != 0) {
                // Only the owner's own files can be given away; keep ours.
            }
            ::chmod(temp.c_str(), old.st_mode & 07777);
        }
    }
    if (result.outcome == ReplaceOutcome::Replaced) {
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            SyncFolder(ParentFolder(target));
            return result;
        }
        // A folder that refuses the change makes the target read-only; anything else
        // (a folder in the way, a busy file) keeps it locked.
        const int err = errno;
        result.outcome = err == EACCES || err == EPERM || err == EROFS ? ReplaceOutcome::ReadOnly
                                                                       : ReplaceOutcome::Locked;
    }

    // The document is safe in the new file, but it is not where the user expects it.
    doc.DocumentChanged = changedBefore || whole;
    if (result.outcome == ReplaceOutcome::ReadOnly)
        session.ui.Message("Could not replace\r\n" + path + "\r\nFile has been saved as\r\n" +
                           temp);
    else
        session.ui.Message(path + "\r\nis locked.  File has been saved as\r\n" + temp);
    return result;
}

bool SaveDocumentSafely(Session& session, const std::string& path) {
    session.view.AutosaveTimerEnabled = false;
    const ReplaceResult result = WriteDocumentReplacing(session, path, false, -1);
    if (!result.written()) return false;
    if (result.replaced()) {
        SaveSideFiles(session, session.doc.TYFileName);
        return true;
    }
    if (session.doc.DocumentChanged && session.settings.AutoSave == 2)
        session.ui.Message("You should turn off timed AutoSave until the problem is solved.");
    return true;
}

} // namespace tessary
