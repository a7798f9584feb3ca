// The thread's list index: items read from it are the elements TinyXML hangs
// under the list, a list read anew is never read as the old one, and what a
// thread keeps is the index alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Document.h"
#include "DocumentCache.h"
#include "FieldReader.h"
#include "Shims.h"

using namespace dorvel;

namespace {

std::string Printed(const TiXmlElement* element) {
    if (element == nullptr) return "null";
    TiXmlPrinter printer;
    element->Accept(&printer);
    return printer.Str();
}

// The list's items as a whole parse of the text gives them.
std::vector<std::string> ItemsOfWholeParse(const char* text, const char* root, const char* item) {
    Document document;
    document.Parse(text);
    std::vector<std::string> items;
    const TiXmlElement* list = document.Root(root);
    for (const TiXmlElement* e = list != nullptr ? list->FirstChildElement(item) : nullptr; e != nullptr;
         e = e->NextSiblingElement(item)) {
        items.push_back(Printed(e));
    }
    return items;
}

// The list's items read one call each from the back, and its count.
std::vector<std::string> ItemsOfIndex(DocumentCache& cache, const char* text, const ListPlace& place, bool& found) {
    const FoundItem counted = cache.Count(text, place);
    found = counted.list;
    std::vector<std::string> items(counted.count);
    for (size_t i = items.size(); i-- > 0;) items[i] = Printed(cache.Item(text, place, static_cast<int64_t>(i)).element.get());
    EXPECT_EQ(cache.Item(text, place, static_cast<int64_t>(items.size())).element, nullptr);
    return items;
}

// A list of `items` numbered items, each `<I><id>N</id><v>...</v></I>`.
std::string NumberedList(int items, int from = 0) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
    for (int i = from; i < from + items; ++i)
        text += "  <I><id>" + std::to_string(100 + i) + "</id><v>recording " + std::to_string(100 + i) +
                "</v><path>/mnt/sd/record/20240301/101542_0000" + std::to_string(100 + i) +
                ".mp4</path><size>10485760</size></I>\n";
    return text + "</r>\n";
}

std::string IdOf(const FoundItem& found) {
    const TiXmlElement* id = found.element != nullptr ? found.element->FirstChildElement("id") : nullptr;
    return id != nullptr && id->GetText() != nullptr ? id->GetText() : "none";
}

}  // namespace

// Each item parsed on its own from where the index says it starts is the
// element a whole parse hangs under the list, whatever surrounds it and
// however TinyXML recovers from a fault.
TEST(DocumentCache, ItemsAreTheElementsOfAWholeParse) {
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"plain", "<r><I>0</I><I>1</I></r>"},
        {"other nodes between", "<r> text <!-- <I>c</I> --><I a='>'>0</I><![CDATA[<I>x</I>]]><x><I>in</I></x><?p?>"
                                "<!DOCTYPE d><I/><J/><I><I>nested</I></I></r>"},
        {"root with attributes", "<r a=\"1\" b='2' c=3><I>0</I></r>"},
        {"a second attribute of one name ends the root", "<r a='1' a='2'><I>0</I></r>"},
        {"root cut in its start tag", "<r a='1'"},
        {"empty root", "<r/><r><I>second</I></r>"},
        {"an earlier top-level element", "<x><I>no</I></x><r><I>yes</I></r>"},
        {"declaration, comment and text before the root", "<?xml version='1.0'?><!-- c --><r><I>0</I></r>"},
        {"byte order mark", "\xEF\xBB\xBF<r><I>\xEF\xBB\xBF&#233;</I><I>1</I></r>"},
        {"legacy encoding declared", "<?xml version='1.0' encoding='ISO-8859-1'?><r><I>&#233;&#x4E2D;</I></r>"},
        {"UTF-8 declared", "<?xml version='1.0' encoding='utf-8'?><r><I>&#233;&#x4E2D;</I></r>"},
        {"stray bytes repaired", "<r><I>a\xFF" "b</I><I>\xC3</I><I>\xC3\xA9</I></r>"},
        {"cut inside an item", "<r><I>0</I><I><v>1</v><w>"},
        {"broken tag inside an item", "<r><I>0</I><I><v a=>1</v></I><I>2</I></r>"},
        {"end tag of another name", "<r><I>0</I><I>1</J><I>2</I></r>"},
        {"no root", "<x><I>0</I></x>"},
        {"not XML", "just text"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentCache cache;
        bool found = false;
        const std::vector<std::string> items = ItemsOfIndex(cache, c.text.c_str(), RootList("r", "I"), found);
        EXPECT_EQ(items, ItemsOfWholeParse(c.text.c_str(), "r", "I"));
        Document document;
        document.Parse(c.text.c_str());
        EXPECT_EQ(found, document.Root("r") != nullptr);
    }
}

