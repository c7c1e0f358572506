/*
 * The preferences dialog: it builds five tab pages of controls, and each show from the program
 * copies the current preferences into `edits_` and fills the controls from that copy. The colour
 * swatches, colour edits, class labels and font button change `edits_` at once. The other controls
 * are read back only when "Update" is pressed, and the whole copy then goes to `ApplyPreferences`.
 * Each colour is addressed by a tag from 9 to 27: `ColourOf` maps a tag to its field, and `tag -
 * kFirstSwatchTag` gives its slot in `swatches_` and `colourEdits_`. "Cancel" rejects the dialog,
 * and the next show reloads the copy, so edits not applied are lost.
 */
#include "windows/configuration.h"

#include "core/text/win1252.h"
#include "editor/commands.h"
#include "qtbridge/qtconvert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

// The colour tags run from 9 to 27, which is 19 colours; their array slots run from 0 to 18.
constexpr int kFirstSwatchTag = 9;
constexpr int kLastSwatchTag = 27;
// Top of every points slider, used for the four margins and the paragraph indent.
constexpr int kMaxPoints = 144;

// Shown after a "none" entry at index 0, so in each print combo indexes 1 to 6 pick a position,
// and the stored setting is that combo index.
const char* const kPositions[] = {"Top Left",    "Top Center",    "Top Right",
                                  "Bottom Left", "Bottom Center", "Bottom Right"};

// Colour as text for style sheets and tooltips.
QString Css(std::int32_t colour) {
    return FromUtf8(HtmlColorText(colour));
}

// Items are added in the order given, so an item's index is its position in the list.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

// Entry 0 is the caption that means "none"; the six positions follow it.
QComboBox* PositionCombo(QWidget* parent, const char* name, const char* none) {
    QComboBox* combo = Combo(parent, name, {none});
    for (const char* item : kPositions)
        combo->addItem(item);
    return combo;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// A square as tall as a text line plus 4 pixels; `tag_` tells `SwatchClicked` which colour it
// stands for.
ColorSwatch::ColorSwatch(int tag, QWidget* parent) : QFrame(parent), tag_(tag) {
    setObjectName(QString("Swatch%1").arg(tag));
    setToolTip("This is a swatch.");
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
    const int side = fontMetrics().height() + 4;
    setFixedSize(side, side);
    setAutoFillBackground(true);
}

// The fill comes from the palette's Window role, which `setAutoFillBackground` in the constructor
// makes visible.
void ColorSwatch::setColor(std::int32_t colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    setPalette(p);
    setToolTip("This is a swatch. " + Css(colour));
}

// Emits only when the left button is released inside the swatch, so pressing and then dragging off
// it picks nothing.
void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(tag_);
    QFrame::mouseReleaseEvent(event);
}

// Unlike a swatch, this emits on any left-button release, wherever the pointer ends.
void ClassLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// The page order matters: `FormShow` and `CfgOKClick` treat index 0 as the Save page and index 1
// as the Coloring page.
TConfiguration::TConfiguration(Session& session, EditorDialogs& dialogs, QWidget* parent)
    : AuxWindow("Configuration", "Preferences", parent), session_(session), dialogs_(dialogs) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pages");
    pages_->addTab(BuildSavePage(), "Save Options");
    pages_->addTab(BuildColoringPage(), "Coloring");
    pages_->addTab(BuildMiscPage(), "Misc");
    pages_->addTab(BuildOutboxPage(), "Outbox Options");
    pages_->addTab(BuildPrintingPage(), "Note Printing (don`t expect much)");
    // Every page's tab shows in full: the dialog is as wide as the tabs need.
    pages_->setUsesScrollButtons(false);
    pages_->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("CFGCancel");
    update_ = new QPushButton("Update", this);
    update_->setObjectName("CfgOK");
    // Enter in a colour edit takes the colour; it does not press "Update".
    cancel_->setAutoDefault(false);
    update_->setAutoDefault(false);
    buttons->addWidget(update_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // Rejecting keeps nothing: `edits_` is loaded again on the next show.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes only if `CfgOKClick` accepts every value.
    connect(update_, &QPushButton::clicked, this, [this] { CfgOKClick(); });
}

