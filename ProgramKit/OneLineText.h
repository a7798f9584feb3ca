// Camera text (file names, addresses, setup names) as the programs log it:
// always on one line, so a name holding line breaks cannot add lines of
// its own to a log.
#pragma once

#include <QString>

namespace varkel::programs {

// Line breaks and other control characters become visible escapes: CR as
// "\r", LF as "\n", tab as "\t", any other as "\xNN" (the Unicode line and
// paragraph separators and NEL too, as "\u2028", "\u2029", "\x85").
QString OneLineText(const QString& text);

} // namespace varkel::programs
