/*
 * Walks the text by code point, replaces what a file name must not hold, and stops before the
 * UTF-8 byte limit.
 */
#include "SafeFileName.h"

namespace varkel::programs {

QString SafeFileName(const QString& text)
{
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        int units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        } else if (QChar::isSurrogate(code)) {
            code = U'_';
        }
        // Only the first character is tested for a dot, so "..a" becomes "_.a".
        if (code < 0x20 || code == 0x7F || code == U'/' || code == U'\\' || (out.isEmpty() && code == U'.'))
            code = U'_';
        const int size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        // With 254 bytes used, a two-byte character would make 256, so the name ends before it.
        if (bytes + size > kMaxFileNameBytes)
            break;
        bytes += size;
        if (units == 2)
            out.append(text.mid(i, 2));
        else
            out.append(QChar(static_cast<char16_t>(code)));
        i += units - 1;
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace varkel::programs
