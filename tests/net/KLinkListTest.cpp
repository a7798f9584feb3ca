/*
 * Exercises a first-in-first-out list whose items hold a value and an optional private copy of
 * some bytes. Create makes a dummy head node, and items can be added only after it. Nodes are
 * chained through owning next links and plain prev links, so removal has to mend both directions.
 * Threads share a list by holding a Locked guard around a whole sequence of calls.
 */
#include "CKLinkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Walks the next links without taking the lock itself, so it suits a list that no other thread is
// changing. An empty list gives an empty vector.
std::vector<uintptr_t> Values(CKLinkList& list)
{
    std::vector<uintptr_t> out;
    for (KLIST_NODE* n = list.GetHead(); n != nullptr; n = n->next.get())
        out.push_back(n->value);
    return out;
}

} // namespace

TEST(KLinkList, KeepsFirstInFirstOutOrderAndOwnCopies)
{
    CKLinkList list;
    ASSERT_TRUE(list.Create());
    char data[] = "abc";
    // Size 4 takes in the terminator of "abc", so the copy can be compared as a string below.
    ASSERT_NE(list.AddTail(1, 4, data), nullptr);
    ASSERT_NE(list.AddTail(2, 0, data), nullptr);     // size 0: no copy
    ASSERT_NE(list.AddTail(3, 0, nullptr), nullptr);
    data[0] = 'X';                                     // the list kept its own copy
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{1, 2, 3}));

    uintptr_t value = 0;
    uint32_t size = 99;
    const uint8_t* copy = nullptr;
    KLIST_NODE* head = list.GetHead();
    ASSERT_TRUE(list.GetData(head, &value, &size, &copy));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(copy), "abc");
    // GetData accepts null for an output the caller does not want. An item stored without bytes
    // reports size 0 and a null pointer.
    ASSERT_TRUE(list.GetData(head->next.get(), nullptr, &size, &copy));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(copy, nullptr);

    list.Remove(list.GetHead());
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{2, 3}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(KLinkList, RemoveRelinksNeighboursAndRefusesTheHeadNodeAndNull)
{
    CKLinkList list;
    list.Create();
    for (uintptr_t v = 1; v <= 4; ++v)
        list.AddTail(v, 0, nullptr);
    KLIST_NODE* second = list.GetHead()->next.get();
    KLIST_NODE* first = list.GetHead();
    EXPECT_EQ(list.Remove(second), first);            // the node before it
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{1, 3, 4}));
    // Values() follows only next, so the back link needs its own check: after 2 is removed, the
    // prev of 3 must be 1.
    EXPECT_EQ(first->next->prev, first);

    KLIST_NODE* headNode = first->prev;                // the dummy head
    EXPECT_EQ(list.Remove(headNode), nullptr);
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_FALSE(list.GetData(headNode, nullptr, nullptr, nullptr));
    EXPECT_FALSE(list.GetData(nullptr, nullptr, nullptr, nullptr));
    // Four items less the one removed; the refused calls changed nothing.
    EXPECT_EQ(list.GetCount(), 3);

    // The tail can go too, and the list stays usable.
    KLIST_NODE* tail = list.GetHead()->next->next.get();
    // Removing the last item must move the list's end back to 3, or the 5 added next would not be
    // linked after it.
    list.Remove(tail);
    list.AddTail(5, 0, nullptr);
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{1, 3, 5}));
}

TEST(KLinkList, RemoveAllEmptiesAndLeavesValueBlocksAlone)
{
    CKLinkList list;
    list.Create();
    std::vector<int> owned(3, 7);   // blocks a value points to belong to the user
    for (auto& v : owned)
        list.AddTail(reinterpret_cast<uintptr_t>(&v), 2, "x");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(owned, std::vector<int>(3, 7));
    // The head node outlives RemoveAll, so items can be added again without another Create.
    EXPECT_NE(list.AddTail(9, 0, nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(KLinkList, WithoutHeadNodeReportsEmptyAndRefusesItems)
{
    CKLinkList list;   // Create not called: as when its allocation failed
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.AddTail(1, 1, "a"), nullptr);
    list.RemoveAll();
    EXPECT_TRUE(list.Destroy());
}

// 200000 nodes, each owning the next, have to be released one at a time in a loop.
TEST(KLinkList, LongListIsFreedWithoutDeepRecursion)
{
    CKLinkList list;
    list.Create();
    for (uintptr_t v = 0; v < 200000; ++v)
        ASSERT_NE(list.AddTail(v, 0, nullptr), nullptr);
    // Destroying a chain of owners recursively would overflow the stack.
    list.Destroy();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(KLinkList, LockedSequencesHandItemsAcrossThreadsInOrder)
{
    CKLinkList list;
    list.Create();
    constexpr uintptr_t kItems = 20000;
    std::thread producer([&] {
        for (uintptr_t v = 1; v <= kItems; ++v) {
            // The guard is released at the end of each pass, which lets the consumer in between
            // items.
            CKLinkList::Locked guard(list);
            list.AddTail(v, sizeof v, &v);
        }
    });
    std::vector<uintptr_t> got;
    while (got.size() < kItems) {
        // Held from GetHead to Remove, so the producer cannot change the links in between. On an
        // empty list, continue releases it before the next try, which the producer needs to add
        // anything.
        CKLinkList::Locked guard(list);
        KLIST_NODE* head = list.GetHead();
        if (head == nullptr)
            continue;
        const uint8_t* data = nullptr;
        uintptr_t value = 0;
        list.GetData(head, &value, nullptr, &data);
        uintptr_t copy = 0;
        // Copied out before Remove(head), because data points at bytes the list owns.
        std::memcpy(&copy, data, sizeof copy);
        ASSERT_EQ(copy, value);
        got.push_back(value);
        list.Remove(head);
    }
    producer.join();
    // An exact match with 1 to kItems shows that no item was lost, repeated or reordered.
    for (uintptr_t i = 0; i < kItems; ++i)
        ASSERT_EQ(got[i], i + 1);
}
