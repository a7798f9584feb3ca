/*
 * Keeps a PSIA list document as its original text and edits it in place, so whatever an edit does
 * not touch stays byte for byte as it was. Scan walks the markup once and notes where the root and
 * its direct children begin and end, along with the id of each child. Put and Remove use these
 * offsets to splice the text and then scan it again, because a splice makes the offsets stale.
 * Scan is also the check for well-formed input, both for a whole list and for a single item passed
 * to Put.
 */
#include "PsiaList.h"

#include <cstdint>

namespace varkel::test {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimXmlSpace(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Writes one code point as one to four bytes: 0xE9 becomes C3 A9, as its top bits give 3 and its
// low six bits 0x29. The caller must keep the value at or below 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Element text with the five named entities and character references
// resolved; anything else is kept as written.
std::string DecodeText(std::string_view raw) {
  std::string out;
  while (!raw.empty()) {
    const size_t amp = raw.find('&');
    out.append(raw.substr(0, amp));
    if (amp == npos) break;
    raw.remove_prefix(amp);
    const size_t semi = raw.find(';');
    // The name between '&' and ';', or an empty view when no semicolon follows, which matches none
    // of the cases.
    const std::string_view entity = semi == npos ? std::string_view() : raw.substr(1, semi - 1);
    std::optional<uint32_t> cp;
    if (entity == "amp") cp = '&';
    else if (entity == "lt") cp = '<';
    else if (entity == "gt") cp = '>';
    else if (entity == "quot") cp = '"';
    else if (entity == "apos") cp = '\'';
    else if (entity.size() > 1 && entity.front() == '#') {
      const bool hex = entity[1] == 'x' || entity[1] == 'X';
      const std::string_view digits = entity.substr(hex ? 2 : 1);
      uint32_t v = 0;
      // At most 8 digits fit into 32 bits even in hexadecimal, so an accepted value has not
      // wrapped around.
      bool ok = !digits.empty() && digits.size() <= 8;
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) ok = false;
        else v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      }
      // Zero and values beyond the Unicode range count as unknown. In "&#x41;" the digits are
      // "41", which give 65, the letter A.
      if (ok && v > 0 && v <= 0x10FFFF) cp = v;
    }
    // Copies just the ampersand and goes on right behind it, so a real entity further along is
    // still found: in "&x&lt;" the first '&' stays and the rest becomes "x<".
    if (!cp) {
      out += '&';
      raw.remove_prefix(1);
      continue;
    }
    AppendUtf8(out, *cp);
    raw.remove_prefix(semi + 1);
  }
  return out;
}

// Offsets count from the start of the scanned text, and the name is a view into it, so a tag must
// not outlive that text.
struct Tag {
  enum Kind { kOpen, kClose, kEmpty, kOther } kind = kOther;
  size_t begin = 0;
  size_t end = 0;  // one past '>'
  std::string_view name;
};

// The next piece of markup at or after `pos`: nullopt at the end of the text
// or, with `bad` set, where the markup never ends.
std::optional<Tag> NextTag(std::string_view text, size_t pos, bool& bad) {
  const size_t lt = text.find('<', pos);
  if (lt == npos) return std::nullopt;
  const std::string_view rest = text.substr(lt);
  const auto until = [&](size_t from, std::string_view terminator) -> std::optional<Tag> {
    const size_t e = text.find(terminator, from);
    if (e == npos) {
      bad = true;
      return std::nullopt;
    }
    return Tag{Tag::kOther, lt, e + terminator.size(), {}};
  };
  // The longer openings are tested before the plain "<!", which would otherwise end a comment at
  // the first '>' inside it. The search starts behind the opening, so "<!-->" does not close
  // itself.
  if (rest.starts_with("<!--")) return until(lt + 4, "-->");
  if (rest.starts_with("<![CDATA[")) return until(lt + 9, "]]>");
  if (rest.starts_with("<?")) return until(lt + 2, "?>");
  if (rest.starts_with("<!")) return until(lt + 2, ">");

  Tag tag;
  tag.begin = lt;
  size_t i = lt + 1;
  const bool closing = i < text.size() && text[i] == '/';
  if (closing) ++i;
  const size_t nameBegin = i;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != '>' && text[i] != '/') ++i;
  tag.name = text.substr(nameBegin, i - nameBegin);
  // A '>' inside a quoted attribute value does not end the tag.
  char quote = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (tag.name.empty() || i >= text.size()) {
    bad = true;
    return std::nullopt;
  }
  tag.end = i + 1;
  // A slash right before the '>' marks an empty element. One inside a quoted value is followed by
  // the quote and does not count.
  tag.kind = closing ? Tag::kClose : (text[i - 1] == '/' ? Tag::kEmpty : Tag::kOpen);
  return tag;
}

}  // namespace

