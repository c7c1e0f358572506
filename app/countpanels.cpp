/*
 * Keeps two clickable labels showing counts: one for the whole document and one for the editor's
 * text. A click on a label advances its mode in the session's settings and recounts, and the
 * label's context menu sets the mode directly; both routes write the same Settings field. The
 * editor count is recomputed on every text change. The document count is coalesced through
 * ScheduleDocumentCount whenever the CountsChanged observer callback fires. The update methods
 * dereference the labels and the editor without checks, so the matching Create method must run
 * first.
 */
#include "app/countpanels.h"

#include "app/progress.h"
#include "app/qtuiport.h"
#include "app/widgets.h"
#include "core/model/counts.h"
#include "core/text/win1252.h"

#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <vector>

namespace tessary {

// registration_ is declared last, so it is constructed after every other member is set and
// destroyed before any of them.
CountPanels::CountPanels(Session& session, QWidget& window, const ProgressDisplay& progress)
    : QObject(&window), session_(session), window_(window), progress_(progress),
      registration_(session.observers, *this) {}

ClickLabel* CountPanels::CreateDocumentPanel(QWidget* parent) {
    document_ = new ClickLabel(" ", parent);
    document_->setObjectName("TYXWordCountLabel");
    document_->setMinimumWidth(90);
    // A click moves to NextCountMode of the stored mode and recounts immediately.
    connect(document_, &ClickLabel::clicked, this, [this] {
        session_.settings.TessaryCountFmt = NextCountMode(session_.settings.TessaryCountFmt);
        UpdateDocumentCount();
    });
    // Menu item i stands for mode i. Item 0 is Off, which UpdateDocumentCount shows as a blank
    // label.
    AddModeMenu(*document_, {"Off", "Words", "Characters", "Notes"}, &Settings::TessaryCountFmt,
                &CountPanels::UpdateDocumentCount);
    return document_;
}

ClickLabel* CountPanels::CreateEditorPanel(QWidget* parent, QTextEdit& editor) {
    editor_ = &editor;
    editorPanel_ = new ClickLabel(" ", parent);
    editorPanel_->setObjectName("EditorWordCountLabel");
    editorPanel_->setMinimumWidth(90);
    connect(editorPanel_, &ClickLabel::clicked, this, [this] {
        session_.settings.EditorCountFmt = NextCountMode(session_.settings.EditorCountFmt);
        UpdateEditorCount();
    });
    // For the editor, index 3 is Lines, where the document panel has Notes.
    AddModeMenu(*editorPanel_, {"Off", "Words", "Characters", "Lines"}, &Settings::EditorCountFmt,
                &CountPanels::UpdateEditorCount);
    // Every text change recounts the editor's text at once; unlike the document count, this is
    // never deferred.
    connect(editor_, &QTextEdit::textChanged, this, &CountPanels::UpdateEditorCount);
    return editorPanel_;
}

// mode points at the Settings field the menu reads and writes, and refresh is the member called
// after a choice. The items are copied into a vector because the initializer_list's backing array
// ends with this call, while the lambda runs later.
void CountPanels::AddModeMenu(QLabel& label, std::initializer_list<const char*> items,
                              int Settings::*mode, void (CountPanels::*refresh)()) {
    label.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&label, &QWidget::customContextMenuRequested, this,
            [this, &label, items = std::vector<const char*>(items), mode, refresh](QPoint at) {
                // A new menu is built for each request and lives only during exec.
                QMenu menu(&window_);
                for (size_t i = 0; i < items.size(); ++i) {
                    QAction* a = menu.addAction(items[i]);
                    a->setCheckable(true);
                    // The item whose index equals the stored mode is checked; a mode outside the
                    // item range checks none.
                    a->setChecked(session_.settings.*mode == static_cast<int>(i));
                    a->setData(static_cast<int>(i));
                }
                // exec returns nullptr when the menu is dismissed, which leaves the mode
                // unchanged.
                if (QAction* chosen = menu.exec(label.mapToGlobal(at))) {
                    session_.settings.*mode = chosen->data().toInt();
                    (this->*refresh)();
                }
            });
}

QWidget& CountPanels::documentPanel() const {
    return *document_;
}

// Mode 0 blanks the label without counting. Otherwise the window title is swapped for
// "Counting..." around the synchronous count and then restored.
void CountPanels::UpdateDocumentCount() {
    if (session_.settings.TessaryCountFmt == 0) {
        document_->setText(" ");
        return;
    }
    const QString title = window_.windowTitle();
    window_.setWindowTitle("Counting...");
    document_->setText(FromWin1252(TessaryCountCaption(session_)));
    window_.setWindowTitle(title);
}

void CountPanels::ScheduleDocumentCount() {
    // Counting a large document takes a moment: what is on the screen shows first, and
    // several requests in a row count once. Not while long work runs.
    if (pending_) return;
    pending_ = true;
    // While busy, the count retries every 100 ms; otherwise 0 ms runs it after the pending events.
    // For example, with three CountsChanged calls before the timer fires, the first sets pending_,
    // the next two return early, and only one count runs.
    QTimer::singleShot(progress_.busy() ? 100 : 0, this, [this] {
        // pending_ is cleared first, so the rescheduling call below is not turned away by its own
        // guard.
        pending_ = false;
        if (progress_.busy())
            ScheduleDocumentCount();
        else
            UpdateDocumentCount();
    });
}

void CountPanels::ClearDocumentCount() {
    document_->setText(" ");
}

void CountPanels::UpdateEditorCount() {
    const QString text = editor_->toPlainText();
    bool lossy = false;
    // The counter gets Windows-1252 bytes, along with the QString's length in UTF-16 units and the
    // document's block count.
    const std::string plain = text::Utf8ToWin1252(ToUtf8(text), &lossy);
    const QString caption = FromWin1252(
        EditorCountCaption(session_, plain, text.size(), editor_->document()->blockCount()));
    // Setting the text only when it differs avoids a label update on keystrokes that leave the
    // caption unchanged.
    if (editorPanel_->text() != caption) editorPanel_->setText(caption);
}

void CountPanels::ShowEditorModified(bool modified) {
    QFont f = editorPanel_->font();
    // Returns early when the underline already matches, so repeated calls with the same flag leave
    // the font alone.
    if (f.underline() == modified) return;
    f.setUnderline(modified);
    editorPanel_->setFont(f);
}

} // namespace tessary
