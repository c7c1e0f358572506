#include "core/find/findnotes.h"

#include "core/base/files.h"
#include "core/editor/notebinding.h"
#include "core/find/search.h"
#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/rtf/parser.h"
#include "core/rtf/plain.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

namespace tessary {

namespace {

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out += text::DecodeUtf8(utf8, pos);
    return out;
}

// One term, ready for the notes: its Windows-1252 form when the code page holds it,
// and its Unicode form for the notes holding characters beyond the code page.
struct Term {
    std::string utf8;
    std::u32string wide;
    std::optional<find::Searcher> bytes;
    bool hasQuestionMark = false;
};

Term Prepare(const std::string& utf8, const FindRequest& request) {
    Term term;
    term.utf8 = utf8;
    term.wide = Decode(utf8);
    bool lossy = false;
    const std::string converted = text::Utf8ToWin1252(utf8, &lossy);
    if (!lossy) term.bytes.emplace(converted, request.matchCase, request.wholeWords);
    term.hasQuestionMark = utf8.find('?') != std::string::npos;
    return term;
}

// The plain text of a note as Find Notes searches it: a view of the note itself when it
// is plain text, else of `holder`. A linked note's file is read when the note holds only
// its path or the file changed since it was last read; a file that is missing gives an
// empty text.
std::string_view SearchedText(Session& session, int c, int r, std::string& holder) {
    TessaryDocument& doc = session.doc;
    const std::string& stored = doc.CategoryNotes[c][static_cast<std::size_t>(r)].text;
    const StringList& options = doc.OptionLines[c];
    const bool linked =
        static_cast<std::size_t>(r) < options.size() &&
        options[static_cast<std::size_t>(r)].find(tags::Linked) != std::string::npos &&
        IsLinked(doc, c, r);
    if (!linked) {
        if (!IsRtf(stored)) return stored;
        holder = MakePlain(stored);
        return holder;
    }
    holder.clear();
    const std::string name = GetLinkedFileName(doc, c, r);
    const std::size_t mark = stored.find('\x01');
    LinkedTime time;
    if (!ReadLinkedTime(name, time) || !PathExists(name)) return holder;
    if (mark != std::string::npos && time.low == GetLinkedTimeLow(doc, c, r) &&
        time.high == GetLinkedTimeHigh(doc, c, r)) {
        holder = MakePlain(std::string_view(stored).substr(mark + 1));
        return holder;
    }
    std::string bytes;
    if (ReadWholeFile(name, bytes) != 0) return holder;
    holder = MakePlain(RefreshLinkedNote(session, c, r, name));
    return holder;
}

// The note's plain text with the characters beyond Windows-1252 kept, when it holds any
// (only rich text can); empty otherwise.
bool WideText(std::string_view note, std::u32string& out) {
    if (!IsRtf(note)) return false;
    const std::string utf8 = rtf::PlainTextUtf8(note);
    out.clear();
    bool beyond = false;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = text::DecodeUtf8(utf8, pos);
        if (c >= 0x80 && rtf::detail::IsInvisible(c)) continue;
        if (c >= 0x80 && text::UnicodeToWin1252(c) < 0) beyond = true;
        out += c;
    }
    return beyond;
}

std::string Quoted(std::string_view term) {
    return "\"" + std::string(term) + "\"";
}

std::string Seconds(std::uint32_t milliseconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", milliseconds / 1000.0);
    return buffer;
}

} // namespace

std::string ConvertFindText(const FindRequest& request, std::string_view text) {
    if (!request.useLineBreakSubstitute || request.lineBreakSubstitute.empty())
        return std::string(text);
    const std::string& sub = request.lineBreakSubstitute;
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text.compare(pos, sub.size(), sub) == 0) {
            out += "\r\n";
            pos += sub.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::vector<std::string> SplitTerms(std::string_view text) {
    std::vector<std::string> terms;
    auto blank = [](char c) { return c >= 1 && c <= ' '; };
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && blank(text[p]))
        ++p;
    while (p < n) {
        std::string term;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        term += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                term += text[p++];
            }
        } else {
            const std::size_t from = p;
            while (p < n && !blank(text[p]) && text[p] != ',' && text[p] != '\0')
                ++p;
            term.assign(text.substr(from, p - from));
        }
        terms.push_back(std::move(term));
        while (p < n && blank(text[p]))
            ++p;
        if (p < n && text[p] == ',') {
            if (p + 1 == n) terms.emplace_back();
            do {
                ++p;
            } while (p < n && blank(text[p]));
        }
        if (p < n && text[p] == '\0') break;
    }
    return terms;
}

std::vector<CellRef> FoundNotesList(const Session& session) {
    std::vector<CellRef> found;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        const TaggedList& notes = session.doc.CategoryNotes[c];
        for (std::size_t r = 1; r < notes.size(); ++r)
            if (notes[r].tag >= 1) found.push_back(MakeCellRef(c, static_cast<int>(r)));
    }
    return found;
}

