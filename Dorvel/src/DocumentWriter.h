// The vocabulary of field writers. A document's writer is one function that
// makes one call per element line of its template:
//
//     void WriteTime(DocumentWriter& w, const _DVL_TIME& r) {
//         w.Declaration().Open("Time");
//         w.Word("timeMode", r.timeMode, kTimeMode);
//         w.Text("localTime", r.localTime);
//         w.Text("timeZone", r.timeZone);
//         w.Raw("</Time>");
//     }
//
// Element lines are written as <indent><name>value</name>"\n", the indent
// being the one last set with Indent(). Opt* calls leave the element out when
// the field holds its absent value. Every text is escaped. An enumeration
// whose index lies outside its word table leaves its element out: the writer
// never reads outside a table nor invents a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FieldValues.h"
#include "WholeTexts.h"
#include "WordTables.h"

namespace dorvel {

inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Appends `text` with the characters XML reserves in element text (&, <, >)
// as entity references. Bytes that are no valid UTF-8 character, and
// characters XML does not allow (C0 controls but tab, LF and CR; U+FFFE,
// U+FFFF), become U+FFFD: a made-up document is always well-formed.
void AppendEscaped(std::string& out, std::string_view text);

class DocumentWriter {
public:
    // `wanted` gives the caller's whole texts for the fields written.
    explicit DocumentWriter(WantedTexts wanted = {}) : wanted_(wanted) { text_.reserve(1024); }

    const std::string& Str() const { return text_; }

    // Text written as it stands (tags, line feeds, fixed values).
    DocumentWriter& Raw(std::string_view text);
    // The declaration line.
    DocumentWriter& Declaration() { return Raw(kDeclaration); }
    // <indent><name version="1.0" xmlns="urn:psialliance-org">"\n"
    DocumentWriter& Open(std::string_view name);
    // <indent><name>"\n" and <indent></name>"\n".
    DocumentWriter& Start(std::string_view name);
    DocumentWriter& End(std::string_view name);
    // The indent of the element lines that follow.
    DocumentWriter& Indent(std::string_view indent);

    // A text field: its bytes up to the first zero or the full width, or the
    // caller's whole text for it. Whether an optional one is written depends
    // on the field alone.
    template <size_t W>
    void Text(std::string_view name, const char (&field)[W]) {
        Element(name, wanted_.Of(field, W));
    }
    template <size_t W>
    void OptText(std::string_view name, const char (&field)[W]) {
        if (!IsAbsentText(field, W)) Text(name, field);
    }
    // Any text, escaped.
    void Element(std::string_view name, std::string_view text);

    // Numbers as "%d": 16-bit fields unsigned, 32-bit fields signed.
    void Number(std::string_view name, uint16_t value);
    void Number(std::string_view name, uint32_t value);
    void Number(std::string_view name, int32_t value);
    template <class T>
    void OptNumber(std::string_view name, T value) {
        if (value != AllOnes<T>()) Number(name, value);
    }
    // Lower-case hexadecimal after `prefix` ("0x" or nothing).
    void Hex(std::string_view name, uint32_t value, std::string_view prefix);

    // The word of `table` at `index`; nothing outside the table.
    void Word(std::string_view name, uint32_t index, const WordTable& table);
    void OptWord(std::string_view name, uint16_t index, const WordTable& table) {
        if (index != kAbsent16) Word(name, index, table);
    }
    void Boolean(std::string_view name, uint32_t value) { Word(name, value, kBoolean); }
    void OptBoolean(std::string_view name, uint16_t value) { OptWord(name, value, kBoolean); }

private:
    void Line(std::string_view name, std::string_view value, bool escape);

    std::string text_;
    std::string indent_;
    WantedTexts wanted_;
};

// The switches index the boolean table as signed numbers: a negative one
// lies outside it like any other index past its end.
inline uint32_t SwitchIndex(int32_t value) {
    return static_cast<uint32_t>(value);
}

}  // namespace dorvel
