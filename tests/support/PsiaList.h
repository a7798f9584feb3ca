#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varkel::test {

// A PSIA list document (one root element whose name ends in "List", such as
// UserList) seen as its items, each known by the text of its own <id>
// element. Edits splice the text, so everything around the edited item stays
// byte for byte as it was.
class PsiaList {
 public:
  // nullopt unless `text` is one well-formed element named "...List".
  static std::optional<PsiaList> Parse(std::string text);

  // The item whose id is `id` (entities decoded, blanks trimmed) becomes
  // `item`, a document of one element (its XML declaration is dropped); an
  // id not in the list adds the item at the end. False, and the list
  // unchanged, when `item` is not such a document.
  bool Put(std::string_view id, std::string_view item);
  // Removes every item whose id is `id`; false when there was none.
  bool Remove(std::string_view id);
  bool Contains(std::string_view id) const;
  const std::string& Text() const { return text_; }

 private:
  // Where the root element and its child elements stand in a document.
  struct Item {
    size_t begin = 0;
    size_t end = 0;
    std::optional<std::string> id;
  };
  struct Layout {
    std::string rootName;
    size_t rootBegin = 0;
    size_t rootEnd = 0;
    size_t closeBegin = 0;  // the root's end tag; for <List/> the "/>"
    bool rootEmpty = false;
    std::vector<Item> items;
  };
  static std::optional<Layout> Scan(std::string_view text);

  PsiaList(std::string text, Layout layout) : text_(std::move(text)), layout_(std::move(layout)) {}
  void Rescan();

  std::string text_;
  Layout layout_;
};

}  // namespace varkel::test
