#include "core/storage/exploded.h"

#include "core/base/ascii.h"
#include "core/base/files.h"

#include "core/editor/notebinding.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/storage/output.h"
#include "core/storage/tyx.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace {

// ---- file operations ---------------------------------------------------------

// The errno a test wants this operation to fail with, or 0. `path` is built only when a
// hook is set.
template <typename PathFn> int Fault(std::string_view operation, PathFn&& path) {
    return FileFault(operation, std::forward<PathFn>(path));
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string p = folder;
    p.push_back('/');
    p.append(name);
    return p;
}

std::string Hex(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", value);
    return buf;
}

int CloseKeepingError(int fd, int err) {
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// Writes `bytes` as the whole content of `name` in folder `dirfd`; 0 or errno.
int WriteFileAt(int dirfd, const char* name, std::string_view bytes) {
    int fd = ::openat(dirfd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int err = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return CloseKeepingError(fd, err);
}

// Renames without replacing anything that exists at `to`; 0 or errno (EEXIST when
// something is there).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (int e = Fault("rename", [&] { return from; })) return e;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: look first.
    if (LinkExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b; // names differing only in letter case keep a fixed order
}

enum class Want { Folders, Files };

// The names in folder `dirfd` (never "." or "..") that are folders or regular files,
// sorted without regard to case. `followLinks`: a symbolic link counts as what it
// names. 0 or errno.
int ListFolder(int dirfd, Want want, bool followLinks, std::vector<std::string>& names) {
    names.clear();
    int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        int err = errno;
        ::close(fd);
        return err;
    }
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            err = errno;
            break;
        }
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || (type == DT_LNK && followLinks)) {
            struct stat st;
            if (::fstatat(fd, name, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if ((want == Want::Folders && type == DT_DIR) || (want == Want::Files && type == DT_REG))
            names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return err;
}

int OpenFolderAt(int dirfd, const char* name, bool followLinks) {
    return ::openat(dirfd, name,
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
}

bool IsCellFileName(std::string_view name) {
    return EndsWithIgnoringAsciiCase(name, ".txt") || EndsWithIgnoringAsciiCase(name, ".rtf");
}

// A cell file as the writer names it.
bool IsWrittenCellFile(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view ext = name.substr(name.size() - 4);
    return (ext == ".txt" || ext == ".rtf") && IsEntryName(name.substr(0, name.size() - 4));
}

// The option file that belongs to a cell file: its last four characters become ".opt".
std::string OptionFileName(std::string_view cellFile) {
    std::string s(cellFile.substr(0, cellFile.size() - 4));
    s.append(".opt");
    return s;
}

// Removes the cell files the writer makes, with their option files, and then the
// category folders, from folder `path`; then the folder itself. Anything else stays, and
// so does every folder that still holds something. Symbolic links are not followed.
// True when `path` is gone.
bool RemoveSavedFolder(Session& session, const std::string& path, bool progress) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        std::vector<std::string> folders, files;
        ListFolder(fd, Want::Folders, false, folders);
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (!IsEntryName(folders[i])) continue;
            int sub = OpenFolderAt(fd, folders[i].c_str(), false);
            if (sub < 0) continue;
            ListFolder(sub, Want::Files, false, files);
            // Option files are looked up in the listing rather than on the disk.
            std::vector<std::string> sorted = files;
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t j = 0; j < files.size(); ++j) {
                const std::string& name = files[j];
                if (!IsWrittenCellFile(name)) continue;
                if (progress)
                    session.Status("Removing file " + std::to_string(j) + " in folder " +
                                   std::to_string(i));
                auto full = [&] { return Join(Join(path, folders[i]), name); };
                if (Fault("unlink", full) == 0) ::unlinkat(sub, name.c_str(), 0);
                const std::string opt = OptionFileName(name);
                if (!std::binary_search(sorted.begin(), sorted.end(), opt)) continue;
                auto fullOpt = [&] { return Join(Join(path, folders[i]), opt); };
                if (Fault("unlink", fullOpt) == 0) ::unlinkat(sub, opt.c_str(), 0);
            }
            ::close(sub);
            if (Fault("rmdir", [&] { return Join(path, folders[i]); }) == 0)
                ::unlinkat(fd, folders[i].c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }
    if (Fault("rmdir", [&] { return path; }) != 0) return false;
    return ::rmdir(path.c_str()) == 0;
}

// Line breaks of a plain-text file in the document's form: CR LF. Files edited with
// other tools may end lines with LF alone (or CR alone).
void NormaliseLineBreaks(std::string& text) {
    bool clean = true;
    for (std::size_t i = 0; i < text.size() && clean; ++i) {
        if (text[i] == '\r')
            clean = i + 1 < text.size() && text[i + 1] == '\n' && (++i, true);
        else if (text[i] == '\n')
            clean = false;
    }
    if (clean) return;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r') {
            out.append("\r\n");
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (ch == '\n') {
            out.append("\r\n");
        } else {
            out.push_back(ch);
        }
    }
    text.swap(out);
}

