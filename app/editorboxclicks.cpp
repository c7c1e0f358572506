/*
 * Carries out a click in the editor navigator's list. The page the session records as shown
 * decides whether the click moves the editor's caret, inserts text in place of the selection, or
 * is passed on as a signal. Boilerplate and keyword entries are stored in Windows-1252 and are
 * converted before insertion. Those, and the date and time entries, pass MayInsert first. The date
 * and time come from the replaceable clock, and the found-term selection uses the terms and
 * options of the last Find Lines.
 */
#include "app/editorboxclicks.h"

#include "core/editor/insertions.h"
#include "core/find/search.h"
#include "core/model/navigation.h"
#include "core/text/win1252.h"
#include "editor/editor.h"

#include <QLocale>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace tessary {

namespace {

// Converts to UTF-8, then turns CRLF and lone CR into LF. CRLF is replaced first, otherwise
// "a\r\nb" would become "a\n\nb".
QString FromWin1252Text(const std::string& text) {
    QString s = QString::fromStdString(text::Win1252ToUtf8(text));
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

} // namespace

EditorBoxClicks::EditorBoxClicks(Session& session, Editor& editor,
                                 const FindLinesResult& foundLines, QObject* parent)
    : QObject(parent), session_(session), editor_(editor), foundLines_(foundLines) {}

QString EditorBoxClicks::SpecialText(int tag, const QDateTime& when) {
    const QLocale locale;
    const QString date = locale.toString(when.date(), "dd MMM yyyy");
    // The time uses the C locale, so with "hh" and "AP" the time 14:05:09 reads "02:05:09 PM"
    // whatever the user's language. The date's month name follows the user's locale.
    const QString time = QLocale::c().toString(when.time(), "hh:mm:ss AP");
    switch (tag) {
    case 1:
        return locale.toString(when.date(), QLocale::ShortFormat);
    case 2:
        return locale.toString(when.time(), QLocale::ShortFormat);
    case 3:
        return date + ", " + time;
    case 4:
        return time + ", " + date;
    default:
        return {};
    }
}

void EditorBoxClicks::Click(int item, int tag) {
    const auto page = static_cast<EditorPage>(session_.view.EditorChooserIndex);
    // Gives the entry at `item`, or null when the index is negative or past the list's end, so
    // such a click inserts nothing.
    const auto entryOf = [item](const StringList& list) -> const std::string* {
        return item >= 0 && static_cast<std::size_t>(item) < list.size()
                   ? &list[static_cast<std::size_t>(item)]
                   : nullptr;
    };
    switch (page) {
    // The line pages return without the final focus call, because GoToLine already focuses the
    // editor.
    case EditorPage::EditorPreview:
        GoToLine(tag);
        return;
    case EditorPage::FoundLines:
        GoToLine(tag);
        SelectFoundTerm(tag);
        return;
    case EditorPage::BoilerplateText:
        if (const std::string* entry = entryOf(session_.doc.BoilerplateList))
            Insert(FromWin1252Text(*entry), InsertionKind::Boilerplate);
        break;
    case EditorPage::Keywords:
        if (const std::string* entry = entryOf(session_.doc.KeywordList))
            Insert(FromWin1252Text(*entry), InsertionKind::Keyword);
        break;
    case EditorPage::Special:
        if (tag == 5)
            InsertNumberList();
        else if (tag >= 1 && tag <= 4)
            Insert(SpecialText(tag, clock()), InsertionKind::Special);
        break;
    // The editor is not focused here; choosing the note is left to whoever receives the signal.
    case EditorPage::NotesInCategory:
        emit noteChosen(tag);
        return;
    default:
        return;
    }
    // After an insertion page, including a click that inserted nothing, focus goes back to the
    // editor.
    editor_.setFocus(Qt::OtherFocusReason);
}

void EditorBoxClicks::GoToLine(int line) {
    editor_.setFocus(Qt::OtherFocusReason);
    QTextCursor c = editor_.textCursor();
    c.movePosition(QTextCursor::End);
    editor_.setTextCursor(c);
    editor_.ensureCursorVisible();
    // From the end the caret moves up: the line comes to the top.
    c.setPosition(editor_.LineStartPosition(std::max(line, 0)));
    editor_.setTextCursor(c);
    editor_.ensureCursorVisible();
}

void EditorBoxClicks::SelectFoundTerm(int line) {
    const int count = editor_.LineCount();
    if (line < 0 || line >= count) return;
    const int start = editor_.LineStartPosition(line);
    // The line runs to the next line's start, or to the end of the text for the last line.
    const int end = line + 1 < count ? editor_.LineStartPosition(line + 1) : editor_.TextLength();
    QTextCursor c = editor_.textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    const std::u32string text = c.selectedText().toStdU32String();
    find::SearchOptions options;
    options.matchCase = foundLines_.matchCase;
    options.wholeWords = foundLines_.wholeWords;
    for (const std::string& term : foundLines_.terms) {
        const std::u32string pattern = QString::fromStdString(term).toStdU32String();
        // Find searches from position 1 and returns a 1-based position, with 0 meaning not found.
        // A term found at 5 in a line starting at 120 is selected from 124. Terms are tried in
        // order, and the first one found wins.
        const std::size_t at = find::Find(pattern, text, 1, options);
        if (at == 0) continue;
        editor_.SetSelection(start + static_cast<int>(at) - 1, static_cast<int>(pattern.size()));
        return;
    }
}

void EditorBoxClicks::Insert(const QString& text, InsertionKind kind) {
    // MayInsert decides from the text length, the selection length and the insertion's length.
    // When it refuses, the editor is left untouched.
    if (!MayInsert(session_, kind, editor_.TextLength(), editor_.SelLength(),
                   static_cast<int>(text.size())))
        return;
    editor_.ReplaceSelectionWithText(text);
}

void EditorBoxClicks::InsertNumberList() {
    const std::optional<std::string> answer =
        session_.ui.InputBox("Insert List of Numbers", "Enter as start,end or start-end", "");
    // A cancelled or empty answer inserts nothing.
    if (!answer || answer->empty()) return;
    const std::string lines =
        NumberListLines(ParseNumberRange(*answer), editor_.TextLength(), editor_.SelLength());
    if (lines.empty()) return;
    // The selection's start is read before the replacement so that the inserted lines can be
    // selected afterwards. A failed replacement leaves the selection as it was.
    const int start = editor_.SelStart();
    const QString text = QString::fromStdString(lines);
    if (!editor_.ReplaceSelectionWithText(text)) return;
    editor_.SetSelection(start, static_cast<int>(text.size()));
}

} // namespace tessary
