#include "DocumentCache.h"

#include <algorithm>
#include <cstring>

namespace dorvel {
namespace {

constexpr size_t kPiece = 4096;

// True when `text` holds the first `size` bytes of `kept` (and, when that is
// all of `kept`, then its terminator). Each piece of `text` is measured
// before it is compared, so nothing past the caller's terminator is read;
// pieces small enough to stay in the cache between the two passes.
bool SamePrefix(const char* text, const std::string& kept, size_t size) {
    for (size_t at = 0; at < size; at += kPiece) {
        const size_t piece = std::min(kPiece, size - at);
        if (strnlen(text + at, piece) != piece || std::memcmp(text + at, kept.data() + at, piece) != 0) return false;
    }
    return size < kept.size() || text[kept.size()] == '\0';
}

}  // namespace

void DocumentCache::Forget() {
    document_.reset();
    std::string().swap(text_);
    address_ = nullptr;
    walk_ = Walk{};
}

std::shared_ptr<const Document> DocumentCache::Parse(const char* text) {
    if (text == nullptr) text = "";
    walk_ = Walk{};
    if (document_ != nullptr && SamePrefix(text, text_, text_.size())) {
        address_ = text;
        return document_;
    }
    Forget();
    auto document = std::make_shared<Document>();
    document->Parse(text);
    // A text past the bounds is refused, and cheaply so each time: not kept.
    const size_t size = strnlen(text, kMaxDocumentBytes + 1);
    if (size <= kMaxDocumentBytes && document->Markup() <= kMaxMarkup) {
        text_.assign(text, size);
        address_ = text;
        document_ = document;
    }
    return document;
}

bool DocumentCache::WalkGoesOn(const char* text, const char* root, const char* item, int64_t index) const {
    return document_ != nullptr && text == address_ && walk_.index >= 0 && index == walk_.index + 1 &&
           walk_.root == root && walk_.item == item && SamePrefix(text, text_, std::min(kPiece, text_.size()));
}

FoundItem DocumentCache::ListItem(const char* text, const char* root, const char* item, int64_t index) {
    FoundItem found;
    found.document = WalkGoesOn(text, root, item, index) ? document_ : Parse(text);
    found.list = found.document->Root(root);
    found.element = found.document->Item(found.list, item, index);
    const bool last = found.element == nullptr || found.element->NextSiblingElement(item) == nullptr;
    if (found.document == document_ && last && document_->Markup() > kMaxKeptMarkup) {
        Forget();  // the caller's reference keeps it for this call alone
    } else if (found.element != nullptr) {
        walk_ = Walk{root, item, index};
    } else {
        walk_ = Walk{};
    }
    return found;
}

DocumentCache& ThreadCache() {
    thread_local DocumentCache cache;
    return cache;
}

std::shared_ptr<const Document> ParsedDocument(const char* text) { return ThreadCache().Parse(text); }

FoundItem ParsedListItem(const char* text, const char* root, const char* item, int64_t index) {
    return ThreadCache().ListItem(text, root, item, index);
}

}  // namespace dorvel