// An option line is one line.
std::string WithoutLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != '\r' && ch != '\n') out.push_back(ch);
    return out;
}

// ---- entry names -------------------------------------------------------------

bool AllowedInName(unsigned char ch) {
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return true;
    switch (ch) {
    case ' ':
    case '!':
    case '#':
    case '$':
    case '&':
    case '(':
    case ')':
    case '+':
    case '-':
    case '=':
    case '@':
    case '[':
    case ']':
    case '^':
    case '_':
    case '`':
    case '{':
    case '}':
    case '~':
        return true;
    default:
        return false;
    }
}

// Builds the name part from text given in one or more pieces, stopping as soon as the
// result can no longer change.
class NamePartBuilder {
public:
    // True once the name part is settled.
    bool Feed(std::string_view text) {
        for (char raw : text) {
            unsigned char ch = static_cast<unsigned char>(raw);
            if (ch == '\r' || ch == '\n') ch = ' ';
            if (!AllowedInName(ch)) continue;
            if (ch == ' ' && kept_.empty()) continue; // leading blanks
            kept_.push_back(static_cast<char>(ch));
            // Something after the first 42 characters: trimming the end cannot reach them.
            if (ch != ' ' && kept_.size() > kEntryNameTextLength) return settled_ = true;
        }
        return false;
    }
    bool settled() const { return settled_; }
    std::string Take() {
        if (!settled_)
            while (!kept_.empty() && kept_.back() == ' ')
                kept_.pop_back();
        if (kept_.size() > kEntryNameTextLength) kept_.resize(kEntryNameTextLength);
        std::replace(kept_.begin(), kept_.end(), ' ', '_');
        if (kept_.empty()) kept_ = "untitled";
        return std::move(kept_);
    }

private:
    std::string kept_;
    bool settled_ = false;
};

std::string NumberPrefix(int number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06d0_", std::max(number, 0));
    return buf;
}

// A linked note's loaded text, else the note (without copying it).
std::string_view ContentOf(const TessaryDocument& doc, int c, int r) {
    std::string_view text = doc.NoteText(c, r);
    if (r > 0) {
        const std::size_t mark = text.find('\x01');
        const auto& lines = doc.OptionLines[c];
        if (mark != std::string_view::npos && static_cast<std::size_t>(r) < lines.size() &&
            lines[r].find(tags::Linked) != std::string::npos)
            return text.substr(mark + 1);
    }
    return text;
}

} // namespace

std::string EntryNamePart(std::string_view plainText) {
    NamePartBuilder b;
    b.Feed(plainText);
    return b.Take();
}

std::string EntryName(std::string_view plainText, int number) {
    return NumberPrefix(number) + EntryNamePart(plainText);
}

