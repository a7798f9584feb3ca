/*
 * Copies the text one UTF-16 unit at a time, putting escapes in place of control characters and
 * the two Unicode separators: 0x1B becomes "\x1b". A backslash already there is copied unchanged,
 * so the result is for reading, not for turning back.
 */
#include "OneLineText.h"

namespace varkel::programs {

QString OneLineText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\r')
            out += QStringLiteral("\\r");
        else if (code == u'\n')
            out += QStringLiteral("\\n");
        else if (code == u'\t')
            out += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(code), 2, 16, QLatin1Char('0'));
        else if (code == 0x2028 || code == 0x2029)
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(code), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace varkel::programs
