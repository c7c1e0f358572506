// The editor's status on the splitter bar: the note's caption, or what the selection
// holds, and the caret's line and column. Brought up to date at idle moments after the
// selection moved.
#pragma once

#include "core/model/session.h"

#include <QObject>
#include <QString>

class QLabel;
class QTextEdit;

namespace tessary {

class NoteEditor;

class EditorStatus : public QObject {
    Q_OBJECT
public:
    EditorStatus(Session& session, NoteEditor& editor, QLabel& caption, QLabel& lineColumn);

    // Shows the selection's counts or the caption, and the caret's position.
    void Update();
    // At an idle moment: updates when the selection moved and Shift is not held.
    void Idle();
    // The caption goes back to the empty editor's.
    void Reset();

private:
    Session& session_;
    QTextEdit& editor_;
    QLabel& caption_;
    QLabel& lineColumn_;
    QString editorCaption_ = " Editor";
    bool selectionChanged_ = false;
    int selectionAnchor_ = 0;
};

} // namespace tessary
