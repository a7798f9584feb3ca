// What the camera texts a handle keeps take, and what the store keeps and
// drops at its bound (CameraTextsStore.h, KeptTexts.h).
#include "CameraTexts.h"
#include "CameraTextsStore.h"
#include "IdKeyedCache.h"
#include "KeptTexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using varkel::psia::CameraTexts;
using varkel::psia::CameraTextsStore;
using varkel::psia::IdKeyedCache;
using varkel::psia::KeptTexts;
using varkel::psia::kMaxCameraTextBytes;

// Named, not anonymous: the tests build in unity batches.
namespace kepttexts {

// A record with two fields that show "NA" for the camera's longer texts.
struct Record {
    char host[8] = "NA";
    char path[8] = "NA";
};

// The camera's texts behind the record's fields, each `size` bytes.
CameraTexts TextsOf(size_t size, int fields = 2)
{
    CameraTexts texts;
    texts.Keep(offsetof(Record, host), sizeof(Record::host), std::string(size, 'h'), "NA");
    if (fields == 2)
        texts.Keep(offsetof(Record, path), sizeof(Record::path), std::string(size, 'p'), "NA");
    return texts;
}

size_t BytesOf(size_t size, int fields = 2) { return TextsOf(size, fields).Bytes(); }

// A text's own storage counts byte for byte; one that fits inside its
// string takes none, and one past what is kept is kept as "NA".
TEST(KeptTexts, TakeTheStorageOfTheirTexts)
{
    EXPECT_EQ(CameraTexts().Bytes(), 0u);
    EXPECT_EQ(BytesOf(kMaxCameraTextBytes) - BytesOf(100), 2 * (kMaxCameraTextBytes - 100));
    EXPECT_EQ(BytesOf(kMaxCameraTextBytes, 1) - BytesOf(100, 1), kMaxCameraTextBytes - 100);
    EXPECT_EQ(BytesOf(1), BytesOf(15));
    EXPECT_EQ(BytesOf(kMaxCameraTextBytes + 1), BytesOf(2));
    EXPECT_EQ(BytesOf(100) - BytesOf(15), 2 * 101u);   // each text and its zero

    CameraTextsStore store;
    KeptTexts none(&store, CameraTexts());
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_FALSE(none.Dropped());
    EXPECT_EQ(store.Entries(), 0u);
    EXPECT_EQ(store.KeptBytes(), 0u);

    KeptTexts one(&store, TextsOf(100));
    const size_t entry = store.KeptBytes();
    EXPECT_GT(entry, BytesOf(100));
    KeptTexts two(&store, TextsOf(kMaxCameraTextBytes));
    EXPECT_EQ(store.KeptBytes(), 2 * entry + BytesOf(kMaxCameraTextBytes) - BytesOf(100));
    two.Reset();
    EXPECT_EQ(store.KeptBytes(), entry);
    one = KeptTexts();
    EXPECT_EQ(store.KeptBytes(), 0u);
    EXPECT_EQ(store.Entries(), 0u);
}

// A store keeps entries up to its bound exactly; past it the oldest go
// first, and the newest stays even when it alone passes the bound.
TEST(KeptTexts, TheOldestAreDroppedPastTheBound)
{
    size_t entry = 0;
    {
        CameraTextsStore measure;
        KeptTexts kept(&measure, TextsOf(kMaxCameraTextBytes));
        entry = measure.KeptBytes();
    }
    struct Case {
        size_t bound;
        size_t added;
        std::vector<bool> kept;   // each added entry, oldest first
    };
    const Case cases[] = {
        {3 * entry, 3, {true, true, true}},
        {3 * entry, 4, {false, true, true, true}},
        {3 * entry - 1, 3, {false, true, true}},
        {3 * entry, 7, {false, false, false, false, true, true, true}},
        {entry - 1, 2, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        SCOPED_TRACE(c.added);
        CameraTextsStore store(c.bound);
        std::vector<KeptTexts> added;
        for (size_t i = 0; i < c.added; ++i)
            added.emplace_back(&store, TextsOf(kMaxCameraTextBytes));
        size_t left = 0;
        for (size_t i = 0; i < c.added; ++i) {
            EXPECT_EQ(added[i].Get() != nullptr, c.kept[i]) << i;
            EXPECT_EQ(added[i].Dropped(), !c.kept[i]) << i;
            left += c.kept[i] ? 1 : 0;
        }
        EXPECT_EQ(store.Entries(), left);
        EXPECT_EQ(store.KeptBytes(), left * entry);
        // A dropped hold given up holds none, not dropped ones.
        added.front().Reset();
        EXPECT_FALSE(added.front().Dropped());
    }
}

// After a write the entry keeps what its fields still show, and takes that
// much; with none left it is gone, not dropped.
TEST(KeptTexts, AWriteKeepsOnlyWhatTheFieldsStillShow)
{
    CameraTextsStore store;
    KeptTexts kept(&store, TextsOf(kMaxCameraTextBytes));
    const size_t both = store.KeptBytes();
    Record record;
    std::strcpy(record.host, "mine");
    kept.Retain(&record);
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(kept.Get()->Behind(offsetof(Record, path), "NA"), std::string(kMaxCameraTextBytes, 'p'));
    EXPECT_EQ(kept.Get()->Behind(offsetof(Record, host), "mine"), "");
    EXPECT_EQ(store.KeptBytes(), both - (BytesOf(kMaxCameraTextBytes) - BytesOf(kMaxCameraTextBytes, 1)));

    std::strcpy(record.path, "mine");
    kept.Retain(&record);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_FALSE(kept.Dropped());
    EXPECT_EQ(store.KeptBytes(), 0u);

    // Texts the store dropped stay dropped through a write.
    CameraTextsStore small(1);
    KeptTexts older(&small, TextsOf(kMaxCameraTextBytes));
    KeptTexts newer(&small, TextsOf(kMaxCameraTextBytes));
    ASSERT_TRUE(older.Dropped());
    older.Retain(&record);
    EXPECT_TRUE(older.Dropped());
}

// A hold moves whole, and a cache's texts go with its records.
TEST(KeptTexts, MoveWithTheirHoldAndGoWithTheCachedRecord)
{
    CameraTextsStore store;
    KeptTexts first(&store, TextsOf(100));
    const CameraTexts* texts = first.Get();
    KeptTexts moved(std::move(first));
    EXPECT_EQ(moved.Get(), texts);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(first.Dropped());
    EXPECT_EQ(store.Entries(), 1u);

    IdKeyedCache<Record> cache(&store);
    cache.Insert("1", std::make_unique<Record>());
    cache.Insert("2", std::make_unique<Record>());
    cache.KeepTexts("1", TextsOf(100));
    cache.KeepTexts("2", TextsOf(100));
    cache.KeepTexts("3", TextsOf(100));   // no such record: nothing kept
    EXPECT_EQ(store.Entries(), 3u);
    EXPECT_NE(cache.FindTexts("1"), nullptr);
    cache.KeepTexts("1", CameraTexts());   // read again without long texts
    EXPECT_EQ(cache.FindTexts("1"), nullptr);
    EXPECT_FALSE(cache.TextsDropped("1"));
    EXPECT_EQ(store.Entries(), 2u);
    cache.Erase("2");
    EXPECT_EQ(store.Entries(), 1u);
    cache.Clear();
    EXPECT_EQ(store.Entries(), 1u);   // the moved hold's
    moved.Reset();
    EXPECT_EQ(store.KeptBytes(), 0u);

    // A cache without a store keeps no texts.
    IdKeyedCache<Record> plain;
    plain.Insert("1", std::make_unique<Record>());
    plain.KeepTexts("1", TextsOf(100));
    EXPECT_EQ(plain.FindTexts("1"), nullptr);
    EXPECT_FALSE(plain.TextsDropped());
}

// A cache knows which of its records lost their texts to the bound.
TEST(KeptTexts, ACacheTellsWhichRecordsLostTheirTexts)
{
    size_t entry = 0;
    {
        CameraTextsStore measure;
        KeptTexts kept(&measure, TextsOf(kMaxCameraTextBytes));
        entry = measure.KeptBytes();
    }
    CameraTextsStore store(2 * entry);
    IdKeyedCache<Record> cache(&store);
    for (const char* id : {"1", "2", "3"}) {
        cache.Insert(id, std::make_unique<Record>());
        cache.KeepTexts(id, TextsOf(kMaxCameraTextBytes));
    }
    EXPECT_TRUE(cache.TextsDropped("1"));
    EXPECT_FALSE(cache.TextsDropped("2"));
    EXPECT_FALSE(cache.TextsDropped("3"));
    EXPECT_FALSE(cache.TextsDropped("4"));
    EXPECT_TRUE(cache.TextsDropped());
    EXPECT_EQ(cache.FindTexts("1"), nullptr);
    cache.KeepTexts("1", TextsOf(kMaxCameraTextBytes));   // read again: now the newest
    EXPECT_FALSE(cache.TextsDropped("1"));
    EXPECT_TRUE(cache.TextsDropped("2"));
}

} // namespace kepttexts
