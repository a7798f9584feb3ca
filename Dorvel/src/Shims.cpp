/*
 * Does the work behind the exports that needs no record type: counting list items, fetching an
 * item's id and handing over finished documents. The list functions look the item up through the
 * thread's shared list index and turn a failed lookup into the caller's ListCodes. Deliver ends
 * each make-up to a buffer, and WriteFile each one to a file.
 */
#include "Shims.h"

#include "FileHandle.h"

#include <cstdio>
#include <limits>

namespace dorvel {

int32_t CountList(const char* text, const char* root, const char* item, uint32_t* count, ListCodes codes) {
    if (count == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ListCount(text, RootList(root, item));
    if (!found.list) return codes.noRoot;
    *count = static_cast<uint32_t>(found.count);
    return DVL_OK;
}

int32_t ListItemId(const char* text, const char* root, const char* item, int64_t index, char* id, uint32_t idSize,
                   ListCodes codes) {
    if (id == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ParsedListItem(text, root, item, index < 0 ? 0 : index);
    if (!found.list) return codes.noRoot;
    if (found.element == nullptr) return codes.noItem;
    const TiXmlElement* idElement = found.element->FirstChildElement("id");
    if (idElement == nullptr) return codes.noId;
    const char* value = ElementText(idElement);
    // An id element without text counts as success and leaves the caller's buffer alone.
    if (value == nullptr) return DVL_OK;
    // An id is copied whole or not at all: a cut id names another resource.
    const size_t size = std::strlen(value);
    if (size >= idSize) return DVL_ERR_CAPACITY;
    std::memcpy(id, value, size + 1);
    return DVL_OK;
}

int32_t Deliver(const std::string& document, char* buffer, uint32_t capacity, uint32_t* length) {
    // The largest 32-bit size is refused too, so that the length plus its terminator still fits a
    // uint32_t.
    if (document.size() >= std::numeric_limits<uint32_t>::max()) return DVL_ERR_CAPACITY;
    *length = static_cast<uint32_t>(document.size());
    // A document of 10 bytes needs a capacity of 11. A null buffer with capacity 0 ends here, with
    // the length already set, so a caller can ask for the size first.
    if (document.size() + 1 > capacity) {
        if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
        return DVL_ERR_CAPACITY;
    }
    std::memcpy(buffer, document.c_str(), document.size() + 1);
    return DVL_OK;
}

int32_t WriteFile(const std::string& document, const char* path, int32_t failCode) {
    FileHandle file(std::fopen(path, "w"));
    if (!file) return failCode;
    const size_t written = std::fwrite(document.data(), 1, document.size(), file.get());
    // A short write or a failed flush is a failure, not a success.
    const bool closed = std::fclose(file.release()) == 0;
    // The file is closed even after a short write, and release() keeps the handle from closing it
    // a second time.
    return written == document.size() && closed ? DVL_OK : failCode;
}

}  // namespace dorvel
