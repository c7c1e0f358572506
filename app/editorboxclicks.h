// What a click on an entry of the editor navigator does, by the page shown: moves the
// editor's caret to a line (selecting a found term in it), inserts a boilerplate entry, a keyword,
// a date, a time or a list of numbers at the caret (in place of the selection), or asks the window
// to go to one of the category's notes.
#pragma once

#include "core/editor/insertions.h"
#include "core/find/findlines.h"
#include "core/model/session.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace tessary {

class Editor;

class EditorBoxClicks : public QObject {
    Q_OBJECT
public:
    // `foundLines` holds the terms and options of the last Find Lines (the find window's).
    EditorBoxClicks(Session& session, Editor& editor, const FindLinesResult& foundLines,
                    QObject* parent);

    // Entry `item`, tagged `tag`, of the page the session's EditorChooserIndex names.
    void Click(int item, int tag);

    // The "Special" page's entries 1 to 4 at a moment: the date and the time in the
    // locale's short formats, the date as "dd mmm yyyy" with the time as
    // "hh:nn:ss AM/PM" joined by a comma and a blank, and those two the other way round.
    static QString SpecialText(int tag, const QDateTime& when);

    // The clock of the date and time entries.
    QDateTime (*clock)() = &QDateTime::currentDateTime;

signals:
    // "Notes in this category": the note with CellRef `tag` was chosen.
    void noteChosen(int tag);

private:
    void GoToLine(int line);
    // In the caret's line, selects the first of the last Find Lines' terms it holds.
    void SelectFoundTerm(int line);
    // Inserts `text` in place of the selection after the checks of `kind`.
    void Insert(const QString& text, InsertionKind kind);
    void InsertNumberList();

    Session& session_;
    Editor& editor_;
    const FindLinesResult& foundLines_;
};

} // namespace tessary
