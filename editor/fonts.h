// The editor's faces on this desktop. Notes name the faces of the platform they were
// written on ("Courier New" above all); where such a face is missing, a metric-compatible
// substitute shows it, and the font dialog works with the face that really shows.
#pragma once

#include <QFont>
#include <QString>

#include <string>

namespace tessary {

// Substitutes for the faces notes commonly name (idempotent): "Courier New" shows as
// Liberation Mono where it is missing, whatever the fontconfig setup says.
void InstallFontSubstitutes();

// The font the font dialog opens on for a selection's face and size (points; 0: none):
// the face that really shows it, which the dialog can find in its list.
QFont FontDialogPreset(const std::string& face, double points);

// The face name a confirmed font dialog gives the selection: the selection's own name when
// the chosen family is the one that showed it (so confirming changes nothing), else the
// chosen family (UTF-8).
std::string ChosenFace(const std::string& face, const QFont& preset, const QFont& chosen);

} // namespace tessary
