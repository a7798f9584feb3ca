// Texts shared by the programs' windows: the text of a result code and the
// copy of a typed text into a fixed text field of a settings record.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::programkit {

// The text a window shows for a result code. The tabs are part of the
// texts: they line the codes up in the boxes and reports that show them.
// Codes without a text of their own read "FAIL (undefined code N)", N signed.
std::string GetErrorCodeText(uint32_t code);

// The sample programs print their own texts for the codes above 10.
enum class SampleTexts {
    // The trigger-image sample: codes 1 to 10 and 12 as the test program,
    // any other code "FAIL (undefined)" with no number.
    TriggerImage,
    // The event receiver sample: codes 1 to 13 as the test program, 14 to 18
    // its own, any other code "FAIL (undefined)".
    EventReceiver,
};
std::string GetErrorCodeText(uint32_t code, SampleTexts texts);

// Copies `text` into a record's text field of `width` bytes: cut to at most
// width - 1 bytes at a UTF-8 character boundary, then zero-filled, so the
// field is always terminated. Always true.
bool CopyStringToBuffer(std::string_view text, char* field, size_t width);

template <size_t N>
bool CopyStringToBuffer(std::string_view text, char (&field)[N])
{
    return CopyStringToBuffer(text, field, N);
}

// A record's text field up to its zero, never past the field.
template <size_t N>
std::string_view FieldText(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string_view(field, length);
}

// A UTF-8 text as a QString.
inline QString Utf8String(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The same as a QString (UTF-8).
template <size_t N>
QString FieldString(const char (&field)[N])
{
    return Utf8String(FieldText(field));
}

} // namespace varkel::programkit