QWidget* TConfiguration::BuildSavePage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox("Save named files", page);
    auto* grid = new QGridLayout(group);
    never_ = new QRadioButton("Manually", group);
    never_->setObjectName("Never");
    whenChanged_ = new QRadioButton("After each change", group);
    whenChanged_->setObjectName("WhenChanged");
    timed_ = new QRadioButton(group);
    timed_->setObjectName("Timed");
    seconds_ = new QLineEdit(group);
    seconds_->setObjectName("Seconds");
    // At most three digits can be typed; the value is checked only when "Update" is pressed.
    seconds_->setMaxLength(3);
    seconds_->setMaximumWidth(seconds_->fontMetrics().horizontalAdvance("0000") + 16);
    auto* after = new QLabel("seconds after last change", group);
    saveOnExit_ = Check(group, "SaveItOnExit", "On exit");
    grid->addWidget(never_, 0, 0, 1, 3);
    grid->addWidget(whenChanged_, 1, 0, 1, 3);
    grid->addWidget(timed_, 2, 0);
    grid->addWidget(seconds_, 2, 1);
    grid->addWidget(after, 2, 2);
    grid->addWidget(saveOnExit_, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    outer->addWidget(group);
    outer->addStretch(1);

    // The group makes the three modes exclusive; `CfgOKClick` reads each radio's `isChecked`
    // directly rather than the group ids.
    auto* modes = new QButtonGroup(page);
    modes->addButton(never_, 0);
    modes->addButton(whenChanged_, 1);
    modes->addButton(timed_, 2);
    // Choosing "Timed" moves the caret to the seconds field.
    connect(timed_, &QRadioButton::clicked, this, [this] { seconds_->setFocus(); });
    connect(seconds_, &QLineEdit::textEdited, this, [this] { SecondsEdited(); });
    // Typing in the seconds field, or only moving focus into it, selects the timed mode. This
    // connection is on the application object, so the destructor has to cut it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == seconds_) SecondsEdited();
    });
    return page;
}

// The application's focus changes reach the dialog until it stops hearing them: its
// controls give up the focus while the widget part of it is being taken down.
TConfiguration::~TConfiguration() {
    disconnect(qApp, nullptr, this, nullptr);
}

// Ticks the timed radio; the group unticks the other two.
void TConfiguration::SecondsEdited() {
    timed_->setChecked(true);
}

// Grid columns: 0 is the sample label, 1 and 2 the background swatch and edit, 3 and 4 the text
// swatch and edit.
QWidget* TConfiguration::BuildColoringPage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox("Cell Colors (click color swatches for color picker)", page);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);

    // Sample labels are only painted by `ShowColours` and react to no clicks.
    auto sample = [&](const char* name, const char* caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), group);
        label->setObjectName(name);
        label->setToolTip("This is not a swatch.");
        label->setMargin(3);
        return label;
    };
    normal_ = sample("Normal", "Normal");
    selected_ = sample("Selected", "Outboxed");
    active_ = sample("Active", "Active");
    bookmark_ = sample("Bookmark", "Bookmark");
    // The four class labels show the class names and rename class `i` when clicked.
    for (int i = 0; i < 4; ++i) {
        auto* label = new ClassLabel(QString("Custom %1").arg(i + 1), group);
        label->setObjectName(QString("CC%1").arg(i + 1));
        label->setToolTip("Click to change name");
        label->setMargin(3);
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &ClassLabel::clicked, this, [this, i] { ClassLabelClicked(i); });
        classLabels_[std::size_t(i)] = label;
    }
    wordCount_ = sample("WordCount", "Word Count ");
    empties_ = sample("Empties", "Empty Notes");

    grid->addWidget(new QLabel("Background", group), 0, 1, 1, 2);
    grid->addWidget(new QLabel("Text", group), 0, 3, 1, 2);
    struct Row {
        QLabel* sample;
        int backgroundTag, textTag; // 0: none
    };
    // Each row pairs consecutive tags, e.g. the second custom label gets 19 and 20; "Empty Notes"
    // has only a background colour.
    const Row rows[] = {
        {normal_, 9, 10},          {selected_, 11, 12},       {active_, 13, 14},
        {bookmark_, 15, 16},       {classLabels_[0], 17, 18}, {classLabels_[1], 19, 20},
        {classLabels_[2], 21, 22}, {classLabels_[3], 23, 24}, {wordCount_, 25, 26},
        {empties_, 27, 0},
    };
    int line = 1;
    for (const Row& row : rows) {
        grid->addWidget(row.sample, line, 0);
        int column = 1;
        // `column` moves on by 2 even for a tag of 0, so text colours always sit in columns 3 and
        // 4.
        for (int tag : {row.backgroundTag, row.textTag}) {
            if (tag != 0) {
                // Tag 17, for example, gives index 8, so its edit is named "Edit9".
                const auto index = std::size_t(tag - kFirstSwatchTag);
                auto* swatch = new ColorSwatch(tag, group);
                connect(swatch, &ColorSwatch::clicked, this, &TConfiguration::SwatchClicked);
                auto* edit = new QLineEdit(group);
                edit->setObjectName(QString("Edit%1").arg(index + 1));
                // Edit1..Edit18 carry their number as tag; Edit19 none.
                edit->setProperty("tag", tag < kLastSwatchTag ? int(index + 1) : 0);
                // Wide enough for a colour written in the form `ColorText` produces.
                edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("$00a0a0ffW") + 12);
                // Enter takes the typed colour at once; `CfgOKClick` takes any edit that was not
                // confirmed this way.
                connect(edit, &QLineEdit::returnPressed, this,
                        [this, edit] { ColourEntered(*edit); });
                swatches_[index] = swatch;
                colourEdits_[index] = edit;
                grid->addWidget(swatch, line, column);
                grid->addWidget(edit, line, column + 1);
            }
            column += 2;
        }
        ++line;
    }
    grid->setColumnStretch(0, 1);
    outer->addWidget(group);
    outer->addStretch(1);
    return page;
}

