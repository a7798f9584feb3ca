// Line edits that show the camera's texts whole when their dialog opens.
#pragma once

class QLineEdit;

namespace varkel::programs {

// Characters an edit widens to at most, so a dialog still fits a small
// screen.
constexpr int kWidestEditCharacters = 64;

// Makes the edit at least as wide as its current text (at most
// kWidestEditCharacters digits wide), frame and margins included.
void WidenToText(QLineEdit* edit);

// Makes the edit at least `characters` digits wide.
void WidenToCharacters(QLineEdit* edit, int characters);

// Makes the edit at most `characters` digits wide: a number edit no wider
// than its widest value.
void NarrowToCharacters(QLineEdit* edit, int characters);

} // namespace varkel::programs
