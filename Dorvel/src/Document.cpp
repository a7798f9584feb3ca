#include "Document.h"

#include "FileHandle.h"
#include "Utf8Text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace dorvel {
namespace {

bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// Index just past the first `terminator` at or after `from`, or the end.
size_t SkipPast(std::string_view text, size_t from, std::string_view terminator) {
    const size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// Scans a start tag from just after its '<' to just past its end ('>' or
// "/>" outside quotes). A '<' inside the tag, quoted or not, might open an
// element for the parser, so each one counts as a level. False when the
// depth goes past the bound.
bool ScanStartTag(std::string_view text, size_t& i, int& depth, int maxDepth) {
    char quote = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '<') {
            if (++depth > maxDepth) return false;
        } else if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i < text.size() && text[i] == '>') {
            ++i;
            --depth;
            return true;
        } else if (c == '>') {
            return true;
        }
    }
    return true;
}

}  // namespace

bool NestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    size_t i = text.find('<');
    while (i != std::string_view::npos) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // The same skips TinyXML makes: comments, CDATA, declarations and
        // other "<!"/"<?" nodes hold no elements.
        if (next == '!' && StartsWith(text, i, "<!--")) {
            i = SkipPast(text, i + 4, "-->");
        } else if (next == '!' && StartsWith(text, i, "<![CDATA[")) {
            i = SkipPast(text, i + 9, "]]>");
        } else if (next == '!' || next == '?') {
            i = SkipPast(text, i + 2, ">");
        } else if (next == '/') {
            depth = depth > 0 ? depth - 1 : 0;
            i = SkipPast(text, i + 2, ">");
        } else {
            if (++depth > maxDepth) return false;
            ++i;
            if (!ScanStartTag(text, i, depth, maxDepth)) return false;
        }
        i = text.find('<', i);
    }
    return true;
}

size_t MarkupOf(std::string_view text, size_t limit) {
    size_t count = 0;
    for (const char c : text) {
        if ((c == '<' || c == '=') && ++count > limit) break;
    }
    return count;
}

bool WithinBounds(std::string_view text) {
    return MarkupOf(text, kMaxMarkup) <= kMaxMarkup && NestingWithin(text, kMaxNestingDepth);
}

bool Document::ParseBounded(const char* text, size_t size) {
    const std::string_view view(text, size);
    if (!WithinBounds(view)) return false;
    if (IsWellFormedUtf8(view)) {
        doc_.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    } else {
        doc_.Parse(RepairedUtf8(view).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    }
    parsed_ = true;
    return true;
}

bool Document::Parse(const char* text) {
    if (text == nullptr) return false;
    const size_t size = strnlen(text, kMaxDocumentBytes + 1);
    if (size > kMaxDocumentBytes) return false;
    return ParseBounded(text, size);
}

bool Document::Load(const char* path) {
    if (path == nullptr) return false;
    FileHandle file(std::fopen(path, "rb"));
    if (!file) return false;
    std::string bytes(kMaxDocumentBytes + 1, '\0');
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (size == 0 || size > kMaxDocumentBytes || std::ferror(file.get())) return false;
    bytes.resize(size);
    // As TinyXML's own loader does: CR LF and lone CR become LF.
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < size && bytes[i + 1] == '\n') ++i;
        } else {
            text.push_back(bytes[i]);
        }
    }
    // An embedded zero ends the document for the parser; measure up to it.
    const size_t length = strnlen(text.c_str(), text.size());
    if (!ParseBounded(text.c_str(), length)) return false;
    return !doc_.Error();
}

const TiXmlElement* Document::Root(const char* name) const {
    return parsed_ ? doc_.FirstChildElement(name) : nullptr;
}

}  // namespace dorvel