// Returns the slider and hands its value label back through `value`. Both are parented to the
// dialog, so callers place them in a layout or reparent them.
QSlider* TConfiguration::PointsSlider(const char* name, const char* valueName, QLabel*& value) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(name);
    slider->setRange(0, kMaxPoints);
    slider->setMinimumWidth(160);
    value = new QLabel("0", this);
    value->setObjectName(valueName);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance("0000"));
    QLabel* shown = value;
    // The connection's context is the label, so it ends when the label is destroyed.
    connect(slider, &QSlider::valueChanged, shown,
            [shown](int v) { shown->setText(QString::number(v)); });
    return slider;
}

QWidget* TConfiguration::BuildMiscPage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    autofindSelected_ = Check(page, "AutofindSelected", "Find editor's selected text");
    catsFromZero_ = Check(page, "CatsFromZero", "Count categories from zero");
    insImpliesEdit_ = Check(page, "InsImpliesEdit", "Ins implies Edit (swap Ins/Ctrl-Ins)");
    makeBackup_ = Check(page, "MakeBackup", "Make .bak-ups of loaded files (not to A:\\)");
    autoLoad_ = Check(page, "AutoLoad", "Auto Reopen Last Loaded");
    keyGrip_ = Check(page, "KeyGrip", "Note Preview: arrows instead of mouse");
    for (QCheckBox* box :
         {autofindSelected_, catsFromZero_, insImpliesEdit_, makeBackup_, autoLoad_, keyGrip_})
        outer->addWidget(box);

    auto* method = new QGroupBox("Word Count Method", page);
    method->setObjectName("WCM");
    auto* methodRow = new QHBoxLayout(method);
    // Button ids are 0 and 1 in caption order, and `WordCountMethod` stores that id.
    wcm_ = new QButtonGroup(method);
    int id = 0;
    for (const char* caption : {"Printer's Rule", "Space-Tab-Return"}) {
        auto* radio = new QRadioButton(caption, method);
        wcm_->addButton(radio, id++);
        methodRow->addWidget(radio);
    }
    methodRow->addStretch(1);
    outer->addWidget(method);

    auto* indentRow = new QHBoxLayout;
    indent_ = PointsSlider("PParagraphIndentPoints", "MPara", indentValue_);
    indentRow->addWidget(new QLabel(QString::fromUtf8("\u00b6 Indent ="), page));
    indentRow->addWidget(indentValue_);
    indentRow->addWidget(indent_, 1);
    indentRow->addWidget(new QLabel("Unit = 1 Point", page));
    outer->addLayout(indentRow);

    // Its caption and font are set by `ShowFontButton` on each show and after each font pick.
    fontButton_ = new QPushButton(page);
    fontButton_->setObjectName("EdFontSet");
    fontButton_->setAutoDefault(false);
    connect(fontButton_, &QPushButton::clicked, this, &TConfiguration::FontButtonClicked);
    outer->addWidget(fontButton_);

    forbidFormatting_ = Check(page, "PForbidFormatting", "Forbid Formatted Text (caution!)");
    rememberPad_ = Check(page, "RememberPadStatus", "Remember TessaryPad status");
    outer->addWidget(forbidFormatting_);
    outer->addWidget(rememberPad_);
    outer->addStretch(1);
    return page;
}

