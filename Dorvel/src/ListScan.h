// Finds a list in a document the way TinyXML reads it, node for node, but
// grows only one of the list's children at a time: the document's other
// top-level nodes, the siblings on the way down and each child of the list
// are parsed by TinyXML itself and let go at once, and only the start tags
// of the elements on the path are read here, as TiXmlElement reads them.
// So a list of a million items is found, and where each item starts is
// known, without a tree of a million nodes; and an item parsed later from
// its start, in the encoding the document gave it, is the element TinyXML
// would have hung under the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

namespace dorvel {

// Lists may carry passwords (users, mail and FTP servers): every tree the
// scan grows, and every item it hands out, is wiped before it is freed.
void WipeTree(TiXmlNode& node) noexcept;
struct WipingDelete {
    void operator()(TiXmlNode* node) const noexcept {
        if (node == nullptr) return;
        WipeTree(*node);
        delete node;
    }
};
using WipedElement = std::unique_ptr<TiXmlElement, WipingDelete>;

// A list as a document holds it.
struct ListLayout {
    size_t depth = 0;  // steps of the path found, from the top
    TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;  // the one its items are read in
    std::vector<uint32_t> items;  // where each item's '<' stands in the text
};

class ListScan : private TiXmlElement {
public:
    // The list at `path` (a top-level element, then each step the first child
    // element of that name) in a text within the document bounds, and where
    // its children named `item` start.
    static ListLayout Scan(const char* text, std::span<const std::string> path, std::string_view item);

    // The element at `path`, parsed on its own; null when there is none.
    static WipedElement ElementAt(const char* text, std::span<const std::string> path);

    // The element that starts at `at`, as a list reads its items.
    static WipedElement ParseItem(const char* at, TiXmlEncoding encoding);

private:
    ListScan(std::span<const std::string> path, std::string_view item, const char* base)
        : TiXmlElement(""), path_(path), item_(item), base_(base) {}

    // The document's top-level nodes, as TiXmlDocument reads them.
    void TopLevel(const char* p);
    // The element at p, named path_[step]: its start tag, as TiXmlElement
    // reads it, then its children.
    void Enter(const char* p, TiXmlEncoding encoding, size_t step);
    // The children of the element at `step`, from just past its start tag,
    // as TiXmlElement reads them.
    void Children(const char* p, TiXmlEncoding encoding, size_t step);
    // True when `node`, at p, is the path's element at `step`, which is then
    // entered (or, for ElementAt's last step, parsed and kept).
    bool Reached(std::unique_ptr<TiXmlNode, WipingDelete>& node, const char* p, TiXmlEncoding encoding, size_t step);
    static std::string NameAt(const char* p, TiXmlEncoding encoding);

    std::span<const std::string> path_;
    std::string_view item_;
    const char* base_;
    bool wantElement_ = false;
    ListLayout layout_;
    WipedElement element_;
};

}  // namespace dorvel
