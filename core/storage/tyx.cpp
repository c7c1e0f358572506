#include "core/storage/tyx.h"

#include "core/base/ascii.h"
#include "core/base/faults.h"
#include "core/base/files.h"
#include "core/model/history.h"

#include "core/editor/notebinding.h"
#include "core/model/operations.h"
#include "core/model/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessary {

namespace {

constexpr std::string_view kMarker = "~end~";

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool ContainsMarker(std::string_view line) {
    const char* p = line.data();
    const char* end = p + line.size();
    while (end - p >= 5) {
        p = static_cast<const char*>(std::memchr(p, '~', static_cast<size_t>(end - p) - 4));
        if (!p) return false;
        if (std::memcmp(p, kMarker.data(), 5) == 0) return true;
        ++p;
    }
    return false;
}

size_t TrimmedLength(std::string_view line) {
    size_t n = line.size();
    while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= ' ')
        --n;
    return n;
}

// A text line that is not the last of its record: trailing blanks and control
// characters go, and a lone CR inside becomes CR LF. The piece before such a CR is a
// line of its own and is trimmed the same way, so that text read once reads back the
// same after it is written.
void AppendInnerLine(std::string& text, std::string_view line) {
    line = line.substr(0, TrimmedLength(line));
    size_t from = 0;
    for (size_t cr; (cr = line.find('\r', from)) != std::string_view::npos; from = cr + 1) {
        std::string_view piece = line.substr(from, cr - from);
        text.append(piece.substr(0, TrimmedLength(piece)));
        text.append("\r\n");
    }
    text.append(line.substr(from));
    text.append("\r\n");
}

} // namespace

// ---- records ---------------------------------------------------------------

bool RecordReader::AtEnd() {
    while (pos_ < data_.size() && IsBlank(data_[pos_]))
        ++pos_;
    return pos_ >= data_.size();
}

