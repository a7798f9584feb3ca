// What a thread keeps of the last list document it was handed: where each
// item of the list starts, not the parsed tree. A list is read one export
// call per item, each handed the same text; with the index, each call parses
// its own item alone, so reading all items costs about two parses of the
// list in any order, and a thread keeps 8 bytes an item (at most 8 MiB, as
// the markup bound allows at most 1,048,576 items) after any call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "Dorvel.h"
#include "ListScan.h"

namespace dorvel {

// Where a list stands in its documents, and the name of its items. The path
// runs from a top-level element down to the list, each step the first child
// element of its name. `locate`, when set, works the path out from each text
// instead (run once a text), or returns the code that says why the text holds
// no such list.
struct ListPlace {
    using Locate = int32_t (*)(const char* text, std::vector<std::string>& path);
    std::array<std::string_view, 2> steps{};
    size_t stepCount = 0;
    std::string_view item;
    Locate locate = nullptr;
};

// A list whose root element is the document's.
inline ListPlace RootList(const char* root, const char* item) {
    return ListPlace{{root}, 1, item};
}

// A list found in a text, and the item asked for.
struct FoundItem {
    int32_t code = DVL_OK;  // the locate step's, when it found no list
    size_t depth = 0;       // steps of the path found
    bool list = false;      // the whole path was found
    size_t count = 0;       // the list's items
    WipedElement element;   // the item, parsed on its own; null when none
};

class DocumentCache {
public:
    DocumentCache() = default;
    ~DocumentCache();
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    // The list at `place` in `text` (null reads as empty), its whole text
    // checked against the kept one.
    FoundItem Count(const char* text, const ListPlace& place);

    // The same with the item at `index` parsed. A call handed the address
    // of the kept list checks only its first 4 KiB and the item's own bytes,
    // up to the next item's start (the last item's up to the end of the
    // text); any other call checks the whole text.
    FoundItem Item(const char* text, const ListPlace& place, int64_t index);

    // The heap memory the thread keeps between calls.
    size_t KeptBytes() const;

private:
    bool SamePlace(const ListPlace& place) const;
    bool Holds(const char* text, const ListPlace& place, int64_t index) const;
    bool RegionHolds(const char* text, size_t index) const;
    // Makes the index that of `text`, built anew unless the kept one is of
    // the same bytes and place.
    void Refresh(const char* text, const ListPlace& place);
    void Build(const char* text, size_t size, uint64_t hash, const ListPlace& place);
    std::string_view Region(const char* text, size_t index) const;
    // Back to a cache that keeps nothing, its memory freed.
    void Forget();
    FoundItem Found(const char* text, int64_t index) const;

    // The text the index is of: where the caller held it (null while
    // nothing is kept), its length, the hash of its bytes and its first piece.
    const char* address_ = nullptr;
    size_t size_ = 0;
    uint64_t hash_ = 0;
    std::vector<char> head_;
    // The place it was built for.
    std::vector<std::string> placeSteps_;
    std::string placeItem_;
    ListPlace::Locate locate_ = nullptr;
    // The list.
    int32_t code_ = DVL_OK;
    size_t depth_ = 0;
    bool found_ = false;
    TiXmlEncoding encoding_ = TIXML_ENCODING_UNKNOWN;
    std::vector<uint32_t> starts_;       // each item's start
    std::vector<uint32_t> regionHashes_; // the hash of each item's bytes up to the next start
};

// The calling thread's cache: each thread keeps its own, so nothing is
// shared between threads.
DocumentCache& ThreadCache();
FoundItem ListCount(const char* text, const ListPlace& place);
FoundItem ParsedListItem(const char* text, const ListPlace& place, int64_t index);
FoundItem ParsedListItem(const char* text, const char* root, const char* item, int64_t index);

}  // namespace dorvel
