#include "windows/coeditor.h"

#include "core/editor/coediting.h"
#include "core/editor/notebinding.h"
#include "editor/commands.h"
#include "qtbridge/qtconvert.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

QString EntryText(Session& session, CellRef entry, int number) {
    // The tab between number and text, expanded.
    return FromUtf8(CoEditorEntryText(session, entry, number)).replace('\t', "   ");
}

} // namespace

TCoEditor::TCoEditor(Session& session, NoteEditor& main, EditorCommands& commands, QWidget* parent)
    : AuxWindow("CoEditor", "CoEditor", parent), session_(session), main_(main),
      commands_(commands), observation_(session.observers, *this), mainAlive_(&main) {
    // A window of its own, with its own task-bar entry.
    setWindowFlags(Qt::Window);
    setMinimumSize(568, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topPanel_ = new QFrame(this);
    topPanel_->setObjectName("TopPanel");
    auto* top = new QHBoxLayout(topPanel_);
    top->setContentsMargins(2, 2, 2, 2);
    catBox_ = new QComboBox(topPanel_);
    catBox_->setObjectName("CatBox");
    noteListBox_ = new QComboBox(topPanel_);
    noteListBox_->setObjectName("NoteListBox");
    for (QComboBox* list : {catBox_, noteListBox_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
        list->setMaxVisibleItems(24);
    }
    save_ = new QPushButton("< Save", topPanel_);
    save_->setObjectName("CoEditorSave");
    cancel_ = new QPushButton("Cancel", topPanel_);
    cancel_->setObjectName("CoEditorCancel");
    for (QPushButton* b : {save_, cancel_}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    top->addWidget(catBox_, 1);
    top->addSpacing(5);
    top->addWidget(noteListBox_, 1);
    top->addWidget(save_);
    top->addWidget(cancel_);
    layout->addWidget(topPanel_);

    editor_ = new Editor(this);
    editor_->setObjectName("Editor");
    editor_->setTabChangesFocus(false);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setEnabled(false);
    layout->addWidget(editor_, 1);

    panel2_ = new QFrame(this);
    panel2_->setObjectName("Panel2");
    auto* bottom = new QHBoxLayout(panel2_);
    bottom->setContentsMargins(2, 2, 2, 2);
    struct FormatButton {
        const char* name;
        const char* caption;
        void (EditorCommands::*click)();
    } const buttons[] = {
        {"UnderlineB", "Underline", &EditorCommands::ToggleUnderlineClick},
        {"BoldB", "Bold", &EditorCommands::BoldBClick},
        {"ItalicB", "Italic", &EditorCommands::ItalicBClick},
        {"StrikeOutB", "Strike Out", &EditorCommands::StrikeOutBClick},
        {"CaseB", "Case", nullptr},
        {"CenterB", "Center", &EditorCommands::CenterBClick},
        {"ColorB", "Color", &EditorCommands::ColorBClick},
        {"FontB", "Font", &EditorCommands::FontBClick},
    };
    for (const FormatButton& spec : buttons) {
        auto* b = new QToolButton(panel2_);
        b->setObjectName(spec.name);
        b->setText(spec.caption);
        // The editor keeps the focus, so that the commands act on it.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, click = spec.click] {
            if (!editor_->isEnabled() || editor_->isReadOnly()) return;
            if (click)
                (commands_.*click)();
            else
                commands_.CaseBClick(QApplication::keyboardModifiers());
        });
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    layout->addWidget(panel2_);
    topPanel_->installEventFilter(this);
    panel2_->installEventFilter(this);

    main_.setCoEditor(editor_, *this);
    commands_.InstallKeys(*editor_);
    connect(catBox_, &QComboBox::activated, this, &TCoEditor::CatBoxChange);
    connect(noteListBox_, &QComboBox::activated, this, &TCoEditor::NoteListBoxChange);
    connect(save_, &QPushButton::clicked, this, &TCoEditor::CoEditorSaveClick);
    connect(cancel_, &QPushButton::clicked, this, &TCoEditor::CoEditorCancelClick);
    connect(&main_, &NoteEditor::noteLoaded, this, &TCoEditor::MainEditorLoaded);
    connect(&main_, &NoteEditor::noteStored, this, &TCoEditor::MainEditorStored);
}

TCoEditor::~TCoEditor() {
    if (mainAlive_) main_.setCoEditor(nullptr, *this);
}

Cell TCoEditor::Source() const {
    return CoEditedSource(session_, loaded_);
}

// ---- the lists -------------------------------------------------------------------------

void TCoEditor::FillCatBox() {
    filling_ = true;
    catBox_->clear();
    const int last = std::min(session_.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c)
        if (session_.doc.InUse(c))
            catBox_->addItem(EntryText(session_, MakeCellRef(c, 0), c), MakeCellRef(c, 0));
    filling_ = false;
    if (catBox_->count() == 0) {
        noteListBox_->clear();
        return;
    }
    catBox_->setCurrentIndex(0);
    FillNoteListBox(CellCategory(catBox_->itemData(0).toInt()));
}

void TCoEditor::FillNoteListBox(int c) {
    filling_ = true;
    noteListBox_->clear();
    const int rows = int(session_.doc.CategoryNotes[std::size_t(c)].size());
    for (int r = 1; r < rows; ++r)
        noteListBox_->addItem(EntryText(session_, MakeCellRef(c, r), r), MakeCellRef(c, r));
    filling_ = false;
    if (noteListBox_->count() == 0) {
        editor_->setEnabled(false);
        return;
    }
    noteListBox_->setCurrentIndex(0);
}

void TCoEditor::RefreshListTexts() {
    for (int i = 0; i < noteListBox_->count(); ++i) {
        const CellRef ref = noteListBox_->itemData(i).toInt();
        noteListBox_->setItemText(i, EntryText(session_, ref, CellRow(ref)));
    }
}

void TCoEditor::SetListsEnabled(bool enabled) {
    catBox_->setEnabled(enabled);
    noteListBox_->setEnabled(enabled);
}

CellRef TCoEditor::SelectedNote() {
    const int index = noteListBox_->currentIndex();
    if (index < 0) return 0;
    return noteListBox_->itemData(index).toInt();
}

void TCoEditor::CatBoxChange(int index) {
    if (filling_ || index < 0) return;
    FillNoteListBox(CellCategory(catBox_->itemData(index).toInt()));
    // The category's first note is chosen, as if the user had picked it.
    if (noteListBox_->currentIndex() >= 0) NoteListBoxChange(noteListBox_->currentIndex());
}

void TCoEditor::NoteListBoxChange(int index) {
    if (filling_ || index < 0) return;
    Load(noteListBox_->itemData(index).toInt(), true);
}

// ---- binding ---------------------------------------------------------------------------

void TCoEditor::Load(CellRef ref, bool bind) {
    const CellRef previous = bound();
    if (previous > 0) {
        // Edits go into the note they were made in before another is loaded.
        if (editor_->isModified() && !editor_->isReadOnly()) StoreOwn();
        MarkCoEditedNote(session_, previous, 0);
        editor_->setTag(0);
    }
    loaded_ = ref;
    const Cell source = Source();
    // The main editor's unsaved edits of this note are stored first: both show them.
    if (main_.binding().EditorSource == source) main_.StoreIfModified();
    main_.binding().CoEditorNoteText = GetNoteText(session_, source.category, source.row);
    editor_->setTag(-1);
    editor_->setEnabled(true);
    editor_->setReadOnly(false);
    main_.LoadEditor(*editor_, {CellCategory(ref), CellRow(ref)});
    editor_->setTag(0);
    if (bind) {
        editor_->setTag(ref);
        MarkCoEditedNote(session_, 0, ref);
    }
    EnableSaveCancel(false);
    UpdateReadOnly();
}

void TCoEditor::NoteBound() {
    // The first change of a loaded, unbound note binds it.
    loaded_ = editor_->tag();
    MarkCoEditedNote(session_, 0, editor_->tag());
    SetListsEnabled(false);
}

void TCoEditor::EnableSaveCancel(bool enabled) {
    save_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
}

void TCoEditor::Unbind() {
    const CellRef was = bound();
    editor_->setTag(0);
    if (was > 0) MarkCoEditedNote(session_, was, 0);
    EnableSaveCancel(false);
    SetListsEnabled(true);
}

void TCoEditor::CoEditorSaveClick() {
    const CellRef was = bound();
    if (was > 0 && !editor_->isReadOnly()) StoreOwn();
    Unbind();
    RefreshListTexts();
}

void TCoEditor::CoEditorCancelClick() {
    Unbind();
    // The edits are dropped: the editor shows the note as it is stored, so that a
    // change typed next starts from the note's own text.
    if (loaded_ != 0 && NoteExists(session_.doc, CellCategory(loaded_), CellRow(loaded_)))
        Load(loaded_, false);
    else
        main_.ResetEditor(*editor_);
}

// ---- following the note ----------------------------------------------------------------

void TCoEditor::DocumentMarkedChanged() {
    Follow();
}

void TCoEditor::Follow() {
    const CellRef was = bound();
    if (following_ || was <= 0) return;
    const CoEditedPlace place = FindCoEditedNote(session_, was);
    if (place.kind == CoEditedPlace::Unmoved) return;
    following_ = true;
    if (place.kind == CoEditedPlace::Gone) {
        // The note was removed: nothing is stored anywhere else. The text stays for
        // copying, but belongs to no note any more.
        editor_->setTag(0);
        loaded_ = 0;
        EnableSaveCancel(false);
        SetListsEnabled(true);
        FillCatBox();
        catBox_->setCurrentIndex(-1);
        noteListBox_->clear();
        editor_->setReadOnly(true);
    } else {
        const CellRef now = place.now;
        const int c = CellCategory(now);
        for (int i = 0; i < catBox_->count(); ++i)
            if (CellCategory(catBox_->itemData(i).toInt()) == c) {
                catBox_->setCurrentIndex(i);
                break;
            }
        FillNoteListBox(c);
        noteListBox_->setCurrentIndex(CellRow(now) - 1);
        // Pending edits go into the note at its new place, then it is loaded again.
        editor_->setTag(now);
        loaded_ = now;
        if (editor_->isModified() && !editor_->isReadOnly()) StoreOwn();
        MarkCoEditedNote(session_, now, now);
        main_.binding().CoEditorNoteText = GetNoteText(session_, Source().category, Source().row);
        editor_->setTag(-1);
        main_.LoadEditor(*editor_, {c, CellRow(now)});
        editor_->setTag(now);
        EnableSaveCancel(false);
        UpdateReadOnly();
    }
    following_ = false;
}

void TCoEditor::DocumentReplaced() {
    // Another document was read (its marks were removed then), or what is derived from
    // the notes changed. A bound note is looked for; it is gone in another document.
    if (bound() > 0) {
        Follow();
        return;
    }
    // Unbound, so without edits: the lists and the note shown are taken afresh.
    if (loaded_ == 0 && catBox_->count() == 0) return;
    loaded_ = 0;
    EnableSaveCancel(false);
    SetListsEnabled(true);
    FillCatBox();
    if (SelectedNote() != 0) {
        Load(SelectedNote(), false);
    } else {
        main_.ResetEditor(*editor_);
        editor_->setEnabled(false);
    }
}

// ---- the two editors -------------------------------------------------------------------

void TCoEditor::UpdateReadOnly() {
    const bool shared =
        loaded_ != 0 && main_.binding().EditorSource == Source() &&
        NoteExists(session_.doc, main_.editorCell().category, main_.editorCell().row);
    editor_->setReadOnly(shared);
    editor_->setToolTip(shared ? "The main editor shows this note." : QString());
}

void TCoEditor::MainEditorLoaded() {
    if (loaded_ == 0 || following_) return;
    const bool shared = main_.binding().EditorSource == Source();
    if (shared && editor_->isModified() && !editor_->isReadOnly()) {
        // The co-editor's edits are stored, and the main editor shows them.
        StoreOwn();
        EnableSaveCancel(false);
        main_.SelectNote(true);
        return; // loading again came back here
    }
    if (!shared && editor_->isReadOnly() && !editor_->isModified()) {
        // The main editor moved on: what it stored shows here again.
        const CellRef was = editor_->tag();
        main_.binding().CoEditorNoteText = GetNoteText(session_, Source().category, Source().row);
        editor_->setTag(-1);
        main_.LoadEditor(*editor_, {CellCategory(loaded_), CellRow(loaded_)});
        editor_->setTag(was);
    }
    UpdateReadOnly();
}

void TCoEditor::StoreOwn() {
    const CellRef was = bound();
    if (was <= 0) return;
    storingOwn_ = true;
    main_.StoreEditor(*editor_); // through the main editor's store; it unbinds the control
    storingOwn_ = false;
    editor_->setTag(was);
    const Cell source = Source();
    main_.binding().CoEditorNoteText = GetNoteText(session_, source.category, source.row);
}

void TCoEditor::MainEditorStored(Cell written) {
    if (loaded_ == 0 || following_ || storingOwn_) return;
    // A store of the co-editor itself, or of the main editor into another note of a
    // SynchroNote group or broadcaster: an unmodified co-editor shows the stored text.
    if (editor_->isModified()) return;
    const Cell source = Source();
    const std::string now = GetNoteText(session_, source.category, source.row);
    if (now == main_.binding().CoEditorNoteText) return;
    (void)written;
    const CellRef was = editor_->tag();
    main_.binding().CoEditorNoteText = now;
    editor_->setTag(-1);
    main_.LoadEditor(*editor_, {CellCategory(loaded_), CellRow(loaded_)});
    editor_->setTag(was);
}

// ---- the window ------------------------------------------------------------------------

void TCoEditor::CoEditor1Click() {
    if (isVisible()) {
        hide();
        return;
    }
    if (!shownBefore_) {
        FillCatBox();
        // The first note is shown; the first change binds it.
        if (SelectedNote() != 0) Load(SelectedNote(), false);
        keepOnShow_ = true;
    }
    show();
    raise();
    activateWindow();
}

void TCoEditor::showEvent(QShowEvent* event) {
    AuxWindow::showEvent(event);
    if (event->spontaneous()) return;
    if (shownBefore_ && !keepOnShow_ && bound() == 0) {
        // Shown again: the lists are filled afresh and nothing is chosen yet.
        FillCatBox();
        catBox_->setCurrentIndex(-1);
        noteListBox_->clear();
        loaded_ = 0;
        main_.ResetEditor(*editor_);
        editor_->setEnabled(false);
        EnableSaveCancel(false);
    }
    shownBefore_ = true;
    keepOnShow_ = false;
}

bool TCoEditor::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == topPanel_ || watched == panel2_) &&
        event->type() == QEvent::MouseButtonDblClick) {
        emit placeOverGridRequested();
        return true;
    }
    return AuxWindow::eventFilter(watched, event);
}

} // namespace tessary
