/*
 * Implements the note-colour commands. ChangeNoteColor gathers the label colours, plus the note's
 * own background and text when it has them, asks a ColorChooser for one colour and stores the pair
 * with SetNoteColors. ResetNoteColorsAt stores 0 for both colours. The two Click functions apply
 * these to the grid's current cell, then mark the document changed and repaint that cell. The
 * label colours come from a replaceable program-wide source, with eight colours from the settings
 * as the fallback.
 */
#include "grid/colorcommands.h"

#include "core/model/operations.h"
#include "core/model/options.h"
#include "grid/notegrid.h"
#include "qtbridge/qtconvert.h"

#include <QColorDialog>

namespace tessary {

namespace {

// A function-local static holds the source, so it starts empty and lives for the whole program.
ColorLabelSource& LabelSource() {
    static ColorLabelSource source;
    return source;
}

// True when column c is a category and r indexes one of its notes; row 0 passes this test too.
bool HoldsNote(const TessaryDocument& doc, int c, int r) {
    return c >= 1 && c <= kMaxCategories && r >= 0 &&
           static_cast<std::size_t>(r) < doc.CategoryNotes[c].size();
}

} // namespace

void SetColorLabelSource(ColorLabelSource source) {
    LabelSource() = std::move(source);
}

std::vector<std::int32_t> ColorLabelColors(const Session& session) {
    // A set source replaces the settings' colours entirely.
    if (LabelSource()) return LabelSource()(session);
    const Settings& s = session.settings;
    return {s.NormalBackground, s.SelectedBackground, s.ActiveBackground, s.BookmarkBackground,
            s.NormalText,       s.SelectedText,       s.ActiveText,       s.BookmarkText};
}

std::optional<std::int32_t> DialogColorChooser::ChooseColor(std::int32_t initial,
                                                            const std::vector<std::int32_t>& custom,
                                                            QWidget* parent) {
    // The dialog's custom colours stand in two rows of eight and are numbered down the
    // columns; the labels take A-D (top row) and I-L (bottom row), the note's own
    // background and text the next column.
    auto slot = [](int letter) { return (letter % 8) * 2 + letter / 8; };
    // kLetters maps custom[i] to a letter, and slot turns that letter into the dialog index. For
    // example, custom[5] is letter 9, giving slot 1 * 2 + 1 = 3; custom[9], the note's text, is
    // letter 12, giving slot 4 * 2 + 1 = 9. Entries past the tenth are ignored.
    static const int kLetters[] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 12};
    for (std::size_t i = 0; i < custom.size() && i < std::size(kLetters); ++i)
        QColorDialog::setCustomColor(slot(kLetters[i]), ToQColor(custom[i]));
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

bool ChangeNoteColor(Session& session, int c, int r, ColorItem item, ColorChooser& chooser,
                     QWidget* parent) {
    TessaryDocument& doc = session.doc;
    // Row 0 is refused here, so only notes get colours through the dialog.
    if (r < 1 || !HoldsNote(doc, c, r)) return false;
    NoteColors colors = GetNoteColors(doc, c, r);
    std::vector<std::int32_t> custom = ColorLabelColors(session);
    // Equal text and background colours mark a note without own colours.
    if (colors.text == colors.background) {
        // Without own colours the note starts from the normal ones. They are stored only
        // with the chosen colour, so that a cancelled dialog changes nothing.
        colors.text = session.settings.NormalText;
        colors.background = session.settings.NormalBackground;
    } else {
        custom.push_back(colors.background);
        custom.push_back(colors.text);
    }
    const std::int32_t initial = item == ColorItem::Text ? colors.text : colors.background;
    const std::optional<std::int32_t> chosen = chooser.ChooseColor(initial, custom, parent);
    if (!chosen) return false;
    if (item == ColorItem::Text)
        colors.text = *chosen;
    else
        colors.background = *chosen;
    // Both colours are written, including the unchanged one, so a note that had no own colours
    // takes the normal colour for the other.
    SetNoteColors(doc, c, r, colors.text, colors.background);
    return true;
}

bool ResetNoteColorsAt(Session& session, int c, int r) {
    if (!HoldsNote(session.doc, c, r)) return false;
    SetNoteColors(session.doc, c, r, 0, 0);
    return true;
}

bool SetBackgroundColorClick(NoteGrid& grid, ColorItem item, ColorChooser& chooser) {
    Session& session = grid.session();
    const int c = grid.currentCol(), r = grid.currentRow();
    // Nothing is marked or repainted when no colour was stored.
    if (!ChangeNoteColor(session, c, r, item, chooser, grid.window())) return false;
    MarkDocumentChanged(session);
    grid.repaintCell(c, r);
    return true;
}

bool NormalColorsClick(NoteGrid& grid) {
    Session& session = grid.session();
    const int c = grid.currentCol(), r = grid.currentRow();
    if (!ResetNoteColorsAt(session, c, r)) return false;
    MarkDocumentChanged(session);
    grid.repaintCell(c, r);
    return true;
}

} // namespace tessary
