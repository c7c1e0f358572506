// The single-file document format: a header record of key=value lines, then one record
// per category name and per note, each ending with the marker "~end~".
#pragma once

#include "core/model/outcomes.h"
#include "core/model/session.h"
#include "core/storage/output.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

constexpr int kTyxVersion = 201;

struct NoteRecord {
    std::int32_t n1 = 0;
    std::int32_t n2 = 0;
    std::string options; // rest of the first line, leading spaces removed
    std::string text;
};

// Reads records from bytes held in memory.
class RecordReader {
public:
    explicit RecordReader(std::string_view data, std::size_t from = 0) : data_(data), pos_(from) {}
    // 0, or kReadFailed when the data ended before the record was complete or its
    // first line does not begin with two integers.
    int Read(NoteRecord& record);
    // True when nothing but blanks and line breaks remains.
    bool AtEnd();
    std::size_t position() const { return pos_; }

private:
    bool ReadInt(std::int32_t& value);
    std::string_view ReadLine();

    std::string_view data_;
    std::size_t pos_ = 0;
};

// The header record's lines, looked up by key (letter case ignored, first match wins).
class HeaderValues {
public:
    explicit HeaderValues(std::string_view text);
    bool Has(std::string_view key) const;
    std::string Get(std::string_view key) const;     // empty when missing
    std::int32_t GetInt(std::string_view key) const; // 0 when missing
private:
    std::vector<std::pair<std::string, std::string>> entries_; // sorted by lower-cased key
};

// Applies a header record to the document: thumbtack, row labels (appended), class
// names and colours. Returns CatCount and TYVersion.
struct HeaderInfo {
    std::int32_t catCount = 0;
    std::int32_t version = 0;
};
HeaderInfo ApplyTyxHeader(TessaryDocument& doc, std::string_view headerText);

// A large file is read in two halves on two cores; the result is the same as reading
// it front to back.
constexpr std::size_t kNoParallel = static_cast<std::size_t>(-1);
struct ReadOptions {
    std::size_t threshold = 8u << 20; // bytes from which the halves are read in parallel
};

// "open" with first = 1 (the document is emptied first), "append" with first > 1.
// Returns 0 or kReadFailed; messages go to the session's UiPort.
ReadStatus ReadTyxFile(Session& session, const std::string& path, int first,
                       const ReadOptions& options = {});
ReadStatus ReadTyxBytes(Session& session, std::string_view data, int first,
                        const ReadOptions& options = {});

// Header and records as the writer emits them.
std::string TyxHeaderText(const TessaryDocument& doc, int categoryCount);
void WriteTyxHeader(OutputFile& out, const TessaryDocument& doc, int categoryCount);

// Writes the record of cell (c, r). Linked notes are written as their path; unsaved
// linked text goes to its file first, and a failure there is added to `linkProblems`.
void WriteTyxRecord(OutputFile& out, Session& session, int c, int r,
                    std::vector<std::string>& linkProblems);

// Removes what a record cannot hold from a text: the marker (repeatedly, since
// removing one can join the pieces of another) and Ctrl-Z. True when it changed.
bool CleanRecordText(std::string& text);
// Whether a text is written as an empty record.
bool RecordTextEmpty(std::string_view text);

// Formats a version number as the message shows it: 202 gives "2.02".
std::string FormatVersion(std::int32_t version);

} // namespace tessary
