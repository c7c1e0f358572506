/*
 * Builds the statistics report. CountDocumentFigures totals characters, notes and words for each
 * in-use category, for the whole document and for outboxed notes. The line functions turn these
 * figures into CR LF separated Windows-1252 text. StatisticsReport joins the about text, a rule
 * line, the file name, the totals, the clipboard line and the category lines.
 */
#include "core/model/statistics.h"

#include "core/model/plainmemo.h"
#include "core/model/wordcount.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr const char* kCrLf = "\r\n";
// The document format version the writer puts in the header, as "%.2n" shows it.
constexpr const char* kFormatVersion = "2.01";

// Any count other than exactly 1, zero included, takes the plural ending.
const char* Plural(std::int64_t n) {
    return n == 1 ? "" : "s";
}

void Add(TextFigures& to, const TextFigures& one) {
    to.chars += one.chars;
    to.notes += one.notes;
    to.words += one.words;
}

// The option line holds the Outbox tag; read without growing the list.
bool Outboxed(const TessaryDocument& doc, int c, int r) {
    // Bounds-checks r, so a row past the option lines counts as not outboxed.
    const StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(r) < options.size() &&
           options[static_cast<std::size_t>(r)].find(tags::Outbox) != std::string::npos;
}

} // namespace

DocumentFigures CountDocumentFigures(const Session& session) {
    const TessaryDocument& doc = session.doc;
    const int method = session.settings.WordCountMethod;
    // Rich-text facts carry word counts for both methods; lane 1 picks the Space-Tab-Return count,
    // and lane 0 the other.
    const int lane = method == kSpaceTabReturn ? 1 : 0;
    // Stops at the grid's last column or kMaxCategories, whichever is smaller.
    const int last = std::min(session.LastColumn(), kMaxCategories);
    RichTextMemo& memo = Memo();
    DocumentFigures result;
    for (int c = 1; c <= last; ++c) {
        TextFigures category;
        const int rows = doc.RowCount(c);
        for (int r = 1; r <= rows; ++r) {
            const Content content(doc, c, r);
            const std::string_view text = content.view();
            TextFigures note;
            // Rich notes take their length and words from the memo, while plain ones are measured
            // here: a 12-byte plain note adds 12 chars and 1 note.
            if (IsRtf(text)) {
                const PlainFacts facts = memo.Facts(text);
                note = {facts.length, 1, facts.words[lane]};
            } else {
                note = {static_cast<std::int64_t>(text.size()), 1, CountWords(text, method)};
            }
            // Empty notes are left out of every total, so notes counts only notes with text.
            if (note.chars == 0) continue;
            Add(category, note);
            // The outbox total is added before the InUse test, so outboxed notes of an unused
            // category count there but not in the category or document totals.
            if (Outboxed(doc, c, r)) Add(result.outbox, note);
        }
        if (!doc.InUse(c)) continue;
        result.categories.push_back({c, category});
        Add(result.document, category);
    }
    return result;
}

std::string StatisticsLine(const std::string& name, const TextFigures& figures) {
    // Zero chars gives "empty." whatever the other figures are; with chars 1 and notes 3 the line
    // reads "1 byte in 3 notes".
    if (figures.chars == 0) return name + ": empty.";
    return name + ": " + FormatCount(figures.chars) + " byte" + Plural(figures.chars) + " in " +
           FormatCount(figures.notes) + " note" + Plural(figures.notes) + ", totaling \xb1" +
           FormatCount(figures.words) + " words.";
}

std::string ClipboardLine(const Session& session, const std::string& clipboardText) {
    // Two CR LF pairs, so a blank line separates this line from the category lines that follow.
    if (clipboardText.empty()) return "Clipboard: empty.\r\n\r\n";
    const auto chars = static_cast<std::int64_t>(clipboardText.size());
    return "Clipboard: " + FormatCount(chars) + " byte" + Plural(chars) + ", \xb1" +
           FormatCount(CountWords(session, clipboardText)) + " words.\r\n\r\n";
}

std::string AboutText(const std::optional<VersionInfo>& version) {
    // Without version info the report starts directly at the rule line.
    if (!version) return {};
    std::string text = "This is " + version->description;
    if (version->updated) text += ", version of " + *version->updated + "; ";
    text += std::string(".tyx file format version ") + kFormatVersion + ".";
    if (version->legalNotice) text += kCrLf + *version->legalNotice;
    text += "\r\n\r\nQuestions, reports of faults and wishes are welcome at the project's "
            "issue tracker, or by mail to tessary@localhost.";
    text += "\r\n\r\nNews of new versions, with what changed in each, is posted on the "
            "project's home page beside the packages.";
    return text;
}

std::string StatisticsBody(const Session& session, const DocumentFigures& figures,
                           const std::optional<std::string>& clipboardLine) {
    const TessaryDocument& doc = session.doc;
    std::string body;
    // The document path is UTF-8 and is converted like the rest of the report; a document without
    // a file name gets no line.
    if (!doc.TYFileName.empty()) body += "\"" + text::Utf8ToWin1252(doc.TYFileName) + "\"" + kCrLf;
    body += StatisticsLine("Tessary", figures.document) + kCrLf;
    body += StatisticsLine("Outbox", figures.outbox) + kCrLf;
    if (clipboardLine) body += *clipboardLine;
    for (const CategoryFigures& one : figures.categories)
        body += StatisticsLine(doc.Name(one.category), one.figures) + kCrLf;
    return body;
}

std::string StatisticsReport(Session& session, const std::optional<VersionInfo>& version) {
    const DocumentFigures figures = CountDocumentFigures(session);
    // The UTF-8 clipboard is converted first, so the byte count is in Windows-1252 bytes.
    const std::string clipboard = text::Utf8ToWin1252(session.ui.ClipboardText());
    return AboutText(version) + "\r\n______\r\n" +
           StatisticsBody(session, figures, ClipboardLine(session, clipboard));
}

} // namespace tessary