void SetFindScope(Session& session, const std::vector<int>& chosen) {
    TessaryDocument& doc = session.doc;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        const bool wanted = std::find(chosen.begin(), chosen.end(), c) != chosen.end();
        const bool in = IsInFindScope(doc, c, 0);
        if (wanted == in) continue;
        if (wanted)
            SetInFindScope(doc, c, 0);
        else
            ClearInFindScope(doc, c, 0);
        NoteChanged(session, c, 0);
    }
}

FindNotesResult FindNotes(Session& session, const FindRequest& request, bool scopeOnly) {
    TessaryDocument& doc = session.doc;
    FindNotesResult result;
    session.view.GridChooserIndex = kFoundNotesView;
    const std::uint32_t started = session.Ticks();
    for (int c = 1; c <= kMaxCategories; ++c)
        for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
            doc.CategoryNotes[c][r].tag = 0;

    const std::string converted = ConvertFindText(request, request.text);
    std::vector<std::string> texts;
    if (request.bounded) {
        // At most the first 4095 characters.
        std::size_t end = 0;
        for (std::size_t chars = 0; end < converted.size() && chars < 4095; ++chars)
            text::DecodeUtf8(converted, end);
        texts = SplitTerms(std::string_view(converted).substr(0, end));
        // Longest first; of equal lengths the later term first.
        std::vector<std::size_t> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        auto length = [&](std::size_t i) { return Decode(texts[i]).size(); };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const std::size_t la = length(a), lb = length(b);
            return la != lb ? la > lb : a > b;
        });
        std::vector<std::string> sorted;
        for (std::size_t i : order)
            sorted.push_back(texts[i]);
        texts = std::move(sorted);
    } else {
        texts.push_back(converted);
    }
    result.terms = texts;

    std::vector<Term> terms;
    std::size_t minimum = 0;
    for (const std::string& t : texts) {
        terms.push_back(Prepare(t, request));
        minimum += terms.back().wide.size();
    }

    session.SetBusy(true);
    const int last = std::min(session.LastColumn(), kMaxCategories);
    bool interrupted = false, missing = false;
    std::u32string wide;
    std::string holder;
    for (std::size_t i = 0; i < terms.size() && !interrupted && !missing; ++i) {
        const Term& term = terms[i];
        result.failedTerm = term.utf8;
        session.Status(Quoted(term.utf8) + "...");
        const find::SearchOptions options{false, request.matchCase, request.wholeWords};
        bool hit = false;
        for (int c = last; c >= 1; --c) {
            if (!doc.InUse(c) || (scopeOnly && !IsInFindScope(doc, c, 0))) continue;
            if (session.ui.InterruptRequested()) {
                interrupted = true;
                break;
            }
            for (int r = doc.RowCount(c); r >= 1; --r) {
                Entry* note = &doc.CategoryNotes[c][static_cast<std::size_t>(r)];
                if (request.bounded && note->tag != static_cast<std::int32_t>(i)) continue;
                const std::string_view plain = SearchedText(session, c, r, holder);
                note = &doc.CategoryNotes[c][static_cast<std::size_t>(r)];
                bool match = false;
                // A character beyond the code page reads as "?" in the plain text; such a
                // note is searched in Unicode when that can make a difference.
                const bool maybeWide = IsRtf(note->text) &&
                                       plain.find('?') != std::string_view::npos &&
                                       (!term.bytes || term.hasQuestionMark || request.wholeWords);
                if (maybeWide && WideText(note->text, wide)) {
                    match = wide.size() >= minimum && find::Find(term.wide, wide, 1, options) != 0;
                } else if (term.bytes && plain.size() >= minimum) {
                    match = term.bytes->Occurs(plain);
                }
                if (match) {
                    ++note->tag;
                    hit = true;
                } else if (request.bounded) {
                    note->tag = 0;
                }
            }
            if (interrupted) break;
        }
        if (!interrupted && !hit) missing = true;
    }
    session.SetBusy(false);
    session.Status("");

    if (interrupted || missing) {
        for (int c = 1; c <= kMaxCategories; ++c)
            for (std::size_t r = 1; r < doc.CategoryNotes[c].size(); ++r)
                doc.CategoryNotes[c][r].tag = 0;
        result.outcome =
            interrupted ? FindNotesOutcome::Interrupted : FindNotesOutcome::TermNotFound;
        result.status = (interrupted ? "Interrupted on " : "? ") + Quoted(result.failedTerm);
        result.alert = true;
    } else {
        result.failedTerm.clear();
        result.found = FoundNotesList(session);
        result.status = std::to_string(result.found.size()) + " found in " +
                        Seconds(session.Ticks() - started) + " seconds";
    }
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return result;
}

} // namespace tessary
