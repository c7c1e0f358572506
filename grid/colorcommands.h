// The note-colour commands of the grid's pop-up menu and the Note menu: "Background"
// and "Text" under "Color" (SetBackgroundColorClick) and "Normal" (NormalColorsClick).
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tessary {

class NoteGrid;

// Which colour a "Color" menu item changes.
enum class ColorItem { Background, Text };

// The colour dialog. `custom` lists the colours to offer besides the standard ones, in
// order: the colour labels A-D, the colour labels I-L, then (when the note has own
// colours) its background and its text colour.
class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    virtual std::optional<std::int32_t>
    ChooseColor(std::int32_t initial, const std::vector<std::int32_t>& custom, QWidget* parent) = 0;
};

// The platform's colour dialog: the colour labels fill the first four custom colours of
// both rows, the note's own colours the fifth.
class DialogColorChooser : public ColorChooser {
public:
    std::optional<std::int32_t> ChooseColor(std::int32_t initial,
                                            const std::vector<std::int32_t>& custom,
                                            QWidget* parent) override;
};

// The eight colour-label colours (labels A-D, then I-L). Until the editorial colours
// window supplies them through SetColorLabelSource, they are the four cell backgrounds
// (normal, outboxed, active, bookmark) and the four cell text colours of the settings,
// as the preferences dialog's swatches show them.
class ColorLabelSource {
public:
    virtual ~ColorLabelSource() = default;
    virtual std::vector<std::int32_t> ColorLabels(const Session& session) const = 0;
};
// Sets the source for as long as it lives (null: the settings' colours again).
void SetColorLabelSource(const ColorLabelSource* source);
std::vector<std::int32_t> ColorLabelColors(const Session& session);

// "Background"/"Text" on cell (c, r): for a note only; starts from the note's own
// colours or, without them, the normal ones. Returns true when colours were stored; a
// cancelled dialog leaves the note untouched.
bool ChangeNoteColor(Session& session, int c, int r, ColorItem item, ColorChooser& chooser,
                     QWidget* parent = nullptr);
// "Normal" on cell (c, r): stores text 0 and background 0 (no own colours) on the
// category name or a note; false for a cell without one.
bool ResetNoteColorsAt(Session& session, int c, int r);

// The commands on the grid's current cell; they mark the document changed and repaint
// the cell when they changed it.
bool SetBackgroundColorClick(NoteGrid& grid, ColorItem item, ColorChooser& chooser);
bool NormalColorsClick(NoteGrid& grid);

} // namespace tessary
