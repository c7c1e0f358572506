// The statistics report of "About": the program's about text, then characters, notes and
// words of the whole document, of the Outbox, of the clipboard and of every category in
// use. Every string here is Windows-1252 with CR LF line breaks.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// What the program says of itself; the window program fills it from its build.
struct VersionInfo {
    std::string description; // "Tessary Jumbleton"
    std::optional<std::string> updated;
    std::optional<std::string> legalNotice;
};

// Characters of plain text, notes with any text, and words by the current method.
struct TextFigures {
    std::int64_t chars = 0;
    std::int64_t notes = 0;
    std::int64_t words = 0;
};

struct CategoryFigures {
    int category = 0;
    TextFigures figures;
};

struct DocumentFigures {
    TextFigures document;
    TextFigures outbox;
    std::vector<CategoryFigures> categories; // the categories in use, in order
};

// Counts every note of categories 1 .. the grid's last column. Rich texts already met by
// the counts are not converted again.
DocumentFigures CountDocumentFigures(const Session& session);

// "Name: 7 bytes in 1 note, totaling ±2 words." or "Name: empty.", without a line break.
std::string StatisticsLine(const std::string& name, const TextFigures& figures);
// "Clipboard: 1 byte, ±1 words.\r\n\r\n" or "Clipboard: empty.\r\n\r\n" for the clipboard's
// text (Windows-1252).
std::string ClipboardLine(const Session& session, const std::string& clipboardText);
// The about text; empty without version information.
std::string AboutText(const std::optional<VersionInfo>& version);

// From the path line on: the quoted path (when the document has one), the document line,
// the Outbox line, then, when `clipboardLine` is given, it, then one line per category.
std::string StatisticsBody(const Session& session, const DocumentFigures& figures,
                           const std::optional<std::string>& clipboardLine);
// The whole report as the window shows it: the about text, a rule, then the body with the
// clipboard line of the session's clipboard.
std::string StatisticsReport(Session& session, const std::optional<VersionInfo>& version);

} // namespace tessary