bool RecordReader::ReadInt(std::int32_t& value) {
    while (pos_ < data_.size() && IsBlank(data_[pos_]))
        ++pos_;
    size_t start = pos_;
    while (pos_ < data_.size() && !IsBlank(data_[pos_]))
        ++pos_;
    std::string_view token = data_.substr(start, pos_ - start);
    if (token.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (token[0] == '-' || token[0] == '+') {
        negative = token[0] == '-';
        i = 1;
    }
    if (i == token.size()) return false;
    std::int64_t v = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        v = v * 10 + (token[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::string_view RecordReader::ReadLine() {
    const char* base = data_.data();
    const void* nl = std::memchr(base + pos_, '\n', data_.size() - pos_);
    size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : data_.size();
    std::string_view line = data_.substr(pos_, end - pos_);
    pos_ = nl ? end + 1 : end;
    if (nl && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

int RecordReader::Read(NoteRecord& record) {
    record.text.clear();
    record.options.clear();
    if (pos_ >= data_.size() || !ReadInt(record.n1)) return kReadFailed;
    if (pos_ >= data_.size() || !ReadInt(record.n2)) return kReadFailed;
    if (pos_ >= data_.size()) return kReadFailed;
    std::string_view rest = ReadLine();
    if (rest.find('\r') == std::string_view::npos) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        record.options.assign(rest);
    } else {
        // An option line is one line: a stray CR in it is dropped.
        for (char ch : rest)
            if (ch != '\r') record.options.push_back(ch);
        record.options.erase(0, record.options.find_first_not_of(' '));
    }
    if (pos_ >= data_.size()) return kReadFailed;

    // The record's text runs up to the first line holding the marker. When every line
    // before it is already in the form the reader produces (CR LF endings, nothing to
    // trim, no lone CR), the bytes are taken in one piece.
    const size_t textStart = pos_;
    int status = 0;
    bool clean = true;
    size_t lineStart = pos_;
    std::string_view line = ReadLine();
    while (!ContainsMarker(line)) {
        if (clean) {
            const bool crlf = line.data() + line.size() < data_.data() + data_.size() &&
                              line.data()[line.size()] == '\r';
            const bool trimmed = line.empty() || static_cast<unsigned char>(line.back()) > ' ';
            if (!crlf || !trimmed || std::memchr(line.data(), '\r', line.size())) {
                clean = false;
                record.text.assign(data_.substr(textStart, lineStart - textStart));
            }
        }
        if (!clean) AppendInnerLine(record.text, line);
        if (pos_ >= data_.size()) {
            lineStart = pos_;
            line = kMarker;
            status = kReadFailed;
            break;
        }
        lineStart = pos_;
        line = ReadLine();
    }
    if (clean && status == 0) {
        // The marker line follows the clean lines directly: one piece of the input.
        record.text.assign(data_.substr(textStart, lineStart - textStart + line.size() - 5));
    } else {
        if (clean) record.text.assign(data_.substr(textStart, lineStart - textStart));
        record.text.append(line.substr(0, line.size() - 5));
    }
    return status;
}

// ---- header ----------------------------------------------------------------

HeaderValues::HeaderValues(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find_first_of("\r\n", pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        entries_.emplace_back(AsciiLower(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    // Stable, so that of two lines with the same key the first stays first.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool HeaderValues::Has(std::string_view key) const {
    std::string k = AsciiLower(key);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    return it != entries_.end() && it->first == k;
}

std::string HeaderValues::Get(std::string_view key) const {
    std::string k = AsciiLower(key);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    return it != entries_.end() && it->first == k ? it->second : std::string();
}

std::int32_t HeaderValues::GetInt(std::string_view key) const {
    return ParseLeadingInt(Get(key));
}

HeaderInfo ApplyTyxHeader(TessaryDocument& doc, std::string_view headerText) {
    HeaderValues values(headerText);
    HeaderInfo info;
    info.catCount = values.GetInt("CatCount");
    info.version = values.GetInt("TYVersion");
    doc.TYVersion = info.version;
    doc.ThumbtackCol = values.GetInt("ThumbtackCol");
    doc.ThumbtackRow = values.GetInt("ThumbtackRow");
    // A label labels a row, and there are at most 65535 rows: a larger count is damage.
    const std::int32_t labels = std::clamp<std::int32_t>(values.GetInt("LabelCount"), 0, kMaxRows);
    for (std::int32_t k = 0; k < labels && doc.RowLabels.size() < kMaxRows; ++k)
        doc.RowLabels.push_back(values.Get("Label" + std::to_string(k)));
    for (int i = 0; i < 4; ++i) {
        std::string name = values.Get("Class" + std::to_string(i + 1));
        if (!name.empty()) doc.ClassNames[i] = name;
    }
    // The colour block is taken whole when the file has it. (Comparing the two Class1
    // values, as older readers did, would also drop a block whose class 1 colours
    // happen to be equal, and every class colour would silently revert.)
    if (values.Get("Class1Background") != values.Get("Class1Text") ||
        values.Has("Class1Background") || values.Has("Class1Text")) {
        for (int i = 0; i < 4; ++i) {
            std::string n = "Class" + std::to_string(i + 1);
            doc.ClassBackground[i] = values.GetInt(n + "Background");
            doc.ClassText[i] = values.GetInt(n + "Text");
        }
        doc.EmptyBackground = values.GetInt("EmptyBackground");
    }
    return info;
}

std::string FormatVersion(std::int32_t version) {
    std::int64_t v = version;
    bool negative = v < 0;
    if (negative) v = -v;
    std::string whole = std::to_string(v / 100);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, ",");
    std::string frac = std::to_string(v % 100);
    if (frac.size() < 2) frac.insert(0, "0");
    return (negative ? "-" : "") + whole + "." + frac;
}

// ---- reading a document ------------------------------------------------------

namespace {

// What an append must put back when it fails.
struct AppendUndo {
    size_t rowLabels = 0;
    HeaderSettings header;
    std::vector<std::pair<int, std::pair<TaggedList, StringList>>> replaced;
};

struct ParsedCategory {
    TaggedList notes;
    StringList options;
};

struct RangeResult {
    std::vector<ParsedCategory> categories;
    int status = 0;
    size_t end = 0;
    bool startedWithCategory = false;
};

// Reads records from `from` until the data ends or the next record would start at or
// after `stopAt`, appending to `out`.
void ParseRange(std::string_view data, size_t from, size_t stopAt, RangeResult& out,
                const std::function<void(size_t, size_t)>& consumed) {
    RecordReader reader(data, from);
    NoteRecord record;
    // Consumed input is reported every few megabytes so that a mapped file can be
    // released as it is read.
    constexpr size_t kReportEvery = 16u << 20;
    size_t reported = from, nextReport = from + kReportEvery;
    const bool fresh = out.categories.empty();
    while (!reader.AtEnd() && reader.position() < stopAt) {
        if (reader.Read(record) != 0) {
            out.status = kReadFailed;
            break;
        }
        if (record.n2 == 1 && record.options.find(tags::Bookmark) == std::string::npos)
            record.options.append(tags::Bookmark);
        if (record.n1 == 1) {
            if (out.categories.size() >= static_cast<size_t>(kMaxCategories)) {
                out.status = kReadFailed;
                break;
            }
            if (fresh && out.categories.empty()) out.startedWithCategory = true;
            out.categories.emplace_back();
        } else if (out.categories.empty()) {
            // A note before the first category: the file is damaged.
            out.status = kReadFailed;
            break;
        }
        ParsedCategory& category = out.categories.back();
        if (category.notes.size() > static_cast<size_t>(kMaxRows)) {
            out.status = kReadFailed;
            break;
        }
        // Only the path of a linked note is stored: anything after the mark that ends it
        // could be written to that path by the next save.
        if (record.options.find(tags::Linked) != std::string::npos) {
            const size_t mark = record.text.find('\x01');
            if (mark != std::string::npos) record.text.resize(mark);
        }
        category.notes.push_back({std::move(record.text), 0});
        category.options.push_back(std::move(record.options));
        record.text = std::string();
        record.options = std::string();
        if (consumed && reader.position() >= nextReport) {
            consumed(reported, reader.position());
            reported = reader.position();
            nextReport = reported + kReportEvery;
        }
    }
    out.end = reader.position();
}

// The start of a line that begins a category record ("1 0") right after a line that
// ends a record, at or after `from`; npos when there is none.
size_t FindSplitCandidate(std::string_view data, size_t from) {
    for (size_t at = data.find("~end~", from); at != std::string_view::npos;
         at = data.find("~end~", at + 1)) {
        size_t nl = data.find('\n', at);
        if (nl == std::string_view::npos) return nl;
        if (data.substr(nl + 1, 4) == "1 0 ") return nl + 1;
        at = nl;
    }
    return std::string_view::npos;
}

int ReadRecords(Session& session, std::string_view data, int first, const ReadOptions& parallel,
                const std::function<void(size_t, size_t)>& consumed, int& lastCategory,
                AppendUndo& undo) {
    TessaryDocument& doc = session.doc;
    RecordReader reader(data);
    NoteRecord record;
    if (reader.Read(record) != 0) return kReadFailed;
    if (record.n1 + static_cast<std::int64_t>(record.n2) != 0) {
        session.ui.Message("This is a Tessary Jumbleton 1.0 file!\r\nI can`t read it.");
        return kReadFailed;
    }
    HeaderInfo header = ApplyTyxHeader(doc, record.text);
    std::int64_t capacity = header.catCount;
    if (first > 1)
        for (int c = 1; c <= kMaxCategories; ++c)
            capacity += doc.InUse(c) ? 1 : 0;
    if (capacity > kMaxCategories) {
        if (first > 1)
            session.ui.Message("You need to remove " + std::to_string(capacity - kMaxCategories) +
                               " categories from the current file\r\nto add this tessary to it.");
        else
            session.ui.Message("This file seems to be damaged.  It claims to have\r\n" +
                               std::to_string(capacity) + " categories when only 1-" +
                               std::to_string(kMaxCategories) + " can be created.");
        return kReadFailed;
    }
    int k = first - 1;
    lastCategory = k;
    if (header.version >= 202) {
        session.ui.Message("This file is in Jumbleton format " + FormatVersion(header.version) +
                           ".  I can`t read it.");
        return kReadFailed;
    }
    if (header.catCount == 0) return 0;

    RangeResult front;
    const size_t bodyStart = reader.position();
    size_t split =
        parallel.threshold != kNoParallel && data.size() - bodyStart >= parallel.threshold
            ? FindSplitCandidate(data, bodyStart + (data.size() - bodyStart) / 2)
            : std::string_view::npos;
    if (split == std::string_view::npos) {
        ParseRange(data, bodyStart, std::string_view::npos, front, consumed);
    } else {
        // The second half is read on another core from a place that looks like the
        // start of a category record. It only counts when the first half ends exactly
        // there; otherwise the first half simply reads on.
        RangeResult back;
        std::thread worker(
            [&] { ParseRange(data, split, std::string_view::npos, back, consumed); });
        ParseRange(data, bodyStart, split, front, consumed);
        worker.join();
        if (front.status == 0 && front.end == split && back.startedWithCategory) {
            front.status = back.status;
            for (auto& category : back.categories)
                front.categories.push_back(std::move(category));
        } else if (front.status == 0 && front.end != split) {
            back.categories.clear();
            ParseRange(data, front.end, std::string_view::npos, front, consumed);
        }
    }
    if (front.status != 0) return kReadFailed;
    for (auto& category : front.categories) {
        // More categories than there is room for: the file is damaged.
        if (k >= kMaxCategories) return kReadFailed;
        ++k;
        lastCategory = k;
        if (first > 1 && doc.InUse(k))
            undo.replaced.push_back(
                {k, {std::move(doc.CategoryNotes[k]), std::move(doc.OptionLines[k])}});
        doc.CategoryNotes[k] = std::move(category.notes);
        doc.OptionLines[k] = std::move(category.options);
    }
    return 0;
}

ReadStatus ReadTyx(Session& session, std::string_view data, bool opened, int first,
                   const ReadOptions& options,
                   const std::function<void(size_t, size_t)>& consumed) {
    TessaryDocument& doc = session.doc;
    if (first < 1) first = 1;
    if (first == 1) {
        ClearCategoriesFrom(doc, 1);
        doc.RowLabels.clear();
    }
    AppendUndo undo;
    undo.rowLabels = doc.RowLabels.size();
    undo.header = HeaderSettingsOf(doc);

    int lastCategory = 0;
    int status = opened && first <= kMaxCategories
                     ? ReadRecords(session, data, first, options, consumed, lastCategory, undo)
                     : kReadFailed;
    const bool empty = status == 0 && lastCategory < first;
    if (status != 0 && first > 1) {
        // A failed append leaves the document as it was.
        for (int c = first; c <= std::min(lastCategory, kMaxCategories); ++c) {
            doc.CategoryNotes[c].clear();
            doc.OptionLines[c].clear();
        }
        for (auto& [c, lists] : undo.replaced) {
            doc.CategoryNotes[c] = std::move(lists.first);
            doc.OptionLines[c] = std::move(lists.second);
        }
        doc.RowLabels.resize(undo.rowLabels);
        SetHeaderSettings(doc, undo.header);
    } else if (first == 1 && (status != 0 || empty)) {
        ClearCategoriesFrom(doc, 1);
        doc.RowLabels.clear();
        session.view.GridColCount = 99;
        session.view.GridRowCount = 99;
    } else if (status == 0 && !empty) {
        const int cols = session.view.GridColCount, rows = session.view.GridRowCount;
        SizeGridAfterRead(session, lastCategory);
        if (first > 1) {
            session.view.GridColCount = std::max(cols, session.view.GridColCount);
            session.view.GridRowCount = std::max(rows, session.view.GridRowCount);
        }
    }
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return static_cast<ReadStatus>(status);
}

} // namespace

ReadStatus ReadTyxBytes(Session& session, std::string_view data, int first,
                        const ReadOptions& options) {
    return ReadTyx(session, data, true, first, options, nullptr);
}

ReadStatus ReadTyxFile(Session& session, const std::string& path, int first,
                       const ReadOptions& options) {
    UniqueFd fd(FileFault("open", path) == 0 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (!fd) return ReadTyx(session, {}, false, first, options, nullptr);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ReadTyx(session, {}, false, first, options, nullptr);
    const size_t size = static_cast<size_t>(st.st_size);
    if (size == 0) return ReadTyx(session, {}, true, first, options, nullptr);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED) {
        // Fall back to reading the whole file.
        std::string bytes(size, '\0');
        size_t got = 0;
        while (got < size) {
            ssize_t n = ::pread(fd.get(), bytes.data() + got, size - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        fd.reset();
        bytes.resize(got);
        return ReadTyx(session, bytes, true, first, options, nullptr);
    }
    fd.reset();
    ::madvise(map, size, MADV_SEQUENTIAL);
    // Pages already parsed are handed back, so a large file never sits in memory twice.
    const long page = ::sysconf(_SC_PAGESIZE);
    auto consumed = [&](size_t from, size_t upTo) {
        const auto pageSize = static_cast<size_t>(page);
        size_t begin = (from + pageSize - 1) / pageSize * pageSize;
        size_t end = upTo / pageSize * pageSize;
        if (end > begin) ::madvise(static_cast<char*>(map) + begin, end - begin, MADV_DONTNEED);
    };
    const ReadStatus status =
        ReadTyx(session, std::string_view(static_cast<const char*>(map), size), true, first,
                options, consumed);
    ::munmap(map, size);
    return status;
}

// ---- writing -----------------------------------------------------------------

// Removes what a record cannot hold: the marker (repeatedly, since removing one can
// join the pieces of another) and Ctrl-Z. True when the text changed.
bool CleanRecordText(std::string& text) {
    if (text.find(kMarker) == std::string::npos && text.find('\x1a') == std::string::npos)
        return false;
    text.erase(std::remove(text.begin(), text.end(), '\x1a'), text.end());
    for (size_t at; (at = text.find(kMarker)) != std::string::npos;)
        text.erase(at, kMarker.size());
    return true;
}

bool RecordTextEmpty(std::string_view text) {
    if (text.empty()) return true;
    std::string copy(text);
    CleanRecordText(copy);
    return copy.empty();
}

namespace {

// A header value is the rest of one inner line of the header record: it cannot hold a
// line break or the marker, and the reader drops its trailing blanks.
std::string HeaderValue(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    CleanRecordText(value);
    value.resize(TrimmedLength(value));
    return value;
}

} // namespace

std::string TyxHeaderText(const TessaryDocument& doc, int categoryCount) {
    std::string h = "0 0\r\n";
    auto line = [&](std::string_view key, const std::string& value) {
        h.append(key).append("=").append(value).append("\r\n");
    };
    line("CatCount", std::to_string(categoryCount));
    line("TYVersion", std::to_string(kTyxVersion));
    line("ThumbtackCol", std::to_string(doc.ThumbtackCol));
    line("ThumbtackRow", std::to_string(doc.ThumbtackRow));
    line("LabelCount", std::to_string(doc.RowLabels.size()));
    for (size_t k = 0; k < doc.RowLabels.size(); ++k)
        line("Label" + std::to_string(k), HeaderValue(doc.RowLabels[k]));
    for (int i = 0; i < 4; ++i)
        line("Class" + std::to_string(i + 1), HeaderValue(doc.ClassNames[i]));
    for (int i = 0; i < 4; ++i) {
        line("Class" + std::to_string(i + 1) + "Background",
             std::to_string(doc.ClassBackground[i]));
        line("Class" + std::to_string(i + 1) + "Text", std::to_string(doc.ClassText[i]));
    }
    line("EmptyBackground", std::to_string(doc.EmptyBackground));
    h.append("~end~\r\n");
    return h;
}

void WriteTyxHeader(OutputFile& out, const TessaryDocument& doc, int categoryCount) {
    out.Write(TyxHeaderText(doc, categoryCount));
}

namespace {

// Writes a record's text in the form the reader gives back: every line break as CR LF
// and, on every line but the last, no trailing blanks or control characters (the reader
// drops them). Writing what was read therefore gives the same bytes again.
void WriteRecordText(OutputFile& out, std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Lines already in the reader's form are passed through as one run of bytes; only a
    // line that must change interrupts the run.
    const char* run = begin;
    const char* from = begin;
    while (from < end) {
        // The next line break: the first LF, or a CR before it.
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
        const char* limit = lf ? lf : end;
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', limit - from));
        const char* brk = cr ? cr : lf;
        if (!brk) break;
        std::string_view line(from, brk - from);
        const bool crlf = *brk == '\r' && brk + 1 < end && brk[1] == '\n';
        const size_t kept = TrimmedLength(line);
        const char* next = brk + (crlf ? 2 : 1);
        if (kept != line.size() || !crlf) {
            out.Write(std::string_view(run, from - run));
            out.Write(line.substr(0, kept));
            out.Write("\r\n");
            run = next;
        }
        from = next;
    }
    out.Write(std::string_view(run, end - run));
}

// Whether a byte of a text can make WriteRecordText or CleanRecordText change it, looked
// at by itself and its neighbours: false when the text cannot be written as it is.
inline bool ByteKeepsText(const unsigned char* p, size_t n, size_t i) {
    switch (p[i]) {
    case '\n':
        // Only as the end of CR LF, which the CR has checked.
        return i > 0 && p[i - 1] == '\r';
    case '\r':
        // CR LF, ending an empty line or one that ends in neither a blank nor a control
        // character.
        return i + 1 < n && p[i + 1] == '\n' && (i == 0 || p[i - 1] == '\n' || p[i - 1] > ' ');
    case '~':
        return n - i < kMarker.size() || std::memcmp(p + i, kMarker.data(), kMarker.size()) != 0;
    case '\x1a':
        return false;
    default:
        return true;
    }
}

// True when the record writer leaves `text` as it is: CleanRecordText finds nothing to
// remove and WriteRecordText nothing to change. One pass, sixteen or eight bytes at a
// time; only line breaks, tildes and Ctrl-Z are looked at one by one.
bool WrittenAsItIs(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        const __m128i tilde = _mm_set1_epi8('~'), ctrlZ = _mm_set1_epi8('\x1a');
        // The bytes at `at` whose value matters, as bits; the last block overlaps the one
        // before it, and `skip` leaves out the bytes already seen.
        auto check = [&](size_t at, unsigned skip) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(b, tilde), _mm_cmpeq_epi8(b, ctrlZ)));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)) >> skip << skip;
            for (; mask != 0; mask &= mask - 1)
                if (!ByteKeepsText(p, n, at + static_cast<size_t>(__builtin_ctz(mask))))
                    return false;
            return true;
        };
        size_t i = 0;
        for (; i + 16 <= n; i += 16)
            if (!check(i, 0)) return false;
        return i == n || check(n - 16, static_cast<unsigned>(i - (n - 16)));
    }
#endif
    // Eight bytes at a time: a word holds one of the four values when the word XORed
    // with that value repeated has a zero byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (!hasZeroByte(x ^ ('\n' * kOnes)) && !hasZeroByte(x ^ ('\r' * kOnes)) &&
            !hasZeroByte(x ^ ('~' * kOnes)) && !hasZeroByte(x ^ (0x1a * kOnes)))
            continue;
        for (size_t k = i; k < i + 8; ++k)
            if (!ByteKeepsText(p, n, k)) return false;
    }
    for (; i < n; ++i)
        if (!ByteKeepsText(p, n, i)) return false;
    return true;
}

} // namespace

void WriteTyxRecord(OutputFile& out, Session& session, int c, int r,
                    std::vector<std::string>& linkProblems) {
    TessaryDocument& doc = session.doc;
    std::string& stored = doc.CategoryNotes[c][r].text;
    std::string linkedPath;
    const std::string* text = &stored;
    if (r > 0 && IsLinked(doc, c, r)) {
        size_t mark = stored.find('\x01');
        linkedPath = stored.substr(0, mark);
        if (IsLinkedUnsaved(doc, c, r)) {
            // Only a note whose file was loaded has content to write back. Edits that did
            // not reach the file keep their mark, so that the next save tries again;
            // written, every mark goes (a line may hold more than one).
            int err = 0;
            if (mark != std::string::npos &&
                !WriteTextLinesFile(
                    linkedPath, LinkedFileText(std::string_view(stored).substr(mark + 1)), err)) {
                linkProblems.push_back(doc.Name(c) + ":" + std::to_string(r) + "\r\n\"" +
                                       linkedPath + "\"\r\n\t" + ErrnoText(err));
            } else {
                while (IsLinkedUnsaved(doc, c, r))
                    ClearLinkedUnsaved(doc, c, r);
            }
        }
        CleanRecordText(linkedPath);
        text = &linkedPath;
    }
    // Most texts are already in the form the reader gives back and go out unchanged.
    const bool asItIs = WrittenAsItIs(*text);
    if (!asItIs && text == &stored) {
        WillChangeNote(doc, c, r);
        CleanRecordText(stored);
    }
    // An option line is the rest of one line: a line break would split the record.
    std::string& options = OptionLine(doc, c, r);
    auto lineBreak = [](char ch) { return ch == '\r' || ch == '\n'; };
    if (std::any_of(options.begin(), options.end(), lineBreak)) {
        WillChangeNote(doc, c, r);
        options.erase(std::remove_if(options.begin(), options.end(), lineBreak), options.end());
    }
    out.Write(r == 0 ? std::string_view("1 0 ") : std::string_view("0 0 "));
    out.Write(options);
    out.Write("\r\n");
    if (r == 0 && text->empty())
        out.Write("Untitled " + std::to_string(c));
    else if (asItIs)
        out.Write(*text);
    else
        WriteRecordText(out, *text);
    out.Write("~end~\r\n");
}

} // namespace tessary
