// The last list document parsed on this thread, kept for the next call. A
// list is read one export call per item, each handed the same text: parsing
// it once keeps reading all its items linear instead of quadratic.
#pragma once

#include <memory>
#include <string>

#include "Document.h"

namespace dorvel {

inline constexpr size_t kMaxKeptMarkup = DVL_MAX_KEPT_MARKUP;

class DocumentCache {
public:
    // The document parsed from `text` (null reads as empty). The previous
    // document is reused only when `text` is the same as the text it was
    // parsed from, byte for byte: a buffer the caller has changed in place
    // is parsed again. A document with more markup than kMaxKeptMarkup is
    // not kept: it lives only as long as the caller holds it.
    std::shared_ptr<const Document> Parse(const char* text);

private:
    std::string text_;  // what document_ was parsed from, when document_ is kept
    std::shared_ptr<const Document> document_;
};

// The calling thread's cache: each thread keeps its own, so nothing is
// shared between threads.
std::shared_ptr<const Document> ParsedDocument(const char* text);

}  // namespace dorvel
