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

const Document& DocumentCache::Parse(const char* text) {
    if (text == nullptr) text = "";
    if (reusable_ && SameText(text, text_)) return *document_;
    reusable_ = false;
    std::string().swap(text_);
    document_ = std::make_unique<Document>();
    document_->Parse(text);
    // A text past the bound is refused, and cheaply so each time: not kept.
    const size_t size = strnlen(text, kMaxDocumentBytes + 1);
    if (size <= kMaxDocumentBytes) {
        text_.assign(text, size);
        reusable_ = true;
    }
    return *document_;
}

const Document& ParsedDocument(const char* text) {
    thread_local DocumentCache cache;
    return cache.Parse(text);
}

}  // namespace dorvel
