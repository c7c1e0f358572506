// The exploded document: an index file (".tye") holding the header record of the
// single-file format, beside a folder tree with one file per note, so that notes can be
// read and edited with ordinary tools.
//
// For an index file /d/x.tye the document folder is /d/x. It holds one folder per
// category, named after the category; each holds one file per row, row 0 (the
// category's name) included: "<entry name>.txt" for plain text, "<entry name>.rtf" for
// rich text, and "<entry name>.opt" with the row's option line when that is not empty.
// Entry names start with the number of the category or row, zero-padded, so sorting the
// names gives the order of the document.
//
// File contents are the document's own Windows-1252 bytes; entry names hold only
// ASCII characters, so a name never escapes its folder.
#pragma once

#include "core/base/faults.h"
#include "core/model/outcomes.h"
#include "core/model/session.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The most characters of a note's text that make up the name part of an entry name.
constexpr std::size_t kEntryNameTextLength = 42;

// The name part: line breaks become blanks, characters not allowed in names are
// dropped, blanks are trimmed and the inner ones become "_", at most 42 characters are
// kept, and "untitled" stands for nothing.
std::string EntryNamePart(std::string_view plainText);
// The entry name of a cell: `number` zero-padded to six digits, "0_", the name part.
// Category 5 "My notes" gives "0000050_My_notes".
std::string EntryName(std::string_view plainText, int number);
// The entry name of cell (c, r) from its plain text: numbered by the category for the
// category's folder, by the row for a cell file (so the name file is "0000000_...").
std::string CellEntryName(const TessaryDocument& doc, int c, int r, int number);

// Whether `name` has the form of an entry name the writer makes (no extension).
bool IsEntryName(std::string_view name);

// The document folder of an index path: the path without its extension. Empty when
// that would not name a folder of its own (no file name before the extension, or
// "." or "..").
std::string ExplodedFolderOf(const std::string& indexPath);

// Runs with the index path after a successful read (loading the side files and
// bringing the windows up to date).
class SideFileLoader {
public:
    virtual ~SideFileLoader() = default;
    virtual void LoadSideFiles(const std::string& indexPath) = 0;
};

struct ExplodedReadOptions {
    SideFileLoader* sideFiles = nullptr; // none: only the notes are read
};

// Reads the exploded document whose index file is `path` into categories first.. (1
// opens: the document is emptied first). Returns 0 on success, kReadFailed for a
// failure the reader detects, or the errno of listing the document folder when it
// cannot be listed or holds no category folders (ENOENT for an empty one).
ReadStatus ReadExplodedFolder(Session& session, const std::string& path, int first,
                              const ExplodedReadOptions& options = {});

// The writer's side of an exploded save. WriteDocument drives it:
//   ExplodedWriter w(session, target);
//   open the index at w.IndexTempPath(); w.PrepareFolder(); write the header;
//   per category: w.CreateCategoryFolder(c), then w.WriteCell(c, r) for its rows;
//   close the index; w.Finish(indexComplete).
// Every step does nothing once session.SaveFailed is set, and reports its own failures.
//
// An existing document folder is moved aside (to "<folder>-old-<hex ticks>") before the
// new one is made, and removed only after the new one is complete. The index file is
// written under a temporary name and replaces the old one only when the save succeeds
// (or when the user keeps a partial save), so a failed save whose partial result is
// removed leaves the old document exactly as it was.
class ExplodedWriter {
public:
    ExplodedWriter(Session& session, std::string indexPath);
    ~ExplodedWriter();
    ExplodedWriter(const ExplodedWriter&) = delete;
    ExplodedWriter& operator=(const ExplodedWriter&) = delete;

    // Where the index file is written while the save is in progress.
    const std::string& IndexTempPath() const { return indexTemp_; }
    const std::string& Folder() const { return folder_; }
    // The name the previous folder was moved to; empty when there was none.
    const std::string& OldFolder() const { return old_; }

    // Moves an existing document folder aside and creates a new, empty one.
    void PrepareFolder();
    // Creates the folder of category c.
    void CreateCategoryFolder(int c);
    // Writes cell (c, r) and its option line into the folder of category c. Linked notes
    // are written as their path; unsaved linked text goes to its file first, and a
    // failure there is added to `linkProblems`.
    void WriteCell(int c, int r, std::vector<std::string>& linkProblems);
    // After all cells: on success puts the index in place and removes the previous
    // folder; on failure asks whether to remove the partial save and, if so, puts the
    // previous folder back. `indexComplete`: the index file was written in full.
    // True when the save succeeded.
    bool Finish(bool indexComplete);

private:
    bool OpenCategory(int c);
    void CloseCategory();
    bool Failed() const { return session_.SaveFailed != SaveOutcome::Ok; }
    void WriteFailed(int err);

    Session& session_;
    std::string index_;
    std::string folder_;
    std::string indexTemp_;
    std::string old_;
    bool created_ = false; // the new folder was made by this save
    int folderFd_ = -1;
    int categoryFd_ = -1;
    int category_ = 0;
    bool categoryFresh_ = false; // its folder was made by this save: no old files in it
    bool finished_ = false;
};

// For tests: the file fault seam (core/base/faults.h) as the exploded writer's tests
// set it; its operations are "rename", "mkdir", "write", "unlink" and "rmdir" with the
// full path.
using ExplodedFaultHook = FileFaultHook;
void SetExplodedFaultHook(ExplodedFaultHook hook);

} // namespace tessary