QWidget* TConfiguration::BuildOutboxPage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    // All three combos store their current index in the settings; index 0 is always "Ask".
    outboxOnDupe_ = Combo(
        page, "OutboxFateOnDupe",
        {"Ask what to do with the current Outbox", "Clear the Outbox", "Don't clear the Outbox"});
    dupesOnDupe_ = Combo(page, "DupesFateOnDupe",
                         {"Ask what to do with the duplicates", "Add the duplicates to the Outbox",
                          "Don't add the duplicates to the Outbox"});
    outboxOnMove_ = Combo(
        page, "OutboxFateOnMove",
        {"Ask what to do with the current Outbox", "Clear the Outbox", "Don't clear the Outbox"});
    const std::pair<const char*, QComboBox*> rows[] = {
        {"After Duplicating the Outbox...", outboxOnDupe_},
        {"...then...", dupesOnDupe_},
        {"After Moving the Outbox...", outboxOnMove_},
    };
    for (const auto& [caption, combo] : rows) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(combo);
        outer->addWidget(label);
        outer->addWidget(combo);
        outer->addSpacing(6);
    }
    outer->addStretch(1);
    return page;
}

// Slider `i` of `margins_` is top, bottom, left and right in that order; `FormShow` and
// `CfgOKClick` use the same order.
QWidget* TConfiguration::BuildPrintingPage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    const char* const names[] = {"PMarginPointsTop", "PMarginPointsBottom", "PMarginPointsLeft",
                                 "PMarginPointsRight"};
    const char* const values[] = {"MTop", "MBottom", "MLeft", "MRight"};
    const char* const captions[] = {"Top =", "Bottom =", "Left =", "Right ="};
    for (std::size_t i = 0; i < 4; ++i) {
        margins_[i] = PointsSlider(names[i], values[i], marginValues_[i]);
        // `PointsSlider` parents both widgets to the dialog, so they are moved onto this page.
        margins_[i]->setParent(page);
        marginValues_[i]->setParent(page);
        const int row = int(i);
        grid->addWidget(new QLabel(captions[i], page), row, 0);
        grid->addWidget(marginValues_[i], row, 1);
        grid->addWidget(margins_[i], row, 2);
    }
    grid->addWidget(new QLabel("Unit = 1 Point", page), 4, 2);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);

    // Built the same way as `PositionCombo`: "No Page Numbers" at 0, then the six positions.
    printPage_ = Combo(page, "PPrintPage", {"No Page Numbers"});
    for (const char* item : kPositions)
        printPage_->addItem(item);
    printDate_ = PositionCombo(page, "PPrintDate", "No Dates");
    printTime_ = PositionCombo(page, "PPrintTime", "No Times");
    auto* combos = new QHBoxLayout;
    for (QComboBox* combo : {printPage_, printDate_, printTime_})
        combos->addWidget(combo);
    combos->addStretch(1);
    outer->addLayout(combos);
    outer->addStretch(1);
    return page;
}

// ---- showing ------------------------------------------------------------------------

void TConfiguration::showEvent(QShowEvent* event) {
    // Only shows the program asks for reload the preferences; a spontaneous show from the window
    // system leaves whatever the user has already set.
    if (!event->spontaneous()) FormShow();
    AuxWindow::showEvent(event);
}

