// The export kinds, written once. Each DVL_* export is one call of a shim
// with the document's names and its reader or writer:
//
//     int32_t DVL_ParseTime(const char* text, int32_t, _DVL_TIME* time) {
//         return ParseText(text, "Time", time, ReadTime);
//     }
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "Document.h"
#include "DocumentCache.h"
#include "DocumentWriter.h"
#include "Dorvel.h"
#include "FieldReader.h"

namespace dorvel {

// Result codes of the list functions; the camera-specific lists report every
// failure as DVL_ERR_MISSING.
struct ListCodes {
    int32_t noRoot = DVL_ERR_ROOT;
    int32_t noItem = DVL_ERR_MISSING;
    int32_t noId = DVL_ERR_NO_ID;
};
inline constexpr ListCodes kPsiaList{};
inline constexpr ListCodes kCameraList{DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_ERR_MISSING};

// Runs `read(FieldReader&, Rec&)` over `element` into a zeroed record of its
// own and copies that record to `out` only on success; then the texts that
// did not fit their fields go to the caller's `whole` (may be null).
template <class Rec, class Read>
int32_t ReadInto(const TiXmlElement* element, Rec* out, Read read, const _DVL_WHOLE_TEXTS* whole = nullptr) {
    static_assert(std::is_trivially_copyable_v<Rec>);
    // Some records run to tens of kilobytes: keep them off the stack.
    auto record = std::make_unique<Rec>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(Rec));
    FoundTexts found;
    ReadOutcome outcome;
    if (whole != nullptr && whole->found != nullptr) {
        outcome.found = &found;
        outcome.place = FieldPlace{reinterpret_cast<const char*>(record.get()), sizeof(Rec), 0};
    }
    FieldReader reader(element, outcome);
    read(reader, *record);
    if (outcome.code == DVL_OK) {
        std::memcpy(static_cast<void*>(out), record.get(), sizeof(Rec));
        found.Deliver(whole);
    }
    return outcome.code;
}

// Parse: the document's root `root` read into the caller's record.
template <class Rec, class Read>
int32_t ParseText(const char* text, const char* root, Rec* out, Read read, int32_t noRoot = DVL_ERR_ROOT,
                  const _DVL_WHOLE_TEXTS* whole = nullptr) {
    if (out == nullptr) return DVL_ERR_ARGUMENT;
    Document document;
    document.Parse(text);
    const TiXmlElement* element = document.Root(root);
    return element != nullptr ? ReadInto(element, out, read, whole) : noRoot;
}

// WithFile: as ParseText, the document loaded from `path`.
template <class Rec, class Read>
int32_t ParseFile(const char* path, const char* root, Rec* out, Read read, int32_t noRoot = DVL_ERR_ROOT) {
    if (out == nullptr || path == nullptr) return DVL_ERR_ARGUMENT;
    Document document;
    if (!document.Load(path)) return DVL_ERR_FILE_LOAD;
    const TiXmlElement* element = document.Root(root);
    return element != nullptr ? ReadInto(element, out, read) : noRoot;
}

// The readers that write the caller's outputs in place: `read(FieldReader&)`
// runs over the root and writes whatever it writes as it goes.
template <class Read>
int32_t ParseInPlace(const char* text, const char* root, Read read, int32_t noRoot = DVL_ERR_ROOT) {
    Document document;
    document.Parse(text);
    const TiXmlElement* element = document.Root(root);
    if (element == nullptr) return noRoot;
    ReadOutcome outcome;
    FieldReader reader(element, outcome);
    read(reader);
    return outcome.code;
}

// A single document is parsed for the call alone; the list functions below
// (GetNum, GetID, ParseList) share the thread's index of its last list
// document (DocumentCache.h), since a list is read one call per item.

// ParseList: the item at `index` of the list read into the caller's record.
template <class Rec, class Read>
int32_t ParseListItem(const char* text, const char* root, const char* item, int64_t index, Rec* out, Read read,
                      ListCodes codes = kPsiaList, const _DVL_WHOLE_TEXTS* whole = nullptr) {
    if (out == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ParsedListItem(text, root, item, index);
    if (!found.list) return codes.noRoot;
    return found.element != nullptr ? ReadInto(found.element.get(), out, read, whole) : codes.noItem;
}

// GetNum: the number of `item` children of the list root.
int32_t CountList(const char* text, const char* root, const char* item, uint32_t* count, ListCodes codes = kPsiaList);

// GetID: the `id` text of the item at `index` (0 or less: the first item),
// copied with its terminator only when it fits `idSize` bytes.
int32_t ListItemId(const char* text, const char* root, const char* item, int64_t index, char* id, uint32_t idSize,
                   ListCodes codes = kPsiaList);

// Copies a finished document and its terminator into the caller's buffer
// when it fits; the length is reported either way.
int32_t Deliver(const std::string& document, char* buffer, uint32_t capacity, uint32_t* length);

// Writes a finished document to a file, creating or truncating it.
int32_t WriteFile(const std::string& document, const char* path, int32_t failCode = DVL_ERR_FILE_CREATE);

// MakeUp with any writer: `write(DocumentWriter&)`; `wanted` gives the
// caller's whole texts for the fields written.
template <class Write>
int32_t MakeUpWith(char* buffer, uint32_t capacity, uint32_t* length, Write write, WantedTexts wanted = {}) {
    if (length == nullptr || (buffer == nullptr && capacity != 0)) return DVL_ERR_ARGUMENT;
    DocumentWriter writer(wanted);
    write(writer);
    return Deliver(writer.Str(), buffer, capacity, length);
}

// The place of a whole record, at the start of the record the caller named.
template <class Rec>
FieldPlace PlaceOf(const Rec& record) {
    return FieldPlace{reinterpret_cast<const char*>(&record), sizeof(Rec), 0};
}

// MakeUp of one record: `write(DocumentWriter&, const Rec&)`.
template <class Rec>
int32_t MakeUpToBuffer(void (*write)(DocumentWriter&, const Rec&), const Rec& record, char* buffer, uint32_t capacity,
                       uint32_t* length, const _DVL_WHOLE_TEXTS* whole = nullptr) {
    return MakeUpWith(
        buffer, capacity, length, [&](DocumentWriter& w) { write(w, record); }, WantedTexts(whole, {PlaceOf(record)}));
}

// The same for a make-up that takes its record by pointer.
template <class Rec>
int32_t MakeUpToBuffer(void (*write)(DocumentWriter&, const Rec&), const Rec* record, char* buffer, uint32_t capacity,
                       uint32_t* length, const _DVL_WHOLE_TEXTS* whole = nullptr) {
    if (record == nullptr) return DVL_ERR_ARGUMENT;
    return MakeUpToBuffer(write, *record, buffer, capacity, length, whole);
}

// ToFile of one record.
template <class Rec>
int32_t MakeUpToFile(void (*write)(DocumentWriter&, const Rec&), const Rec& record, const char* path,
                     int32_t failCode = DVL_ERR_FILE_CREATE) {
    if (path == nullptr) return DVL_ERR_ARGUMENT;
    DocumentWriter writer;
    write(writer, record);
    return WriteFile(writer.Str(), path, failCode);
}

}  // namespace dorvel
