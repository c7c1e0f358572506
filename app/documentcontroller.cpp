/*
 * Connects the file commands to the session's document operations and turns their results into
 * window signals. Most command slots first store the editor's pending edits, then call a
 * session-level function and pass the WindowChanges it returns to Apply. Apply emits the close,
 * load, caption and tip signals and updates the Reopen action. The controller is passed as *this
 * to OpenAtStart, FormCloseQuery and CloseCurrentTessary. It also provides document reading and
 * saving, the scratchpad's unsaved text and the editor's state, and writes the configuration with
 * the current document's path or, for an untitled session, the reopen path.
 */
#include "app/documentcontroller.h"

#include "app/actions.h"
#include "core/organise/noteclipboard.h"
#include "core/storage/config.h"
#include "core/storage/exploded.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "editor/noteeditor.h"
#include "windows/trayscratchpad.h"

#include <QApplication>
#include <QFileInfo>

namespace tessary {

DocumentController::DocumentController(Session& session, QtUiPort& port, NoteEditor& editor,
                                       ActionRegistry& actions, ConfigurationLocation config,
                                       QObject* parent)
    : QObject(parent), session_(session), port_(port), editor_(editor), actions_(actions),
      config_(std::move(config)), saver_(session, this) {}

void DocumentController::ConnectActions() {
    // Reopen starts disabled, and SetReopenFile enables it once a file path is known.
    actions_.get(Act::Reopen)->setEnabled(false);
    actions_.On(Act::OpenTessary, this, [this] { Open(OpenSender::OpenTYX); });
    actions_.On(Act::OpenExploded, this, [this] { Open(OpenSender::OpenExploded); });
    actions_.On(Act::Reopen, this, [this] { Open(OpenSender::ReOpenTYX); });
    actions_.On(Act::Save, this, [this] { Save(); });
    actions_.On(Act::SaveAs, this, [this] { SaveAs(SaveSender::SaveTYXAs); });
    actions_.On(Act::SaveExploded, this, [this] { SaveAs(SaveSender::SaveExplodedTessary); });
    actions_.On(Act::MarkSaved, this, [this] { MarkSavedClick(session_); });
    actions_.On(Act::ExportOutbox, this, [this] { SaveAs(SaveSender::ExportOutbox); });
    actions_.On(Act::CloseDocument, this, [this] { CloseDocument(); });
    actions_.On(Act::TraySaveTessary, this, [this] { SaveInPlace(); });
    // FileMClick computes both menu flags each time, and each of these two rules keeps one of
    // them.
    actions_.SetRule(Act::MarkSaved, [this] { return FileMClick(session_).markSavedEnabled; });
    actions_.SetRule(Act::ExportOutbox,
                     [this] { return FileMClick(session_).exportOutboxEnabled; });
}

// reopenFile_ takes the last document named by the configuration whatever the read result was. The
// return value is false only when the configuration file is missing.
bool DocumentController::ReadConfiguration() {
    std::string lastDocument;
    const ConfigurationRead read = tessary::ReadConfiguration(
        config_.ReadPath(), session_.settings, session_.doc.History, lastDocument, port_);
    reopenFile_ = lastDocument;
    return read != ConfigurationRead::Missing;
}

void DocumentController::OpenAtStart(const QStringList& args) {
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(ToUtf8(a));
    const std::string opened = tessary::OpenAtStart(session_, list, reopenFile_, *this);
    // When the remembered document still exists but a different file was opened, it is offered as
    // Reopen. documentLoaded is emitted in every case, even when nothing was opened.
    if (!reopenFile_.empty() && reopenFile_ != opened && QFileInfo::exists(FromUtf8(reopenFile_)))
        SetReopenFile(reopenFile_, true);
    emit documentLoaded();
}

bool DocumentController::CloseQuery() {
    // Edits made before the focus left the editor are kept, not dropped at close.
    if (!editor_.hasFocus() && editor_.StoreIfModified()) session_.doc.DocumentChanged = true;
    return FormCloseQuery(session_, *this);
}

void DocumentController::AutosaveTick() {
    Apply(tessary::AutosaveTick(session_));
}

void DocumentController::Open(OpenSender sender) {
    // Pending editor edits are stored before the current document can be replaced.
    editor_.StoreIfModified();
    Apply(OpenTYXClick(session_, sender, reopenFile_));
}

void DocumentController::ReopenHistory(const QString& caption) {
    editor_.StoreIfModified();
    Apply(ReopenHistoryClick(session_, ToUtf8(caption)));
}

void DocumentController::Save() {
    // Unlike the other commands, Save stores the editor only when it is modified. The cursor, with
    // its selection, is saved beforehand and restored and scrolled into view afterwards.
    const bool modified = editor_.isModified();
    const QTextCursor selection = editor_.textCursor();
    if (modified) editor_.StoreEditor();
    Apply(SaveTYXClick(session_, SaveSender::SaveTYX).window);
    if (modified) {
        editor_.setTextCursor(selection);
        editor_.ensureCursorVisible();
    }
}

void DocumentController::SaveAs(SaveSender sender) {
    editor_.StoreIfModified();
    Apply(SaveTYXAsClick(session_, sender).window);
}

void DocumentController::SaveInPlace() {
    editor_.StoreIfModified();
    // Only a document that already has a file name is saved; an untitled one is left as it is,
    // with no prompt.
    if (!session_.doc.TYFileName.empty()) SaveDocumentSafely(session_.doc.TYFileName);
}

bool DocumentController::CloseDocument() {
    return CloseCurrentTessary(session_, *this);
}

void DocumentController::SetReopenFile(const std::string& path, bool offer) {
    reopenFile_ = path;
    QAction* reopen = actions_.get(Act::Reopen);
    reopen->setText("Reopen " + FromUtf8(path));
    reopen->setEnabled(offer);
}

// Signals are emitted in a fixed order: closed before loaded, so listeners see the old document go
// before the new one arrives, and then the caption and tips. An empty reopen path disables the
// Reopen action.
void DocumentController::Apply(const WindowChanges& changes) {
    if (changes.documentClosed) emit documentClosed();
    if (changes.documentLoaded) emit documentLoaded();
    if (changes.caption) emit captionChanged(FromUtf8(*changes.caption));
    if (changes.applicationTitle) emit applicationTitleChanged(FromUtf8(*changes.applicationTitle));
    if (changes.iconTip) emit iconTipChanged(FromUtf8(*changes.iconTip));
    if (changes.gridTip) emit gridTipChanged(FromUtf8(*changes.gridTip));
    if (changes.reopenFile) SetReopenFile(*changes.reopenFile, !changes.reopenFile->empty());
}

int DocumentController::ReadDocument(const std::string& path) {
    // A large document takes a while: the progress window shows what is happening.
    session_.SetBusy(true);
    session_.Status("Reading...");
    const ReadStatus status = ReadDocumentByKind(session_, path);
    // Busy is cleared whatever status the read returns.
    session_.SetBusy(false);
    return status;
}

void DocumentController::LoadSideFiles(const std::string& path) {
    Apply(tessary::LoadSideFiles(session_, path));
}

void DocumentController::SaveCommand() {
    Apply(SaveTYXClick(session_, SaveSender::Code).window);
}

bool DocumentController::SaveDocumentSafely(const std::string& path) {
    return tessary::SaveDocumentSafely(session_, path);
}

void DocumentController::setPad(TTrayScratchPad* pad) {
    pad_ = pad;
}

std::string DocumentController::ScratchpadUnsavedText() {
    // Returns an empty string when there is no pad or the pad is unmodified. Otherwise the pad's
    // text goes through UTF-8 into NoteTextFromUtf8.
    if (!pad_ || !pad_->isModified()) return {};
    return NoteTextFromUtf8(pad_->text().toUtf8().toStdString());
}

void DocumentController::ScratchpadSaved() {
    if (pad_) pad_->setModified(false);
}

bool DocumentController::EditorFocusedAndModified() {
    return editor_.hasFocus() && editor_.isModified();
}

void DocumentController::StoreEditor() {
    editor_.StoreEditor();
}

void DocumentController::SaveConfiguration() {
    // storingSettings is emitted before the settings are written. An untitled session records
    // reopenFile_ instead, so the remembered document is kept across a close.
    emit storingSettings();
    const std::string& doc =
        session_.doc.TYFileName.empty() ? reopenFile_ : session_.doc.TYFileName;
    SaveConfigurationAtClose(config_, session_.settings, session_.doc.History, doc, port_);
}

bool DocumentController::WriteConfigurationNow() {
    // Same as SaveConfiguration, except that it writes straight to config_.path with the session's
    // ui and reports whether the write succeeded.
    emit storingSettings();
    const std::string& doc =
        session_.doc.TYFileName.empty() ? reopenFile_ : session_.doc.TYFileName;
    return WriteConfiguration(config_.path, session_.settings, session_.doc.History, doc,
                              session_.ui)
        .ok();
}

void DocumentController::DocumentClosed() {
    emit documentClosed();
}

} // namespace tessary
