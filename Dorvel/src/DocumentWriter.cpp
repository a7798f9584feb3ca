/*
 * Builds an XML document as one growing string. Element, Number, Hex and Word turn a value into
 * text and hand it to Line, which adds the indent, the tags and, when asked, the escaping done by
 * AppendEscaped. The indent stays in force until the next Indent call, so it must be set before
 * the lines it is meant for. Tags are not matched up here: callers make their calls in document
 * order and close what they open.
 */
#include "DocumentWriter.h"

#include <charconv>

#include "Utf8Text.h"

namespace dorvel {
namespace {

// The result points into `buffer`, which must outlive it. Sixteen bytes are enough for the values
// passed here: -2147483648 takes 11 characters and 32-bit hexadecimal 8. to_chars writes no
// terminator, so the length comes from its end pointer.
template <class T>
std::string_view Format(char (&buffer)[16], T value, int base = 10) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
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
            // A length of 0 means no valid character starts here. Only one byte is skipped, so the
            // next one is tried as a start: 0xFF followed by A gives U+FFFD and then A.
            if (length == 0) {
                out += kReplacement;
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            // i already stands on the next character, so the shared step at the end of the loop
            // must be passed over.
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

// Only values made here from digits go in with `escape` false; text from a record or a table has
// to be escaped.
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
    // The bits are reread as signed, so 4294967295 is written as -1.
    Number(name, static_cast<int32_t>(value));
}

void DocumentWriter::Number(std::string_view name, int32_t value) {
    char buffer[16];
    Line(name, Format(buffer, value), false);
}

void DocumentWriter::Hex(std::string_view name, uint32_t value, std::string_view prefix) {
    char buffer[16];
    std::string digits(prefix);
    // No zeros are padded in: 255 with the prefix "0x" becomes 0xff.
    digits += Format(buffer, value, 16);
    Line(name, digits, false);
}

void DocumentWriter::Word(std::string_view name, uint32_t index, const WordTable& table) {
    if (const auto word = table.Word(index)) Line(name, *word, true);
}

}  // namespace dorvel
