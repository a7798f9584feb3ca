#include "DocumentCache.h"

#include <algorithm>
#include <cstring>

namespace dorvel {
namespace {

// True when `text` holds exactly `kept` and then its terminator. Each piece
// of `text` is measured before it is compared, so nothing past the caller's
// terminator is read; pieces small enough to stay in the cache between the
// two passes.
bool SameText(const char* text, const std::string& kept) {
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < kept.size(); at += kPiece) {
        const size_t size = std::min(kPiece, kept.size() - at);
        if (strnlen(text + at, size) != size || std::memcmp(text + at, kept.data() + at, size) != 0) return false;
    }
    return text[kept.size()] == '\0';
}

}  // namespace

std::shared_ptr<const Document> DocumentCache::Parse(const char* text) {
    if (text == nullptr) text = "";
    if (document_ != nullptr && SameText(text, text_)) return document_;
    document_.reset();
    std::string().swap(text_);
    auto document = std::make_shared<Document>();
    document->Parse(text);
    // A text past the bounds is refused, and cheaply so each time: not kept.
    // Nor is a tree too large to hold on to between calls.
    const size_t size = strnlen(text, kMaxDocumentBytes + 1);
    if (size <= kMaxDocumentBytes && document->Markup() <= kMaxKeptMarkup) {
        text_.assign(text, size);
        document_ = document;
    }
    return document;
}

std::shared_ptr<const Document> ParsedDocument(const char* text) {
    thread_local DocumentCache cache;
    return cache.Parse(text);
}

}  // namespace dorvel