std::string CellEntryName(const TessaryDocument& doc, int c, int r, int number) {
    const std::string_view content = ContentOf(doc, c, r);
    NamePartBuilder b;
    if (!IsRtf(content)) {
        b.Feed(content);
    } else {
        // The name needs only the start of the text: convert a little first.
        constexpr std::size_t kFirstPiece = 512;
        const std::string start = MakePlain(content, kFirstPiece);
        if (!b.Feed(start) && start.size() >= kFirstPiece) {
            b = NamePartBuilder();
            b.Feed(MakePlain(content));
        }
    }
    return NumberPrefix(number) + b.Take();
}

bool IsEntryName(std::string_view name) {
    if (name.size() < 9 || name.size() > 8 + kEntryNameTextLength) return false;
    for (int i = 0; i < 6; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    if (name[6] != '0' || name[7] != '_') return false;
    for (std::size_t i = 8; i < name.size(); ++i) {
        const auto ch = static_cast<unsigned char>(name[i]);
        if (ch == ' ' || !AllowedInName(ch)) return false;
    }
    return true;
}

std::string ExplodedFolderOf(const std::string& indexPath) {
    const std::size_t slash = indexPath.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = indexPath.rfind('.');
    if (dot == std::string::npos || dot < start) return {};
    const std::string_view stem = std::string_view(indexPath).substr(start, dot - start);
    if (stem.empty() || stem == "." || stem == "..") return {};
    return indexPath.substr(0, dot);
}

void SetExplodedFaultHook(ExplodedFaultHook hook) {
    SetFileFaultHook(std::move(hook));
}

// ---- reading -------------------------------------------------------------------

namespace {

// The category number at the start of a folder name the writer made, or -1.
int SavedCategoryNumber(std::string_view name) {
    if (!IsEntryName(name)) return -1;
    int n = 0;
    for (int i = 0; i < 6; ++i)
        n = n * 10 + (name[i] - '0');
    return n;
}

int ReadExploded(Session& session, const std::string& path, int first, int& last) {
    TessaryDocument& doc = session.doc;
    const std::string folder = ExplodedFolderOf(path);
    if (folder.empty()) return kReadFailed;

    std::string index;
    if (ReadWholeFileAt(AT_FDCWD, path.c_str(), index) != 0) return kReadFailed;
    const std::int32_t version = HeaderValues(index).GetInt("TYVersion");
    if (version >= 202) {
        session.ui.Message("This file is in Jumbleton format " + FormatVersion(version) +
                           ".  I can`t read it.");
        return kReadFailed;
    }
    // The header record: row labels, class names and colours, and the pinned cell.
    ApplyTyxHeader(doc, index);

    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct FolderCloser {
        int fd;
        ~FolderCloser() { ::close(fd); }
    } closer{fd};

    std::vector<std::string> categories;
    if (int err = ListFolder(fd, Want::Folders, true, categories)) return err;
    if (categories.empty()) return ENOENT;
    const int count = static_cast<int>(categories.size());
    const int room = kMaxCategories - first + 1;
    if (count > room) {
        session.ui.Message("There are " + std::to_string(count - room) +
                           " too many folders to read.\r\nI`m giving up.");
        return kReadFailed;
    }

    std::vector<std::string> files, cells;
    std::string content;
    for (int k = 0; k < count; ++k) {
        session.Status("Processing category " + std::to_string(k) + " of " + std::to_string(count) +
                       "...");
        const int sub = OpenFolderAt(fd, categories[k].c_str(), true);
        if (sub < 0) return kReadFailed;
        struct SubCloser {
            int fd;
            ~SubCloser() { ::close(fd); }
        } subCloser{sub};
        if (ListFolder(sub, Want::Files, true, files) != 0) return kReadFailed;
        cells.clear();
        for (const auto& name : files)
            if (IsCellFileName(name)) cells.push_back(name);
        // Row 0 and at most 65535 notes.
        if (cells.size() > static_cast<std::size_t>(kMaxRows) + 1) return kReadFailed;
        // Option files are looked up in the listing rather than on the disk.
        std::sort(files.begin(), files.end());

        const int c = first + k;
        TaggedList& notes = doc.CategoryNotes[c];
        StringList& options = doc.OptionLines[c];
        notes.reserve(cells.size());
        options.reserve(cells.size());
        std::string optionLine;
        for (const auto& name : cells) {
            if (ReadWholeFileAt(sub, name.c_str(), content) != 0) return kReadFailed;
            optionLine.clear();
            const std::string opt = OptionFileName(name);
            if (std::binary_search(files.begin(), files.end(), opt)) {
                if (ReadWholeFileAt(sub, opt.c_str(), optionLine) != 0) return kReadFailed;
                optionLine = WithoutLineBreaks(optionLine);
            }
            // A linked note is stored as its path: whatever follows a code 1 is not the
            // linked file's text and must never be written to that file.
            if (!notes.empty() && optionLine.find(tags::Linked) != std::string::npos) {
                const std::size_t mark = content.find('\x01');
                if (mark != std::string::npos) content.resize(mark);
            }
            // Plain text has CR LF line breaks, whichever file it came from.
            if (!IsRtf(content)) NormaliseLineBreaks(content);
            notes.push_back({std::move(content), 0});
            options.push_back(std::move(optionLine));
            content = std::string();
            optionLine = std::string();
        }
        last = c;
    }

    // The pinned cell names a category by its number when it was saved; categories are
    // numbered afresh in folder order, so follow the folder that carries that number.
    if (doc.ThumbtackCol >= 1) {
        for (int k = 0; k < count; ++k) {
            if (SavedCategoryNumber(categories[k]) == doc.ThumbtackCol) {
                doc.ThumbtackCol = first + k;
                break;
            }
        }
    }
    return 0;
}

} // namespace

ReadStatus ReadExplodedFolder(Session& session, const std::string& path, int first,
                              const ExplodedReadOptions& options) {
    TessaryDocument& doc = session.doc;
    first = std::clamp(first, 1, kMaxCategories + 1);
    const bool opening = first == 1;
    ClearCategoriesFrom(doc, first);
    if (opening) doc.RowLabels.clear();
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });

    session.Status("Reading...");
    session.SetBusy(true);
    int last = first - 1;
    int status = ReadExploded(session, path, first, last);
    if (status != 0) {
        ClearCategoriesFrom(doc, first);
        if (opening) {
            doc.RowLabels.clear();
            session.view.GridColCount = 99;
            session.view.GridRowCount = 99;
        }
    } else {
        session.Status("Finishing...");
        const int cols = session.view.GridColCount, rows = session.view.GridRowCount;
        // The grid reaches every category read before anything visits "all categories".
        SizeGridAfterRead(session, last);
        if (!opening) {
            session.view.GridColCount = std::max(cols, session.view.GridColCount);
            session.view.GridRowCount = std::max(rows, session.view.GridRowCount);
        }
    }
    session.SetBusy(false);
    if (status == 0 && options.sideFiles) options.sideFiles->LoadSideFiles(path);
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return static_cast<ReadStatus>(status);
}

