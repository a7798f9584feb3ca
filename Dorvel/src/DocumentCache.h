// The last list document parsed on this thread, kept for the next call. A
// list is read one export call per item, each handed the same text: parsing
// it once keeps reading all its items linear instead of quadratic.
#pragma once

#include <memory>
#include <string>

#include "Document.h"

namespace dorvel {

class DocumentCache {
public:
    // The document parsed from `text` (null reads as empty). The previous
    // document is reused only when `text` is the same as the text it was
    // parsed from, byte for byte: a buffer the caller has changed in place
    // is parsed again. The reference stays valid until the next call.
    const Document& Parse(const char* text);

private:
    std::string text_;  // what document_ was parsed from, when reusable_
    std::unique_ptr<Document> document_;
    bool reusable_ = false;
};

// The calling thread's cache: each thread keeps its own, so nothing is
// shared between threads.
const Document& ParsedDocument(const char* text);

}  // namespace dorvel
