/*
 * Runs Find Lines over the editor's text. It converts the find text, splits it into terms when
 * bounded and drops terms Windows-1252 cannot hold. It then stores the matching lines in the
 * document, turns the editor navigator to Found Lines, notifies observers and reports the count
 * and elapsed seconds.
 */
#include "core/find/findlines.h"

#include "core/find/replace.h"
#include "core/model/navigation.h"
#include "core/text/win1252.h"

#include <cstdio>

namespace tessary {

FindLinesResult FindLines(Session& session, std::string_view editorText,
                          const FindRequest& request) {
    const std::uint32_t started = session.Ticks();
    FindLinesResult result;
    result.wholeWords = request.wholeWords;
    result.matchCase = request.matchCase;
    const std::string converted = ConvertFindText(request, request.text);
    if (request.bounded) {
        // At most the first 4095 characters.
        std::size_t end = 0;
        // Counts UTF-8 characters, not bytes, so the cut falls on a character boundary.
        for (std::size_t chars = 0; end < converted.size() && chars < 4095; ++chars)
            text::DecodeUtf8(converted, end);
        result.terms = SplitTerms(std::string_view(converted).substr(0, end));
    } else {
        result.terms = {converted};
    }
    // The editor's text holds only Windows-1252: a term the code page cannot hold is
    // found nowhere.
    std::vector<std::string> terms;
    // result.terms keeps the dropped terms too, so they are reported even though they cannot
    // match.
    for (const std::string& term : result.terms) {
        bool lossy = false;
        std::string bytes = text::Utf8ToWin1252(term, &lossy);
        if (!lossy) terms.push_back(std::move(bytes));
    }
    session.doc.FoundLines =
        find::FindLines(editorText, terms, request.matchCase, request.wholeWords);
    session.view.EditorChooserIndex = Index(EditorPage::FoundLines);
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    char seconds[32];
    // The tick difference is divided by 1000 and shown with one decimal: 1234 ticks give "1.2".
    std::snprintf(seconds, sizeof seconds, "%.1f", (session.Ticks() - started) / 1000.0);
    result.status =
        std::to_string(session.doc.FoundLines.size()) + " found in " + seconds + " seconds";
    return result;
}

} // namespace tessary
