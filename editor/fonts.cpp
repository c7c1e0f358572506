/*
 * Installs the "Courier New" substitution once per process and maps a note's face name to and from
 * the family the font dialog shows.
 */
#include "editor/fonts.h"

#include <QFontInfo>

namespace tessary {

void InstallFontSubstitutes() {
    // The static initializer makes the substitution run only on the first call.
    static const bool installed = [] {
        QFont::insertSubstitution("Courier New", "Liberation Mono");
        return true;
    }();
    (void)installed;
}

QFont FontDialogPreset(const std::string& face, double points) {
    QFont font(QString::fromStdString(face));
    if (points > 0) font.setPointSizeF(points);
    font.setFamily(QFontInfo(font).family());
    return font;
}

std::string ChosenFace(const std::string& face, const QFont& preset, const QFont& chosen) {
    if (chosen.family() == preset.family()) return face;
    return chosen.family().toStdString();
}

} // namespace tessary
