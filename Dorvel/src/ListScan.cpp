/*
 * Walks XML text down a path of element names with TinyXML's own parsing routines, so that the
 * result matches a full parse without its tree. TopLevel reads the document's outer nodes and
 * Reached tests each against the path. On a match Enter reads the start tag and Children the
 * content, and Children asks Reached again one step deeper. Scan ends with the offsets of the
 * list's items, ElementAt with the last element parsed and kept. One short-lived scan object holds
 * the path, the start of the text and the result, which is moved out at the end.
 */
#include "ListScan.h"

#include "SecureWipe.h"

#include <unordered_set>

namespace dorvel {
namespace {

using WipedNode = std::unique_ptr<TiXmlNode, WipingDelete>;

// TinyXML hands its strings out read-only; the nodes themselves are ours.
void Wipe(const std::string& text) noexcept { varkel::SecureWipe(const_cast<std::string&>(text)); }

void WipeAttribute(const TiXmlAttribute& attribute) noexcept {
    Wipe(attribute.NameTStr());
    Wipe(attribute.ValueStr());
}

}  // namespace

// Recurses depth first and leaves the nodes linked, so the tree can still be deleted afterwards.
// The stack grows with the nesting of the document.
void WipeTree(TiXmlNode& node) noexcept {
    Wipe(node.ValueStr());
    if (const TiXmlElement* element = node.ToElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) WipeAttribute(*a);
    }
    for (TiXmlNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling()) WipeTree(*child);
}

ListLayout ListScan::Scan(const char* text, std::span<const std::string> path, std::string_view item) {
    ListScan scan(path, item, text);
    // TopLevel reads path_[0] and the first bytes unchecked, so a null text or an empty path stops
    // here with an empty layout.
    if (text != nullptr && !path.empty()) scan.TopLevel(text);
    return std::move(scan.layout_);
}

WipedElement ListScan::ElementAt(const char* text, std::span<const std::string> path) {
    // No item name is needed: Reached takes the last step itself, so Children never runs at list
    // level here.
    ListScan scan(path, {}, text);
    scan.wantElement_ = true;
    if (text != nullptr && !path.empty()) scan.TopLevel(text);
    return std::move(scan.element_);
}

WipedElement ListScan::ParseItem(const char* at, TiXmlEncoding encoding) {
    WipedElement element(new TiXmlElement(""));
    // The returned position is dropped, so an element cut short is still handed back with what was
    // read of it.
    element->Parse(at, nullptr, encoding);
    return element;
}

std::string ListScan::NameAt(const char* p, TiXmlEncoding encoding) {
    std::string name;
    p = SkipWhiteSpace(p, encoding);
    if (p != nullptr && *p == '<') ReadName(SkipWhiteSpace(p + 1, encoding), &name, encoding);
    return name;
}

void ListScan::TopLevel(const char* p) {
    // A byte order mark sets UTF-8; else the first declaration decides.
    TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    // The tests stop at the first mismatch, so a text shorter than three bytes is not read past
    // its terminator.
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) encoding = TIXML_ENCODING_UTF8;
    p = SkipWhiteSpace(p, encoding);
    while (p != nullptr && *p != '\0') {
        WipedNode node(Identify(p, encoding));
        // The first top-level element with the right name settles the search, even when nothing is
        // found inside it.
        if (node == nullptr || Reached(node, p, encoding, 0)) return;
        p = node->Parse(p, nullptr, encoding);
        if (const TiXmlDeclaration* declaration = node->ToDeclaration();
            declaration != nullptr && encoding == TIXML_ENCODING_UNKNOWN) {
            const char* declared = declaration->Encoding();
            const bool utf8 = *declared == '\0' || StringEqual(declared, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                              StringEqual(declared, "UTF8", true, TIXML_ENCODING_UNKNOWN);
            encoding = utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
        }
        p = SkipWhiteSpace(p, encoding);
    }
}

bool ListScan::Reached(WipedNode& node, const char* p, TiXmlEncoding encoding, size_t step) {
    if (node->ToElement() == nullptr || NameAt(p, encoding) != path_[step]) return false;
    if (wantElement_ && step + 1 == path_.size()) {
        layout_.depth = path_.size();
        node->Parse(p, nullptr, encoding);
        // ToElement gives the same object, so ownership passes from node to element_ without a
        // copy.
        element_.reset(node.release()->ToElement());
        return true;
    }
    Enter(p, encoding, step);
    return true;
}

void ListScan::Enter(const char* p, TiXmlEncoding encoding, size_t step) {
    layout_.depth = step + 1;
    layout_.encoding = encoding;
    p = SkipWhiteSpace(p, encoding);
    std::string name;
    p = ReadName(SkipWhiteSpace(p + 1, encoding), &name, encoding);
    // An element whose start tag breaks off, or a second attribute of one
    // name, ends TinyXML's parse with the element childless.
    std::unordered_set<std::string> attributes;
    while (p != nullptr && *p != '\0') {
        p = SkipWhiteSpace(p, encoding);
        // A self-closed element has no children, yet depth already counts it as found.
        if (p == nullptr || *p == '\0' || *p == '/') return;
        if (*p == '>') {
            Children(p + 1, encoding, step);
            return;
        }
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, encoding);
        const bool added = attributes.insert(attribute.NameTStr()).second;
        WipeAttribute(attribute);
        if (p == nullptr || *p == '\0' || !added) return;
    }
}

void ListScan::Children(const char* p, TiXmlEncoding encoding, size_t step) {
    const bool list = step + 1 == path_.size();
    const char* withWhiteSpace = p;
    p = SkipWhiteSpace(p, encoding);
    while (p != nullptr && *p != '\0') {
        if (*p != '<') {
            TiXmlText text("");
            p = text.Parse(IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, encoding);
            WipeTree(text);
        } else if (StringEqual(p, "</", false, encoding)) {
            return;
        } else {
            WipedNode node(Identify(p, encoding));
            if (node == nullptr || (!list && Reached(node, p, encoding, step + 1))) return;
            const char* start = p;
            // Parsed and let go; an item cut short still counts, as
            // TinyXML hangs it under the list before it stops.
            p = node->Parse(p, nullptr, encoding);
            // The name is known only after Parse. An item whose '<' stands 40 bytes into the text
            // is stored as 40.
            if (list && node->ToElement() != nullptr && node->ValueStr() == item_)
                layout_.items.push_back(static_cast<uint32_t>(start - base_));
        }
        withWhiteSpace = p;
        p = SkipWhiteSpace(p, encoding);
    }
}

}  // namespace dorvel
