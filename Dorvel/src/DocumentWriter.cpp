#include "DocumentWriter.h"

#include <charconv>

namespace dorvel {
namespace {

template <class T>
std::string_view Format(char (&buffer)[16], T value, int base = 10) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool InRange(std::string_view text, size_t i, unsigned low, unsigned high) {
    if (i >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[i]);
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 character (RFC 3629) at text[i], which
// is not ASCII; 0 when the bytes there are no such character, or are one of
// the non-characters U+FFFE and U+FFFF that XML excludes.
size_t Utf8CharacterLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC2 && lead <= 0xDF) return InRange(text, i + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        if (!InRange(text, i + 1, low, high) || !InRange(text, i + 2, 0x80, 0xBF)) return 0;
        if (lead == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return InRange(text, i + 1, low, high) && InRange(text, i + 2, 0x80, 0xBF) && InRange(text, i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (static_cast<unsigned char>(c) < 0x80) {
            // XML allows no other control characters than these three.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += kReplacement;
            } else {
                out += c;
            }
        } else {
            // A stray byte would make the parser swallow what follows it (the
            // closing tag included): only whole, valid characters pass.
            const size_t length = Utf8CharacterLength(text, i);
            if (length == 0) {
                out += kReplacement;
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
    }
}

DocumentWriter& DocumentWriter::Raw(std::string_view text) {
    text_ += text;
    return *this;
}

DocumentWriter& DocumentWriter::Open(std::string_view name) {
    text_ += indent_;
    text_ += '<';
    text_ += name;
    text_ += " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
    return *this;
}

DocumentWriter& DocumentWriter::Start(std::string_view name) {
    text_ += indent_;
    text_ += '<';
    text_ += name;
    text_ += ">\n";
    return *this;
}

DocumentWriter& DocumentWriter::End(std::string_view name) {
    text_ += indent_;
    text_ += "</";
    text_ += name;
    text_ += ">\n";
    return *this;
}

DocumentWriter& DocumentWriter::Indent(std::string_view indent) {
    indent_ = indent;
    return *this;
}

void DocumentWriter::Line(std::string_view name, std::string_view value, bool escape) {
    text_ += indent_;
    text_ += '<';
    text_ += name;
    text_ += '>';
    if (escape) {
        AppendEscaped(text_, value);
    } else {
        text_ += value;
    }
    text_ += "</";
    text_ += name;
    text_ += ">\n";
}

void DocumentWriter::Element(std::string_view name, std::string_view text) {
    Line(name, text, true);
}

void DocumentWriter::Number(std::string_view name, uint16_t value) {
    char buffer[16];
    Line(name, Format(buffer, value), false);
}

void DocumentWriter::Number(std::string_view name, uint32_t value) {
    Number(name, static_cast<int32_t>(value));
}

void DocumentWriter::Number(std::string_view name, int32_t value) {
    char buffer[16];
    Line(name, Format(buffer, value), false);
}

void DocumentWriter::Hex(std::string_view name, uint32_t value, std::string_view prefix) {
    char buffer[16];
    std::string digits(prefix);
    digits += Format(buffer, value, 16);
    Line(name, digits, false);
}

void DocumentWriter::Word(std::string_view name, uint32_t index, const WordTable& table) {
    if (const auto word = table.Word(index)) Line(name, *word, true);
}

}  // namespace dorvel
