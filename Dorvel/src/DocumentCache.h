// The last list document parsed on this thread, kept for the next call. A
// list is read one export call per item, each handed the same text: parsing
// it once keeps reading all its items linear instead of quadratic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Document.h"

namespace dorvel {

inline constexpr size_t kMaxKeptMarkup = DVL_MAX_KEPT_MARKUP;

// An item of a list document, found by ListItem. The document is held as
// long as the caller holds this; list and element point into it (null when
// the root or the item is missing).
struct FoundItem {
    std::shared_ptr<const Document> document;
    const TiXmlElement* list = nullptr;
    const TiXmlElement* element = nullptr;
};

class DocumentCache {
public:
    // The document parsed from `text` (null reads as empty). The previous
    // document is reused only when `text` is the same as the text it was
    // parsed from, byte for byte: a buffer the caller has changed in place
    // is parsed again. A document with at most kMaxKeptMarkup markup is kept
    // until the next call with another text; a larger one only until its
    // walk ends (see ListItem).
    std::shared_ptr<const Document> Parse(const char* text);

    // The `item` child at `index` of the root `root` of `text`, parsed as
    // Parse does, with one exception that keeps a walk over a long list
    // linear: a call for the item after the one the previous call found, on
    // the same root and item names and handed the same address, compares
    // only the text's first piece with the kept text instead of all of it.
    // A document larger than kMaxKeptMarkup is let go once its walk ends:
    // when the item found is the list's last, or none is found.
    FoundItem ListItem(const char* text, const char* root, const char* item, int64_t index);

private:
    bool WalkGoesOn(const char* text, const char* root, const char* item, int64_t index) const;
    void Forget();

    // Where the last ListItem call ended; index -1 when no walk is under way.
    struct Walk {
        std::string root;
        std::string item;
        int64_t index = -1;
    };

    std::string text_;               // what document_ was parsed from, when document_ is kept
    const char* address_ = nullptr;  // where the caller held that text
    std::shared_ptr<const Document> document_;
    Walk walk_;
};

// The calling thread's cache: each thread keeps its own, so nothing is
// shared between threads.
DocumentCache& ThreadCache();
std::shared_ptr<const Document> ParsedDocument(const char* text);
FoundItem ParsedListItem(const char* text, const char* root, const char* item, int64_t index);

}  // namespace dorvel
