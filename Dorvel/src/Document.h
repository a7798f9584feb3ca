// One parsed document. TinyXML recurses once per nesting level while it
// parses and while it frees the tree, grows one node per element, comment or
// attribute, and trusts a UTF-8 lead byte to be followed by its continuation
// bytes (stepping over a terminating zero otherwise). So every text is
// measured, its nesting and markup bounded and its UTF-8 repaired before
// TinyXML sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <tinyxml.h>

#include "Dorvel.h"

namespace dorvel {

inline constexpr size_t kMaxDocumentBytes = DVL_MAX_DOCUMENT_BYTES;
inline constexpr int kMaxNestingDepth = DVL_MAX_NESTING_DEPTH;
inline constexpr size_t kMaxMarkup = DVL_MAX_DOCUMENT_MARKUP;

// True when no element of `text` could lie deeper than `maxDepth` levels.
// Errs on the deep side: every '<' that may open an element counts.
bool NestingWithin(std::string_view text, int maxDepth);

// The markup of `text`: its '<' and '=' bytes, counted up to `limit` + 1.
size_t MarkupOf(std::string_view text, size_t limit);

// True when `text` is within the markup and nesting bounds a document is
// parsed under (its size is the caller's to measure).
bool WithinBounds(std::string_view text);

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Parses a zero-terminated text. False (nothing parsed) for a null text
    // or one beyond the size, nesting or markup bounds; otherwise true,
    // whatever TinyXML made of it: readers work on the tree TinyXML built.
    bool Parse(const char* text);

    // Loads and parses a file. False when it is missing, unreadable, empty,
    // beyond the bounds, or not well-formed XML.
    bool Load(const char* path);

    // The first element child of the document node named `name`, or null.
    const TiXmlElement* Root(const char* name) const;

private:
    bool ParseBounded(const char* text, size_t size);

    TiXmlDocument doc_;
    bool parsed_ = false;
};

}  // namespace dorvel