void TConfiguration::FormShow() {
    // Only the first show starts on the Save page; later shows keep the tab last used.
    if (!shownBefore_) pages_->setCurrentIndex(0);
    shownBefore_ = true;
    edits_ = CurrentPreferences(session_);
    const Settings& s = edits_.settings;

    never_->setChecked(s.AutoSave == 0);
    whenChanged_->setChecked(s.AutoSave == 1);
    timed_->setChecked(s.AutoSave == 2);
    // The seconds field is blank unless the timed mode is in force.
    seconds_->setText(s.AutoSave == 2 ? QString::number(s.AutoSaveSeconds) : QString());
    saveOnExit_->setChecked(s.SaveOnExit);

    autofindSelected_->setChecked(s.FindSelection);
    catsFromZero_->setChecked(s.CatsFromZero);
    insImpliesEdit_->setChecked(s.InsImpliesEdit);
    makeBackup_->setChecked(s.KeepOldCopy);
    autoLoad_->setChecked(s.AutoReload);
    keyGrip_->setChecked(s.PreviewByArrows);
    // If the stored method matches no button, none is checked, and `CfgOKClick` then stores 0.
    if (QAbstractButton* b = wcm_->button(s.WordCountMethod)) b->setChecked(true);
    indent_->setValue(s.ParagraphIndentPoints);
    // Set explicitly because `setValue` emits `valueChanged` only when the value differs from the
    // slider's current one, so the label could keep stale text.
    indentValue_->setText(QString::number(s.ParagraphIndentPoints));
    forbidFormatting_->setChecked(s.ForbidFormatting);
    rememberPad_->setChecked(s.TrayPadRememberStatus);
    ShowFontButton();

    outboxOnDupe_->setCurrentIndex(s.OutboxOnDupe);
    dupesOnDupe_->setCurrentIndex(s.DupesOnDupe);
    outboxOnMove_->setCurrentIndex(s.OutboxOnMove);

    const int margins[] = {s.MarginPointsTop, s.MarginPointsBottom, s.MarginPointsLeft,
                           s.MarginPointsRight};
    for (std::size_t i = 0; i < 4; ++i) {
        margins_[i]->setValue(margins[i]);
        marginValues_[i]->setText(QString::number(margins[i]));
    }
    printPage_->setCurrentIndex(s.NotePrintPage);
    printDate_->setCurrentIndex(s.NotePrintDate);
    printTime_->setCurrentIndex(s.NotePrintTime);

    ShowColours();
    RefreshEdits();
    cancel_->setFocus();
}

// Returns a reference into `edits_`, so callers can assign the colour through it. Tags 17 to 24
// are the four classes: tag 22 gives (22-17)/2 = 2, and the odd offset 5 picks `classText[2]`.
std::int32_t& TConfiguration::ColourOf(int tag) {
    Settings& s = edits_.settings;
    switch (tag) {
    case 9:
        return s.NormalBackground;
    case 10:
        return s.NormalText;
    case 11:
        return s.SelectedBackground;
    case 12:
        return s.SelectedText;
    case 13:
        return s.ActiveBackground;
    case 14:
        return s.ActiveText;
    case 15:
        return s.BookmarkBackground;
    case 16:
        return s.BookmarkText;
    case 25:
        return s.WCBackground;
    case 26:
        return s.WCText;
    case 27:
        return edits_.emptyBackground;
    default:
        break;
    }
    const auto index = std::size_t((tag - 17) / 2);
    return (tag - 17) % 2 == 0 ? edits_.classBackground[index] : edits_.classText[index];
}

// Paints every sample, the class labels (with their names) and every swatch from `edits_`; colour
// edits are left alone.
void TConfiguration::ShowColours() {
    const Settings& s = edits_.settings;
    auto paint = [](QLabel* label, std::int32_t background, std::int32_t text) {
        label->setStyleSheet(
            QString("QLabel { background: %1; color: %2; }").arg(Css(background), Css(text)));
    };
    paint(normal_, s.NormalBackground, s.NormalText);
    paint(selected_, s.SelectedBackground, s.SelectedText);
    paint(active_, s.ActiveBackground, s.ActiveText);
    paint(bookmark_, s.BookmarkBackground, s.BookmarkText);
    for (std::size_t i = 0; i < 4; ++i) {
        classLabels_[i]->setText(FromWin1252(edits_.classNames[i]));
        paint(classLabels_[i], edits_.classBackground[i], edits_.classText[i]);
    }
    paint(wordCount_, s.WCBackground, s.WCText);
    // Empty notes have no text colour of their own and use the normal text colour.
    paint(empties_, edits_.emptyBackground, s.NormalText);
    for (int tag = kFirstSwatchTag; tag <= kLastSwatchTag; ++tag)
        swatches_[std::size_t(tag - kFirstSwatchTag)]->setColor(ColourOf(tag));
}