// ---- writing -------------------------------------------------------------------

ExplodedWriter::ExplodedWriter(Session& session, std::string indexPath)
    : session_(session), index_(std::move(indexPath)), folder_(ExplodedFolderOf(index_)) {
    // A name beside the index that nothing else uses.
    std::uint32_t tick = session_.Ticks();
    do {
        indexTemp_ = index_ + "-new-" + Hex(tick++);
    } while (LinkExists(indexTemp_));
}

ExplodedWriter::~ExplodedWriter() {
    CloseCategory();
    if (folderFd_ >= 0) ::close(folderFd_);
    if (!finished_) ::unlink(indexTemp_.c_str());
}

void ExplodedWriter::WriteFailed(int err) {
    session_.ui.Message("Save failed. The system says:\r\n\"" + ErrnoText(err) + "\"");
    session_.SaveFailed = SaveOutcome::Failed;
}

void ExplodedWriter::PrepareFolder() {
    if (folder_.empty()) {
        session_.ui.Message("I can`t make a folder for\r\n" + index_ +
                            "\r\nbecause its name has nothing before the extension.");
        session_.SaveFailed = SaveOutcome::Failed;
        return;
    }
    // Nothing is moved for a save that has already failed.
    if (Failed()) return;

    if (LinkExists(folder_)) {
        enum { Renamed, TooLong, Exhausted } outcome = Exhausted;
        std::string suffix;
        for (int attempts = 0; attempts < 65535;) {
            suffix = "-old-" + Hex(session_.Ticks());
            const std::string aside = folder_ + suffix;
            if (aside.size() > PATH_MAX) {
                outcome = TooLong;
                break;
            }
            const int err = RenameNoReplace(folder_, aside);
            if (err == 0) {
                old_ = aside;
                outcome = Renamed;
                break;
            }
            if (err == ENAMETOOLONG) {
                outcome = TooLong;
                break;
            }
            ++attempts;
            // Only a name already taken is worth another try.
            if (err != EEXIST && err != ENOTEMPTY) break;
        }
        if (outcome != Renamed) {
            std::string text = "I`m trying to rename \r\n" + folder_ + "\r\n" + " to " + "\r\n" +
                               folder_ + suffix + "\r\n";
            text += outcome == TooLong
                        ? "but the path is too long.  You`ll need to rename or delete the folder."
                        : "and it`s not working out.  I don`t know why.";
            session_.ui.Message(text);
            session_.SaveFailed = SaveOutcome::Failed;
            return;
        }
    }

    int err = Fault("mkdir", [&] { return folder_; });
    if (err == 0 && ::mkdir(folder_.c_str(), 0777) != 0) err = errno;
    if (err != 0 && err != EEXIST) {
        session_.Status(ErrnoText(err));
        session_.SaveFailed = SaveOutcome::Failed;
        return;
    }
    created_ = err == 0;
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        session_.Status(ErrnoText(errno));
        session_.SaveFailed = SaveOutcome::Failed;
    }
}

