// The list edits the simulated camera makes when an item is written or deleted.
#include <gtest/gtest.h>

#include <string>

#include "PsiaList.h"

namespace varkel::test {
namespace {

// Two traps sit in this text: a commented-out User with id 1, which must never count as an item,
// and an id of " 3\n", which must match "3" once trimmed.
const std::string kUsers =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
    "  <User version=\"1.0\"><id>1</id><userName>admin</userName></User>\n"
    "  <!-- <User><id>1</id></User> -->\n"
    "  <User version=\"1.0\"><id> 3\n</id><userName>viewer</userName></User>\n"
    "</UserList>\n";

TEST(PsiaList, PutReplacesTheEntryOrAppendsAndRemoveTakesItsLine) {
  auto list = PsiaList::Parse(kUsers);
  // ASSERT rather than EXPECT, because the lines below dereference the optional, which is
  // undefined when it is empty.
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->Contains("1"));
  EXPECT_TRUE(list->Contains("3")) << "blanks around the id do not count";
  EXPECT_FALSE(list->Contains("2"));

  // Carries its own XML declaration and a final line break; neither may reach the list, where a
  // second declaration would leave the document malformed.
  const std::string item =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<User version=\"1.0\"><id>3</id><userName>guest</userName></User>\n";
  ASSERT_TRUE(list->Put("3", item));
  // No item has id 7, so this one is added before the end tag, on a line of its own with the
  // two-space indent of its neighbours.
  ASSERT_TRUE(list->Put("7", "<User><id>7</id></User>"));
  EXPECT_EQ(list->Text(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
            "  <User version=\"1.0\"><id>1</id><userName>admin</userName></User>\n"
            "  <!-- <User><id>1</id></User> -->\n"
            "  <User version=\"1.0\"><id>3</id><userName>guest</userName></User>\n"
            "  <User><id>7</id></User>\n"
            "</UserList>\n");

  ASSERT_TRUE(list->Remove("1"));
  // The User inside the comment still reads id 1, yet there is nothing left to remove.
  EXPECT_FALSE(list->Remove("1"));
  // The removed item's indent and line break go with it, so no blank line stays behind.
  EXPECT_EQ(list->Text(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
            "  <!-- <User><id>1</id></User> -->\n"
            "  <User version=\"1.0\"><id>3</id><userName>guest</userName></User>\n"
            "  <User><id>7</id></User>\n"
            "</UserList>\n");
}

// A self-closing root has to be opened into a start and an end tag before it can hold an item, and
// its attributes must survive that. Lists written on one line gain no line breaks.
TEST(PsiaList, EmptyListsAndOneLineListsTakeItems) {
  struct Case {
    const char* list;
    const char* afterPut;
  } cases[] = {
      {"<NTPServerList version=\"1.0\"/>", "<NTPServerList version=\"1.0\">\n<NTPServer><id>2</id></NTPServer>\n</NTPServerList>"},
      {"<NTPServerList></NTPServerList>", "<NTPServerList><NTPServer><id>2</id></NTPServer></NTPServerList>"},
      {"<NTPServerList><NTPServer><id>1</id></NTPServer></NTPServerList>",
       "<NTPServerList><NTPServer><id>1</id></NTPServer><NTPServer><id>2</id></NTPServer></NTPServerList>"},
  };
  for (const auto& c : cases) {
    auto list = PsiaList::Parse(c.list);
    ASSERT_TRUE(list.has_value()) << c.list;
    ASSERT_TRUE(list->Put("2", "<NTPServer><id>2</id></NTPServer>"));
    EXPECT_EQ(list->Text(), c.afterPut);
    ASSERT_TRUE(list->Remove("2"));
    EXPECT_FALSE(list->Contains("2"));
    // The text after removal is not pinned down here; it only has to parse as a list again.
    ASSERT_TRUE(PsiaList::Parse(list->Text()).has_value()) << list->Text();
  }
}

TEST(PsiaList, IdsAreComparedAsTheirDecodedText) {
  auto list = PsiaList::Parse(
      "<UserList>"
      "<User><id>a&amp;b</id></User>"
      "<User><id>&#x65;&#233;</id></User>"
      "<User><name><id>nested</id></name></User>"
      "<User><id/></User>"
      "<User/>"
      "</UserList>");
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->Contains("a&b"));
  // &#x65; is 0x65, the letter e, and &#233; is U+00E9, which UTF-8 writes as the two bytes C3 A9.
  EXPECT_TRUE(list->Contains("e\xC3\xA9"));
  EXPECT_FALSE(list->Contains("nested")) << "only the item's own <id> names it";
  // The empty id belongs to the User holding <id/>. A User without an <id> of its own has no id at
  // all, so Remove("") must leave both <User/> and the nested one in place.
  EXPECT_TRUE(list->Contains(""));
  EXPECT_TRUE(list->Remove(""));
  EXPECT_FALSE(list->Contains(""));
  EXPECT_EQ(list->Text(),
            "<UserList><User><id>a&amp;b</id></User><User><id>&#x65;&#233;</id></User>"
            "<User><name><id>nested</id></name></User><User/></UserList>");
}

TEST(PsiaList, OnlyWellFormedListsAndItemsAreEdited) {
  for (const char* text : {
           "<NetworkInterface><id>1</id></NetworkInterface>",  // not a list
           "<UserList><User><id>1</id></User>",                 // never closed
           "<UserList><User><id>1</User></id></UserList>",      // crossed
           "<UserList></UserList><UserList></UserList>",        // two roots
           "<UserList></UserList> trailing",                    // text after the root
           "<UserList><!-- open </UserList>",                   // comment never ends
           "",
           "not xml",
       }) {
    EXPECT_FALSE(PsiaList::Parse(text).has_value()) << text;
  }

  auto list = PsiaList::Parse(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<UserList note=\"a>b\"><User><id>1</id></User></UserList>\n");
  ASSERT_TRUE(list.has_value()) << "a byte-order mark and a declaration may lead; '>' in a value ends no tag";
  EXPECT_TRUE(list->Contains("1"));
  // A copy, since Text() returns a reference to the list's own string and would otherwise be
  // compared with itself.
  const std::string before = list->Text();
  // Id 1 exists, so a Put that cut out the old entry before checking the new one would show up in
  // the text.
  for (const char* item : {"", "plain text", "<User><id>1</id>", "<User/><User/>", "<User></Other>"}) {
    EXPECT_FALSE(list->Put("1", item)) << item;
    EXPECT_EQ(list->Text(), before);
  }
}

}  // namespace
}  // namespace varkel::test