std::optional<PsiaList::Layout> PsiaList::Scan(std::string_view text) {
  Layout layout;
  std::vector<std::string_view> open;  // names of the elements not yet closed
  bool bad = false;
  bool haveRoot = false;
  size_t idTextBegin = npos;  // inside an item's own <id>
  // Skips a UTF-8 byte order mark, which would otherwise count as stray text before the root.
  size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (const auto tag = NextTag(text, pos, bad)) {
    // Around the root stand only blanks, comments and processing instructions.
    if (open.empty() && !TrimXmlSpace(text.substr(pos, tag->begin - pos)).empty()) return std::nullopt;
    pos = tag->end;
    if (tag->kind == Tag::kOther) continue;
    if (open.empty()) {
      // Only the root element stands at the top.
      if (haveRoot || tag->kind == Tag::kClose) return std::nullopt;
      haveRoot = true;
      layout.rootName = tag->name;
      layout.rootBegin = tag->begin;
      if (tag->kind == Tag::kEmpty) {
        layout.rootEmpty = true;
        layout.rootEnd = tag->end;
        // For an empty root this points to its "/>", which Put replaces: in a text that is just
        // <UserList/>, offset 9 of 11.
        layout.closeBegin = tag->end - 2;
      } else {
        open.push_back(tag->name);
      }
      continue;
    }
    // Taken before the tag changes the stack, so a closing tag still counts its own element: 3
    // closes an element inside an item, 2 an item and 1 the root.
    const size_t depth = open.size();  // 1: a child of the root, 2: inside one
    if (tag->kind == Tag::kClose) {
      if (open.back() != tag->name) return std::nullopt;
      open.pop_back();
      // The first close at depth 3 after the id was opened is that of the id itself, since
      // elements nested in it close deeper down.
      if (depth == 3 && idTextBegin != npos) {
        layout.items.back().id = std::string(TrimXmlSpace(DecodeText(text.substr(idTextBegin, tag->begin - idTextBegin))));
        idTextBegin = npos;
      } else if (depth == 2) {
        layout.items.back().end = tag->end;
      } else if (depth == 1) {
        layout.closeBegin = tag->begin;
        layout.rootEnd = tag->end;
      }
      continue;
    }
    if (depth == 1) {
      // This end is final only for an empty item; otherwise the closing tag moves it.
      layout.items.push_back(Item{tag->begin, tag->end, std::nullopt});
    } else if (depth == 2 && tag->kind == Tag::kEmpty && tag->name == "id" && !layout.items.back().id) {
      layout.items.back().id = "";
    } else if (depth == 2 && tag->kind == Tag::kOpen && tag->name == "id" && !layout.items.back().id) {
      // Only the first id directly inside the item counts. Ids deeper down belong to other
      // elements and are ignored.
      idTextBegin = tag->end;
    }
    if (tag->kind == Tag::kOpen) open.push_back(tag->name);
  }
  // The loop also ends on markup that breaks off, so `bad` must be checked, along with elements
  // left open and text after the root.
  if (bad || !haveRoot || !open.empty() || !TrimXmlSpace(text.substr(pos)).empty()) return std::nullopt;
  return layout;
}

// Accepts a document only when its root name ends in "List", such as UserList. The item positions
// are offsets, so they still fit after the text has been moved.
std::optional<PsiaList> PsiaList::Parse(std::string text) {
  auto layout = Scan(text);
  if (!layout || !layout->rootName.ends_with("List")) return std::nullopt;
  return PsiaList(std::move(text), std::move(*layout));
}

void PsiaList::Rescan() {
  // The splices keep the text one well-formed list.
  layout_ = *Scan(text_);
}

// An item without an id matches nothing.
bool PsiaList::Contains(std::string_view id) const {
  for (const auto& item : layout_.items) {
    if (item.id == id) return true;
  }
  return false;
}

// Replaces the first item listed under `id`, or appends when there is none. `id` only chooses the
// place; the id written inside `item` is not compared with it.
bool PsiaList::Put(std::string_view id, std::string_view item) {
  // The item must be one well-formed element by itself. Rescan relies on this, as it uses the
  // scan's result unchecked.
  const auto own = Scan(item);
  if (!own) return false;
  // Leaves out an XML declaration or comments around the element, as a declaration is not allowed
  // in the middle of a list.
  const std::string_view element = item.substr(own->rootBegin, own->rootEnd - own->rootBegin);
  for (const auto& listed : layout_.items) {
    if (listed.id == id) {
      text_.replace(listed.begin, listed.end - listed.begin, element);
      // Rescan replaces the very items this loop walks over, so the method must return straight
      // after it.
      Rescan();
      return true;
    }
  }
  if (layout_.rootEmpty) {
    // <UserList/> opens up to hold the item.
    text_.replace(layout_.closeBegin, 2, ">\n" + std::string(element) + "\n</" + layout_.rootName + ">");
  } else {
    // When the closing tag starts a line, the item gets an indented line of its own; otherwise it
    // goes directly before the tag, without adding blanks.
    const bool ownLine = layout_.closeBegin > 0 && text_[layout_.closeBegin - 1] == '\n';
    text_.insert(layout_.closeBegin, ownLine ? "  " + std::string(element) + "\n" : std::string(element));
  }
  Rescan();
  return true;
}

bool PsiaList::Remove(std::string_view id) {
  bool removed = false;
  // Goes from the last item to the first, so that erasing text leaves the offsets of the items
  // still to come valid. All items with this id go, not just the first.
  for (auto it = layout_.items.rbegin(); it != layout_.items.rend(); ++it) {
    if (it->id != id) continue;
    // An item on a line of its own takes its line along.
    size_t begin = it->begin;
    size_t end = it->end;
    size_t lineBegin = begin;
    while (lineBegin > 0 && (text_[lineBegin - 1] == ' ' || text_[lineBegin - 1] == '\t')) --lineBegin;
    size_t lineEnd = end;
    while (lineEnd < text_.size() && (text_[lineEnd] == ' ' || text_[lineEnd] == '\t' || text_[lineEnd] == '\r')) {
      ++lineEnd;
    }
    // With other content on the same line only the element is cut out, so its neighbours and their
    // spacing stay.
    if ((lineBegin == 0 || text_[lineBegin - 1] == '\n') && lineEnd < text_.size() && text_[lineEnd] == '\n') {
      begin = lineBegin;
      end = lineEnd + 1;
    }
    text_.erase(begin, end - begin);
    removed = true;
  }
  // One scan after the last removal is enough, because the loop does not need fresh offsets.
  if (removed) Rescan();
  return removed;
}

}  // namespace varkel::test