// A list below the root: each step of its path is the first child element
// of that name, and the depth found tells which step was missing.
TEST(DocumentCache, ListsBelowTheRootFollowTheirPath) {
    const ListPlace place{{"s", "L"}, 2, "I"};
    struct Case {
        const char* text;
        size_t depth;
        std::vector<std::string> ids;
    } const cases[] = {
        {"<s><x/><L><I><id>1</id></I><I><id>2</id></I></L><L><I><id>3</id></I></L></s>", 2, {"1", "2"}},
        {"<s><x><L><I><id>1</id></I></L></x></s>", 1, {}},
        {"<t><L><I><id>1</id></I></L></t>", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DocumentCache cache;
        const FoundItem counted = cache.Count(c.text, place);
        EXPECT_EQ(counted.depth, c.depth);
        EXPECT_EQ(counted.list, c.depth == 2);
        std::vector<std::string> ids;
        for (size_t i = 0; i < counted.count; ++i) ids.push_back(IdOf(cache.Item(c.text, place, static_cast<int64_t>(i))));
        EXPECT_EQ(ids, c.ids);
    }
}

// A list read anew into the same buffer, its first 4 KiB unchanged, is read
// as the new list whatever the caller does next: count it, go on with the
// walk it had begun, or walk it from its end. Before, a walk that went on was
// served from the old parse (the deleted recording returned).
TEST(DocumentCache, AListReadAnewIntoTheSameBufferIsTheNewList) {
    const ListPlace place = RootList("r", "I");
    const std::string old = NumberedList(60);
    ASSERT_GT(old.find("<id>150</id>"), 4096u) << "the changes must lie past the first 4 KiB";
    const auto without = [&](int id) {
        std::string text = old;
        const size_t at = text.find("  <I><id>" + std::to_string(id) + "</id>");
        return text.erase(at, text.find('\n', at) + 1 - at);
    };
    const auto with = [&](std::string text, int id) {
        const std::string added = NumberedList(1, id - 100);
        const size_t begin = added.find("  <I>");
        return text.insert(text.rfind("</r>"), added.substr(begin, added.rfind("</r>") - begin));
    };
    struct Case {
        const char* name;
        std::string text;
    } const cases[] = {
        {"one recording deleted", without(150)},
        {"the last recording deleted", without(159)},
        {"one added at the end", with(old, 160)},
        {"one deleted and one of the same length added", with(without(150), 199)},
        {"one recording changed in place", [&] {
             std::string text = old;
             text[text.find("recording 155") + 12] = '9';
             return text;
         }()},
    };
    enum class Then { Count, GoOn, FromTheEnd };
    for (const Case& c : cases) {
        ASSERT_EQ(c.text.compare(0, 4096, old, 0, 4096), 0);
        const std::vector<std::string> expected = ItemsOfWholeParse(c.text.c_str(), "r", "I");
        for (const Then then : {Then::Count, Then::GoOn, Then::FromTheEnd}) {
            SCOPED_TRACE(std::string(c.name) + ", then " +
                         (then == Then::Count ? "counted" : then == Then::GoOn ? "the walk goes on" : "from its end"));
            DocumentCache cache;
            std::string buffer;
            buffer.reserve(old.size() + 1024);
            buffer = old;
            const char* address = buffer.c_str();
            ASSERT_EQ(cache.Count(buffer.c_str(), place).count, 60u);
            for (int i = 0; i < 49; ++i) ASSERT_EQ(IdOf(cache.Item(buffer.c_str(), place, i)), std::to_string(100 + i));
            buffer = c.text;
            ASSERT_EQ(buffer.c_str(), address);
            std::vector<std::string> items(expected.size());
            if (then == Then::Count) {
                ASSERT_EQ(cache.Count(buffer.c_str(), place).count, expected.size());
            }
            for (size_t k = 0; k < expected.size(); ++k) {
                const size_t i = then == Then::GoOn ? (49 + k) % expected.size()
                                 : then == Then::FromTheEnd ? expected.size() - 1 - k
                                                            : k;
                items[i] = Printed(cache.Item(buffer.c_str(), place, static_cast<int64_t>(i)).element.get());
            }
            EXPECT_EQ(items, expected);
            EXPECT_EQ(cache.Item(buffer.c_str(), place, static_cast<int64_t>(expected.size())).element, nullptr);
            EXPECT_EQ(cache.Count(buffer.c_str(), place).count, expected.size());
        }
    }
}

// The same bytes in another buffer are the same list; a text past the size
// bound reads as no list, each time, and leaves nothing kept.
TEST(DocumentCache, TextsAreTakenByTheirBytes) {
    const ListPlace place = RootList("r", "I");
    DocumentCache cache;
    std::string text = "<r><I>1</I></r>";
    EXPECT_EQ(ElementText(cache.Item(text.c_str(), place, 0).element.get()), std::string("1"));
    EXPECT_EQ(ElementText(cache.Item(std::string(text).c_str(), place, 0).element.get()), std::string("1"));
    text[6] = '2';
    EXPECT_EQ(ElementText(cache.Item(text.c_str(), place, 0).element.get()), std::string("2"));
    EXPECT_EQ(cache.Item("<r><I>1</I></r>x", place, 0).count, 1u);
    EXPECT_FALSE(cache.Count(nullptr, place).list);
    const std::string large = "<r><I>1</I>" + std::string(kMaxDocumentBytes, ' ') + "</r>";
    for (int i = 0; i < 2; ++i) {
        const FoundItem found = cache.Item(large.c_str(), place, 0);
        EXPECT_FALSE(found.list);
        EXPECT_EQ(found.element, nullptr);
        EXPECT_EQ(cache.KeptBytes(), 0u);
    }
}

// What a thread keeps after a call is its index: the first 4 KiB of the text
// and 8 bytes an item, whatever the list's shape and whether or not its walk
// ended. Before, a count of 4.16 MB of empty elements left their tree of some
// 232 MB with the thread.
TEST(DocumentCache, AThreadKeepsTheIndexAlone) {
    const auto emptyElements = [](const char* name, size_t count) {
        std::string text = "<StorageFileList>";
        for (size_t i = 0; i < count; ++i) text += std::string("<") + name + "/>";
        return text + "</StorageFileList>";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* item;
        uint32_t count;
        int64_t walkTo;  // items 0 to walkTo are read after the count
    } const cases[] = {
        {"4.16 MB of empty elements, none a recording", emptyElements("X", 1040000), "StorageFile", 0, -1},
        {"4.16 MB of empty recordings, walk stopped short", emptyElements("StorageFile", 1040000), "StorageFile",
         1040000, 10},
        {"50,000 recordings, walked to the end", emptyElements("StorageFile", 50000), "StorageFile", 50000, 49999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t count = 0;
        ASSERT_EQ(CountList(c.text.c_str(), "StorageFileList", c.item, &count), DVL_OK);
        EXPECT_EQ(count, c.count);
        for (int64_t i = 0; i <= c.walkTo; ++i)
            ASSERT_NE(ParsedListItem(c.text.c_str(), "StorageFileList", c.item, i).element, nullptr);
        EXPECT_EQ(ThreadCache().KeptBytes(), 4096u + 8u * c.count);
    }
}