// Overwrites every colour edit, so text typed but not confirmed with Enter is lost.
void TConfiguration::RefreshEdits() {
    for (int tag = kFirstSwatchTag; tag <= kLastSwatchTag; ++tag)
        colourEdits_[std::size_t(tag - kFirstSwatchTag)]->setText(
            FromUtf8(ColorText(ColourOf(tag))));
}

void TConfiguration::SwatchClicked(int tag) {
    // The custom colours: A..D the four background swatches, I..L the four text swatches.
    std::vector<std::uint32_t> custom(16, 0xFFFFFF);
    for (std::size_t i = 0; i < 4; ++i) {
        // With i = 2, tag 13 fills slot 2 and tag 14 fills slot 10; the unset slots stay white.
        custom[i] = std::uint32_t(ColourOf(9 + 2 * int(i)));
        custom[8 + i] = std::uint32_t(ColourOf(10 + 2 * int(i)));
    }
    const std::optional<QColor> chosen = dialogs_.ChooseColor(ToQColor(ColourOf(tag)), custom);
    // A cancelled picker leaves the colour as it was.
    if (!chosen) return;
    ColourOf(tag) = FromQColor(*chosen);
    ShowColours();
    // The edits are rewritten too, which drops any other colour typed but not yet confirmed.
    RefreshEdits();
}

// Finds the edit's slot by pointer to get its tag. Returns false when the text is not a colour,
// which `CfgOKClick` uses to stop.
bool TConfiguration::ColourEntered(QLineEdit& edit) {
    const int index =
        int(std::find(colourEdits_.begin(), colourEdits_.end(), &edit) - colourEdits_.begin());
    const int tag = kFirstSwatchTag + index;
    const std::optional<std::int32_t> colour = ParseColorText(ToWin1252(edit.text()));
    if (!colour) {
        // Refused in place: the edit shows the colour in force again.
        QApplication::beep();
        edit.setText(FromUtf8(ColorText(ColourOf(tag))));
        edit.selectAll();
        return false;
    }
    // Only this edit is rewritten, in the standard form; the other edits keep whatever they hold.
    ColourOf(tag) = *colour;
    edit.setText(FromUtf8(ColorText(*colour)));
    ShowColours();
    return true;
}

// The typed name is checked twice, for Windows-1252 and by `CleanClassName`, before it replaces
// the class name in `edits_`.
void TConfiguration::ClassLabelClicked(int index) {
    const std::size_t i = std::size_t(index);
    const std::optional<std::string> typed = session_.ui.InputBox(
        "Name custom label", "Name custom label", text::Win1252ToUtf8(edits_.classNames[i]));
    if (!typed) return;
    bool lossy = false;
    const std::string bytes = text::Utf8ToWin1252(*typed, &lossy);
    if (lossy) {
        // The document keeps class names as Windows-1252: a character it cannot hold
        // would be lost.
        session_.ui.Message("A class name can hold only Windows-1252 characters.");
        return;
    }
    // An empty result means nothing is left of the name once cleaned.
    const std::optional<std::string> name = CleanClassName(bytes);
    if (!name) {
        session_.ui.Message("Nothing left after removing \"~end~\".");
        return;
    }
    edits_.classNames[i] = *name;
    ShowColours();
}

// The button shows the chosen face and size in its own font; a size of 0 or below is drawn at 10
// points, though the caption shows the stored number.
void TConfiguration::ShowFontButton() {
    const Settings& s = edits_.settings;
    const QString name = FromWin1252(s.EditorFontName);
    fontButton_->setText(
        QString("Set Std Editor Font (now: %1 %2)").arg(name).arg(s.EditorFontSize));
    QFont font(name);
    font.setPointSize(s.EditorFontSize > 0 ? s.EditorFontSize : 10);
    font.setBold(s.EditorFontStyle.Bold);
    font.setItalic(s.EditorFontStyle.Italic);
    font.setUnderline(s.EditorFontStyle.Underline);
    font.setStrikeOut(s.EditorFontStyle.StrikeOut);
    fontButton_->setFont(font);
}