void ExplodedWriter::CloseCategory() {
    if (categoryFd_ >= 0) ::close(categoryFd_);
    categoryFd_ = -1;
    category_ = 0;
}

bool ExplodedWriter::OpenCategory(int c) {
    CloseCategory();
    const std::string name = CellEntryName(session_.doc, c, 0, c);
    int err = Fault("mkdir", [&] { return Join(folder_, name); });
    if (err == 0 && ::mkdirat(folderFd_, name.c_str(), 0777) != 0) err = errno;
    if (err != 0 && err != EEXIST) {
        session_.Status(ErrnoText(err));
        session_.SaveFailed = SaveOutcome::Failed;
        return false;
    }
    categoryFresh_ = err == 0;
    categoryFd_ = OpenFolderAt(folderFd_, name.c_str(), false);
    if (categoryFd_ < 0) {
        // Something other than a folder of ours has that name.
        session_.Status(ErrnoText(errno));
        session_.SaveFailed = SaveOutcome::Failed;
        return false;
    }
    category_ = c;
    return true;
}

void ExplodedWriter::CreateCategoryFolder(int c) {
    if (Failed() || folderFd_ < 0) return;
    OpenCategory(c);
}

void ExplodedWriter::WriteCell(int c, int r, std::vector<std::string>& linkProblems) {
    TessaryDocument& doc = session_.doc;
    if (Failed() || folderFd_ < 0 || c < 1 || c > kMaxCategories || r < 0 ||
        static_cast<std::size_t>(r) >= doc.CategoryNotes[c].size())
        return;
    if (category_ != c && !OpenCategory(c)) return;

    // The file is named after the note's text: a linked note not loaded yet is read first.
    if (r > 0 && IsLinked(doc, c, r) &&
        doc.CategoryNotes[c][r].text.find('\x01') == std::string::npos)
        GetNoteText(session_, c, r);
    const std::string base = CellEntryName(doc, c, r, r);
    const std::string& stored = doc.CategoryNotes[c][r].text;
    std::string_view text = stored;
    std::string linkedPath;
    if (r > 0 && IsLinked(doc, c, r)) {
        // Only the path is kept; edits not yet in the linked file go there first, or the
        // saved document would lose them.
        const std::size_t mark = stored.find('\x01');
        linkedPath = stored.substr(0, mark);
        if (IsLinkedUnsaved(doc, c, r)) {
            int err = 0;
            // Only a note whose file was loaded has text to write back.
            const bool written =
                mark == std::string::npos ||
                WriteTextLinesFile(linkedPath,
                                   LinkedFileText(std::string_view(stored).substr(mark + 1)), err);
            if (!written) {
                linkProblems.push_back(doc.Name(c) + ":" + std::to_string(r) + "\r\n\"" +
                                       linkedPath + "\"\r\n\t" + ErrnoText(err));
            } else {
                while (IsLinkedUnsaved(doc, c, r))
                    ClearLinkedUnsaved(doc, c, r);
            }
        }
        text = linkedPath;
    }

    auto fullPath = [&](const std::string& name) {
        return [&, name] { return Join(Join(folder_, CellEntryName(doc, c, 0, c)), name); };
    };
    const std::string file = base + (IsRtf(text) ? ".rtf" : ".txt");
    int err = Fault("write", fullPath(file));
    if (err == 0) err = WriteFileAt(categoryFd_, file.c_str(), text);
    if (err != 0) {
        WriteFailed(err);
        return;
    }

    const std::string opt = base + ".opt";
    if (!categoryFresh_) {
        // A folder this save did not make may hold an option file from before.
        err = Fault("unlink", fullPath(opt));
        if (err == 0 && ::unlinkat(categoryFd_, opt.c_str(), 0) != 0 && errno != ENOENT)
            err = errno;
        if (err != 0) {
            WriteFailed(err);
            return;
        }
    }
    const std::string options = WithoutLineBreaks(OptionLine(doc, c, r));
    if (!options.empty()) {
        err = Fault("write", fullPath(opt));
        if (err == 0) err = WriteFileAt(categoryFd_, opt.c_str(), options);
        if (err != 0) WriteFailed(err);
    }
}

