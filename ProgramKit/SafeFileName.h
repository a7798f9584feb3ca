// File names made from what a camera reports (addresses, names, event texts):
// the text becomes exactly one path element, so it can never lead out of the
// folder the file is written to.
#pragma once

#include <QString>

namespace varkel::programs {

// Longest file name, in UTF-8 bytes, that Linux file systems take.
constexpr int kMaxFileNameBytes = 255;

// '/', '\', control characters and broken UTF-16 become '_'; a leading '.'
// becomes '_' (no "..", no hidden file); an empty text gives "_"; the name
// is cut to kMaxFileNameBytes at a character boundary.
QString SafeFileName(const QString& text);

} // namespace varkel::programs