void TConfiguration::FontButtonClicked() {
    Settings& s = edits_.settings;
    const auto chosen =
        dialogs_.ChooseFont(text::Win1252ToUtf8(s.EditorFontName), double(s.EditorFontSize));
    if (!chosen) return;
    bool lossy = false;
    const std::string name = text::Utf8ToWin1252(chosen->first, &lossy);
    if (lossy) return; // a face the configuration file cannot name
    s.EditorFontName = name;
    // The chosen size is rounded to the nearest point and is at least 1, e.g. 10.6 becomes 11.
    s.EditorFontSize = std::max(1, int(chosen->second + 0.5));
    // The bold, italic, underline and strike-out flags are reset to plain for every new face.
    s.EditorFontStyle = FontStyle{};
    ShowFontButton();
}

// ---- "Update" -----------------------------------------------------------------------

bool TConfiguration::CfgOKClick() {
    // A colour typed but not yet taken with Enter counts too; one that is no colour
    // keeps the dialog open on it.
    for (QLineEdit* edit : colourEdits_) {
        // The tag comes from the edit's slot; an edit whose text equals the colour in force, in
        // the standard form, was not touched and is skipped.
        const int tag =
            kFirstSwatchTag +
            int(std::find(colourEdits_.begin(), colourEdits_.end(), edit) - colourEdits_.begin());
        if (edit->text() == FromUtf8(ColorText(ColourOf(tag)))) continue;
        if (!ColourEntered(*edit)) {
            // Page 1 is the Coloring page; the bad edit has already been reset and selected by
            // `ColourEntered`.
            pages_->setCurrentIndex(1);
            edit->setFocus();
            return false;
        }
    }

    Settings& s = edits_.settings;
    // Timed wins over "After each change", and with no radio checked the mode is 0 (manual).
    s.AutoSave = timed_->isChecked() ? 2 : whenChanged_->isChecked() ? 1 : 0;
    s.SaveOnExit = saveOnExit_->isChecked();
    s.FindSelection = autofindSelected_->isChecked();
    s.CatsFromZero = catsFromZero_->isChecked();
    s.InsImpliesEdit = insImpliesEdit_->isChecked();
    s.KeepOldCopy = makeBackup_->isChecked();
    s.AutoReload = autoLoad_->isChecked();
    s.OutboxOnDupe = outboxOnDupe_->currentIndex();
    s.DupesOnDupe = dupesOnDupe_->currentIndex();
    s.OutboxOnMove = outboxOnMove_->currentIndex();
    s.PreviewByArrows = keyGrip_->isChecked();
    // `checkedId` is -1 when no button is checked, which becomes 0.
    s.WordCountMethod = std::max(0, wcm_->checkedId());
    s.MarginPointsTop = margins_[0]->value();
    s.MarginPointsBottom = margins_[1]->value();
    s.MarginPointsLeft = margins_[2]->value();
    s.MarginPointsRight = margins_[3]->value();
    s.ParagraphIndentPoints = indent_->value();
    s.NotePrintPage = printPage_->currentIndex();
    s.NotePrintDate = printDate_->currentIndex();
    s.NotePrintTime = printTime_->currentIndex();
    s.TrayPadRememberStatus = rememberPad_->isChecked();
    s.ForbidFormatting = forbidFormatting_->isChecked();

    // The seconds text goes to `ApplyPreferences` unparsed. On any outcome other than Applied, the
    // dialog stays open on the Save page with the seconds selected, and `edits_` keeps the values
    // just read back.
    if (ApplyPreferences(session_, edits_, ToWin1252(seconds_->text())) !=
        PreferencesOutcome::Applied) {
        pages_->setCurrentIndex(0);
        seconds_->setFocus();
        seconds_->selectAll();
        return false;
    }
    // Listeners hear `applied` before the dialog closes.
    emit applied();
    accept();
    return true;
}

} // namespace tessary