bool ExplodedWriter::Finish(bool indexComplete) {
    CloseCategory();
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    finished_ = true;

    if (!Failed()) {
        int err = Fault("rename", [&] { return indexTemp_; });
        if (err == 0 && ::rename(indexTemp_.c_str(), index_.c_str()) != 0) err = errno;
        if (err != 0) WriteFailed(err);
    }

    if (Failed()) {
        const bool remove =
            session_.ui.Confirm("Remove partially-saved?", Buttons::YesNo) == Answer::Yes;
        bool restore = !old_.empty() && !created_;
        if (remove && created_) {
            if (RemoveSavedFolder(session_, folder_, true))
                restore = !old_.empty();
            else
                session_.ui.Message("Couldn`t delete new folder\r\n" + folder_);
        }
        if (restore) {
            // The previous folder goes back under its own name; without a new folder
            // there is nothing a partial save could have kept.
            if (RenameNoReplace(old_, folder_) == 0)
                old_.clear();
            else
                session_.ui.Message("Couldn`t rename\r\n" + old_ + "\r\nback to\r\n" + folder_);
        }
        // A kept partial folder gets the index that describes it.
        if (!remove && created_ && indexComplete &&
            ::rename(indexTemp_.c_str(), index_.c_str()) == 0)
            return false;
        ::unlink(indexTemp_.c_str());
        return false;
    }

    if (!old_.empty()) {
        if (!RemoveSavedFolder(session_, old_, false))
            session_.ui.Message("Couldn`t delete backup folder\r\n" + old_);
    }
    return true;
}

} // namespace tessary
