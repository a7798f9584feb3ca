// StorageVolume, StorageFile (single and by list position) and
// StorageVolumeStatus readers, and the storage corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Holds three of the four elements a volume needs; capacity is left out so that a case can append
// its own. Used alone it must give DVL_ERR_MISSING, which the "without capacity" case relies on.
const std::string kVolumeRequired =
    "<id>1</id><volumeName>sdcard</volumeName><volumeType>FAT32</volumeType>";

std::string VolumeDoc(const std::string& body) {
    return "<StorageVolume>" + body + "</StorageVolume>";
}

// Every value follows from the id, so a test can tell which item it got: File(7) has the name
// f7.mp4, the second 07 and the size 7000. The id modulo 10 keeps the seconds at two digits, so
// time stamps repeat after ten ids and only id, name and size tell items apart.
std::string File(int id) {
    return "<StorageFile><id>" + std::to_string(id) + "</id><fileName>f" + std::to_string(id) +
           ".mp4</fileName><fileTimeStamp>2024-03-01T10:00:0" + std::to_string(id % 10) +
           "Z</fileTimeStamp><fileSize>" + std::to_string(id * 1000) + "</fileSize></StorageFile>";
}

// A file list as cameras send it: some 250 bytes and 12 markup a file.
std::string CameraFileList(int files) {
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StorageFileList version=\"1.0\">\n";
    for (int i = 1; i <= files; ++i) {
        // Each item stands on a line of its own, and AListReadAnewIntoTheSameBufferIsTheNewList
        // cuts out a whole item by looking for the line breaks around it. Adding 100000 keeps the
        // number in the file name at six digits: item 1 gives 100001 and item 50000 gives 150000.
        list += "  <StorageFile version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + std::to_string(i) + "</id><fileName>/mnt/sd/record/20240301/101542_" +
                std::to_string(100000 + i) + ".mp4</fileName><fileTimeStamp>2024-03-01T10:15:42+08:00"
                "</fileTimeStamp><fileSize>" + std::to_string(i) + "</fileSize></StorageFile>\n";
    }
    return list + "</StorageFileList>\n";
}

int32_t ParseVolume(const char* text, _DVL_STORAGE_VOLUME* volume) {
    return DVL_ParseStorageVolume(text, volume);
}

}  // namespace

TEST(StorageFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("StorageVolume", DVL_ParseStorageVolume));
    ExpectNoRootRule(Reads("StorageFile", DVL_ParseStorageFile));
    // The list readers take an index as well and the status reader fills a bare float, so lambdas
    // without captures bring them to the shape of a text and an untyped record. Index 0 is the one
    // a list with any item would accept, so a refusal here comes from the text and not from the
    // index.
    ExpectNoRootRule({"StorageVolumeList", sizeof(_DVL_STORAGE_VOLUME), [](const char* t, void* r) {
                          return DVL_ParseStorageVolumeList(t, 0, static_cast<_DVL_STORAGE_VOLUME*>(r));
                      }});
    ExpectNoRootRule({"StorageFileList", sizeof(_DVL_STORAGE_FILE), [](const char* t, void* r) {
                          return DVL_ParseStorageFileList(t, 0, static_cast<_DVL_STORAGE_FILE*>(r));
                      }});
    ExpectNoRootRule({"StorageVolumeStatus", sizeof(float), [](const char* t, void* r) {
                          return DVL_ParseStorageVolumeStatus(t, static_cast<float*>(r));
                      }});
    for (const auto& [what, text] : NotDocuments("StorageVolumeList")) {
        SCOPED_TRACE(what);
        // 77 is a mark that neither call may overwrite. Both counters run on the same variable, so
        // the one check after them covers both.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumStorageVolumeList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_GetNumStorageFileList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
    }
}

TEST(StorageVolume, ReaderCases) {
    RunAnyCases<_DVL_STORAGE_VOLUME>(
        ParseVolume,
        {
            {"required elements only", VolumeDoc(kVolumeRequired + "<capacity>7.5</capacity>"), DVL_OK,
             [](const _DVL_STORAGE_VOLUME& r) {
                 // Shows the two kinds of text field: the required ones carry the document's text,
                 // while the five optional ones that are absent read as the text "NA" rather than
                 // as an empty string.
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(Field(r.volumeName), "sdcard");
                 EXPECT_EQ(Field(r.volumeType), "FAT32");
                 EXPECT_EQ(Field(r.volumePath), "NA");
                 EXPECT_EQ(Field(r.volumeDescription), "NA");
                 EXPECT_EQ(Field(r.storageDescription), "NA");
                 EXPECT_EQ(Field(r.storageLocation), "NA");
                 EXPECT_EQ(Field(r.storageType), "NA");
                 // 7.5 has an exact binary form, so comparing the float for equality is sound
                 // here.
                 EXPECT_EQ(r.capacity, 7.5f);
             }},
            {"a decimal comma ends the number", VolumeDoc(kVolumeRequired + "<capacity>7,5</capacity>"), DVL_OK,
             [](const _DVL_STORAGE_VOLUME& r) { EXPECT_EQ(r.capacity, 7.0f); }},
            {"a capacity that is no number reads 0", VolumeDoc(kVolumeRequired + "<capacity>unknown</capacity>"),
             DVL_OK, [](const _DVL_STORAGE_VOLUME& r) { EXPECT_EQ(r.capacity, 0.0f); }},
            {"an empty capacity reads 0", VolumeDoc(kVolumeRequired + "<capacity/>"), DVL_OK,
             [](const _DVL_STORAGE_VOLUME& r) { EXPECT_EQ(r.capacity, 0.0f); }},
            {"a name longer than its field fills it without a terminator",
             VolumeDoc("<id>1</id><volumeName>" + std::string(100, 'n') +
                    "</volumeName><volumeType>t</volumeType><capacity>1</capacity>"),
             DVL_OK,
             [](const _DVL_STORAGE_VOLUME& r) {
                 // The field holds 96 bytes and the document sends 100, so the last four are
                 // dropped. The length is passed explicitly because no terminator ends the text
                 // inside the field; code that treats volumeName as a plain C string would run on
                 // into the next field.
                 EXPECT_EQ(std::string(r.volumeName, 96), std::string(96, 'n'));
                 EXPECT_EQ(Field(r.volumePath), "NA");  // the next field is its own
             }},
            {"without capacity", VolumeDoc(kVolumeRequired), DVL_ERR_MISSING, nullptr},
            {"without volumeType", VolumeDoc("<id>1</id><volumeName>n</volumeName><capacity>1</capacity>"),
             DVL_ERR_MISSING, nullptr},
            {"without id", VolumeDoc("<volumeName>n</volumeName><volumeType>t</volumeType><capacity>1</capacity>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(StorageFile, ReaderCases) {
    RunAnyCases<_DVL_STORAGE_FILE>(
        DVL_ParseStorageFile,
        {
            {"all four", File(7), DVL_OK,
             [](const _DVL_STORAGE_FILE& r) {
                 // File(7) traced through the reader: the texts arrive as they were sent, the time
                 // stamp included, which is not converted, and the size 7 * 1000 arrives as a
                 // float.
                 EXPECT_EQ(Field(r.id), "7");
                 EXPECT_EQ(Field(r.fileName), "f7.mp4");
                 EXPECT_EQ(Field(r.fileTimeStamp), "2024-03-01T10:00:07Z");
                 EXPECT_EQ(r.fileSize, 7000.0f);
             }},
            {"without fileTimeStamp",
             "<StorageFile><id>1</id><fileName>a</fileName><fileSize>1</fileSize></StorageFile>", DVL_ERR_MISSING,
             nullptr},
            {"without fileSize",
             "<StorageFile><id>1</id><fileName>a</fileName><fileTimeStamp>t</fileTimeStamp></StorageFile>",
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(StorageFileList, ItemsAreReadByPosition) {
    // The foreign element between the first two files must take no position: the count stays 3,
    // and index 1 is File(2), not the element in between.
    const std::string list = "<StorageFileList>" + File(1) + "<Other/>" + File(2) + File(3) + "</StorageFileList>";
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStorageFileList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
        // A fresh patterned record for each index keeps the item before from standing in for one
        // that was not written.
        auto file = Patterned<_DVL_STORAGE_FILE>();
        ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), i, &file), DVL_OK);
        EXPECT_EQ(Field(file.id), std::to_string(i + 1));
    }
    // Past the end, far past it, and an empty list: refused, record untouched.
    for (uint32_t index : {3u, 0x80000000u, 0xFFFFFFFFu}) {
        auto file = Patterned<_DVL_STORAGE_FILE>();
        // 3 is the first index past the end. The other two are negative when taken as signed
        // 32-bit numbers (0xFFFFFFFF is -1), so a bounds check done in signed arithmetic would let
        // them through.
        EXPECT_EQ(DVL_ParseStorageFileList(list.c_str(), index, &file), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(file, Patterned<_DVL_STORAGE_FILE>()));
    }
    // This record is not reset between the empty list and the broken item below, so the single
    // byte comparison after them proves that neither refusal wrote to it.
    auto file = Patterned<_DVL_STORAGE_FILE>();
    EXPECT_EQ(DVL_ParseStorageFileList("<StorageFileList/>", 0, &file), DVL_ERR_MISSING);
    // count still holds 3 from the first list, so the 0 checked next must have been written by
    // this call. An empty list is a valid answer for the counter, though not for the item reader.
    EXPECT_EQ(DVL_GetNumStorageFileList("<StorageFileList/>", &count), DVL_OK);
    EXPECT_EQ(count, 0u);
    // An item without a required element fails alone.
    const std::string broken = "<StorageFileList>" + File(1) + "<StorageFile><id>2</id></StorageFile></StorageFileList>";
    // Item 1 has an id but no name, time stamp or size. The id that was found must not reach the
    // record either: a failing item writes nothing at all.
    EXPECT_EQ(DVL_ParseStorageFileList(broken.c_str(), 1, &file), DVL_ERR_MISSING);
    EXPECT_TRUE(SameBytes(file, Patterned<_DVL_STORAGE_FILE>()));
    // The intact neighbour still reads, so an incomplete item does not spoil the list.
    EXPECT_EQ(DVL_ParseStorageFileList(broken.c_str(), 0, &file), DVL_OK);
    EXPECT_EQ(DVL_ParseStorageFileList(broken.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_GetNumStorageFileList(broken.c_str(), nullptr), DVL_ERR_ARGUMENT);
}

// A card with a few thousand recordings sends a list well over a megabyte;
// every one of its items reads.
TEST(StorageFileList, AListOverAMegabyteReadsEveryItem) {
    const int files = 5000;
    const std::string list = CameraFileList(files);
    // Guards the premise of the test: 5000 items come to about 1.14 million bytes against a limit
    // of 1,048,576. If the item text is shortened, this fails before the test can pass on a
    // smaller list than it claims to cover.
    ASSERT_GT(list.size(), 1024u * 1024);
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStorageFileList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, static_cast<uint32_t>(files));
    for (uint32_t i = 0; i < count; ++i) {
        auto file = Patterned<_DVL_STORAGE_FILE>();
        ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), i, &file), DVL_OK) << i;
        ASSERT_EQ(Field(file.id), std::to_string(i + 1));
        // The size equals the item's number, and whole numbers up to 2 to the power of 24 fit a
        // float exactly, so equality holds for every item.
        ASSERT_EQ(file.fileSize, static_cast<float>(i + 1));
    }
    // Read backwards too: the position is found again, not guessed.
    for (uint32_t i : {count - 1, 3000u, 17u, 0u}) {
        // The positions fall from 4999 to 0, so each one lies before the last one read, and a
        // reader that can only move forward would fail here.
        auto file = Patterned<_DVL_STORAGE_FILE>();
        ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), i, &file), DVL_OK);
        EXPECT_EQ(Field(file.id), std::to_string(i + 1));
    }
}

// A card of a few hundred gigabytes holds tens of thousands of recordings:
// such a list reads whole, every item in turn as a caller walks it.
TEST(StorageFileList, FiftyThousandFilesReadWhole) {
    const int files = 50000;
    const std::string list = CameraFileList(files);
    // 50000 items come to about 11.5 million bytes, so the limit leaves little room for a shorter
    // item text.
    ASSERT_GT(list.size(), 11u * 1000 * 1000);
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStorageFileList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 50000u);
    // All records are kept until the walk is over and are checked afterwards. The loop itself
    // looks only at the return code, and the contents are then compared at the first, a middle and
    // the last item.
    std::vector<_DVL_STORAGE_FILE> read(count);
    for (uint32_t i = 0; i < count; ++i) {
        read[i] = Patterned<_DVL_STORAGE_FILE>();
        ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), i, &read[i]), DVL_OK) << i;
    }
    struct Spot {
        uint32_t index;
        const char* id;
        const char* fileName;
    } const spots[] = {
        {0, "1", "/mnt/sd/record/20240301/101542_100001.mp4"},
        {24999, "25000", "/mnt/sd/record/20240301/101542_125000.mp4"},
        {49999, "50000", "/mnt/sd/record/20240301/101542_150000.mp4"},
    };
    for (const Spot& spot : spots) {
        // Expected values follow from the index: 24999 is the 25000th item, so its id is 25000,
        // its file name ends in 100000 + 25000 = 125000 and its size is 25000.
        SCOPED_TRACE(spot.index);
        EXPECT_EQ(Field(read[spot.index].id), spot.id);
        EXPECT_EQ(Field(read[spot.index].fileName), spot.fileName);
        EXPECT_EQ(Field(read[spot.index].fileTimeStamp), "2024-03-01T10:15:42+08:00");
        EXPECT_EQ(read[spot.index].fileSize, static_cast<float>(spot.index + 1));
    }
    // Past the end: no item, and the list reads again from its start.
    auto file = Patterned<_DVL_STORAGE_FILE>();
    // count is the first index without an item. The reads after it go back to the start and then
    // jump over 30000 items, so neither a failed read nor a large gap may disturb what follows.
    EXPECT_EQ(DVL_ParseStorageFileList(list.c_str(), count, &file), DVL_ERR_MISSING);
    ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), 0, &file), DVL_OK);
    EXPECT_EQ(Field(file.id), "1");
    ASSERT_EQ(DVL_ParseStorageFileList(list.c_str(), 30000, &file), DVL_OK);
    EXPECT_EQ(Field(file.id), "30001");
}

// The last list's index is kept for the next call; a caller that reuses its
// buffer for the next reply must never read the previous one.
TEST(StorageFileList, ABufferChangedInPlaceIsReadAgain) {
    std::string buffer = "<StorageFileList>" + File(1) + File(2) + File(3) + "</StorageFileList>";
    // Takes the buffer's address anew on each call and folds the result into one text: the id on
    // success, otherwise "error" and the code. The expected "error 1" below is therefore
    // DVL_ERR_MISSING by its number, and it changes if that number does.
    const auto idAt = [&](uint32_t index) {
        auto file = Patterned<_DVL_STORAGE_FILE>();
        const int32_t code = DVL_ParseStorageFileList(buffer.c_str(), index, &file);
        return code == DVL_OK ? Field(file.id) : "error " + std::to_string(code);
    };
    // 999 stands for a failed call; no list in this test comes near that many items, so it cannot
    // be mistaken for a count.
    const auto countOf = [&] {
        uint32_t count = 0;
        return DVL_GetNumStorageFileList(buffer.c_str(), &count) == DVL_OK ? count : 999u;
    };
    EXPECT_EQ(idAt(1), "2");
    EXPECT_EQ(countOf(), 3u);
    // Same length, one byte changed, in the last item.
    buffer.replace(buffer.rfind("<id>3</id>"), 10, "<id>7</id>");
    // Text length and item count are the same as before and only one digit differs, so recognising
    // the list by its length, or by its address, would return the old id 3.
    EXPECT_EQ(idAt(2), "7");
    // The same bytes ended earlier: the terminator moves into the buffer.
    const std::string shorter = "<StorageFileList>" + File(4) + "</StorageFileList>";
    // Copies the terminator as well, so a reader of the C string sees one item and then the end,
    // while the rest of the old list still lies behind it. buffer.size() keeps its old, longer
    // value until the assignment below; until then only c_str() gives the current text.
    std::memcpy(buffer.data(), shorter.c_str(), shorter.size() + 1);
    EXPECT_EQ(countOf(), 1u);
    EXPECT_EQ(idAt(0), "4");
    // The list held a second item before the copy, and its bytes may still be in memory behind the
    // terminator. They must not be found.
    EXPECT_EQ(idAt(1), "error 1");
    // Longer again, and the old text restored: each read as it now stands.
    buffer = "<StorageFileList>" + File(1) + File(2) + File(3) + File(5) + "</StorageFileList>";
    EXPECT_EQ(idAt(3), "5");
    // Cuts the text where its last item begins, File(5), and then closes the list again. The
    // search text ends in a bracket, so it matches an item's opening tag but not that of
    // StorageFileList.
    buffer.resize(buffer.rfind("<StorageFile>"));
    buffer += "</StorageFileList>";
    EXPECT_EQ(countOf(), 3u);
    EXPECT_EQ(idAt(2), "3");
    // Another document in between, then the list again.
    auto volume = Patterned<_DVL_STORAGE_VOLUME>();
    // The volume reader is given the very same buffer and refuses it for its root element. The
    // file reader must then still get item 0 from it, whatever the other call left behind.
    EXPECT_EQ(DVL_ParseStorageVolumeList(buffer.c_str(), 0, &volume), DVL_ERR_ROOT);
    EXPECT_EQ(idAt(0), "1");
}

// A list read anew into the same buffer, one recording deleted past its
// first 4 KiB, is the new list, both for a walk that goes on where it had
// stopped and for one from its end. Before, the walk that went on was served
// from the old list: 11 of 60 recordings wrong, the deleted one returned.
TEST(StorageFileList, AListReadAnewIntoTheSameBufferIsTheNewList) {
    const std::string old = CameraFileList(60);
    std::string fresh = old;
    const size_t at = fresh.find("<id>50</id>");
    // Ensures that the change lies beyond the first 4096 bytes; a comparison that covered only the
    // start of the text would find the two lists equal.
    ASSERT_GT(at, 4096u);
    // Removes the line of file 50 from its first character through its line break, so the new list
    // is exactly one item shorter. Afterwards index 48 is still id 49, but index 49 is id 51.
    const size_t begin = fresh.rfind('\n', at) + 1;
    fresh.erase(begin, fresh.find('\n', at) + 1 - begin);
    std::vector<std::string> expected;
    for (int id = 1; id <= 60; ++id)
        if (id != 50) expected.push_back(std::to_string(id));
    for (const bool fromTheEnd : {false, true}) {
        SCOPED_TRACE(fromTheEnd ? "from the end" : "the walk goes on");
        std::string buffer;
        // Room for the longer list is taken first so that both assignments use the same memory.
        // The address check after the second one stops the test if the string moved, because then
        // the case of a reused buffer would not be tested.
        buffer.reserve(old.size() + 1);
        buffer = old;
        const char* address = buffer.c_str();
        const auto idAt = [&](uint32_t index) {
            auto file = Patterned<_DVL_STORAGE_FILE>();
            const int32_t code = DVL_ParseStorageFileList(buffer.c_str(), index, &file);
            return code == DVL_OK ? Field(file.id) : "error " + std::to_string(code);
        };
        uint32_t count = 0;
        ASSERT_EQ(DVL_GetNumStorageFileList(buffer.c_str(), &count), DVL_OK);
        ASSERT_EQ(count, 60u);
        // Reads indexes 0 to 48, ids 1 to 49, and so stops right before the item that is about to
        // disappear. That is the worst point to go on from with an old index.
        for (uint32_t i = 0; i < 49; ++i) ASSERT_EQ(idAt(i), std::to_string(i + 1));
        buffer = fresh;
        ASSERT_EQ(buffer.c_str(), address);
        std::vector<std::string> ids(expected.size());
        for (uint32_t k = 0; k < ids.size(); ++k) {
            // Both orders visit each of the 59 indexes once. From the end, k = 0 gives 58 and k =
            // 58 gives 0. Going on, k = 0 gives 49, k = 9 gives 58, and k = 10 wraps round to 0,
            // ending at 48.
            const uint32_t i = fromTheEnd ? static_cast<uint32_t>(ids.size()) - 1 - k : (49 + k) % 59;
            // Stored by index and not by order of reading, so both walks compare with the same
            // expected list.
            ids[i] = idAt(i);
        }
        EXPECT_EQ(ids, expected);
        // Index 59 was id 60 in the old list and is the first one past the end of the new list.
        EXPECT_EQ(idAt(59), "error 1");
    }
}

// Each thread keeps its own list index.
TEST(StorageFileList, ThreadsReadTheirOwnLists) {
    std::vector<std::thread> threads;
    // One counter per thread, created before any thread starts. Each thread changes only its own
    // element and the vector is never resized, so no lock is needed.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            std::string list = "<StorageFileList>";
            // The id ranges do not overlap: thread 0 has 0 to 49, thread 2 has 200 to 249. An item
            // taken from another thread's list thus shows up as a wrong id.
            for (int i = 0; i < 50; ++i) list += File(t * 100 + i);
            list += "</StorageFileList>";
            for (int round = 0; round < 20; ++round) {
                for (uint32_t i = 0; i < 50; ++i) {
                    _DVL_STORAGE_FILE file{};
                    if (DVL_ParseStorageFileList(list.c_str(), i, &file) != DVL_OK ||
                        Field(file.id) != std::to_string(t * 100 + static_cast<int>(i))) {
                        ++wrong[t];
                    }
                }
            }
        });
    }
    // The counters may be read only after every thread has been joined.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(StorageVolumeList, ItemsAreReadByPosition) {
    // The second volume lacks volumeType and capacity. It still counts as an item, because the
    // counter does not check what an item contains; only reading it fails.
    const std::string list = "<StorageVolumeList>" + VolumeDoc(kVolumeRequired + "<capacity>1</capacity>") +
                             VolumeDoc("<id>2</id><volumeName>nas</volumeName>") + "</StorageVolumeList>";
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStorageVolumeList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto volume = Patterned<_DVL_STORAGE_VOLUME>();
    ASSERT_EQ(DVL_ParseStorageVolumeList(list.c_str(), 0, &volume), DVL_OK);
    EXPECT_EQ(Field(volume.volumeName), "sdcard");
    auto untouched = Patterned<_DVL_STORAGE_VOLUME>();
    // Index 1 is an incomplete item and index 2 lies past the end. Both give the same code, so a
    // caller can tell them apart only by the count.
    EXPECT_EQ(DVL_ParseStorageVolumeList(list.c_str(), 1, &untouched), DVL_ERR_MISSING);
    EXPECT_EQ(DVL_ParseStorageVolumeList(list.c_str(), 2, &untouched), DVL_ERR_MISSING);
    EXPECT_TRUE(SameBytes(untouched, Patterned<_DVL_STORAGE_VOLUME>()));
}

// Differs from capacity in StorageVolume on two points: a missing freeSpace is no error, and a
// text without a number leaves the caller's value alone instead of reading as 0. As the code is
// DVL_OK in all five cases, a caller must preset the float to a value that means "unknown".
TEST(StorageVolumeStatus, FreeSpaceIsWrittenOnlyWhenItsTextIsANumber) {
    struct Case {
        const char* name;
        const char* text;
        float after;  // the caller's value was -1
    } const cases[] = {
        {"a number", "<StorageVolumeStatus><freeSpace>1024.5</freeSpace></StorageVolumeStatus>", 1024.5f},
        {"a number and a unit", "<StorageVolumeStatus><freeSpace>512MB</freeSpace></StorageVolumeStatus>", 512.0f},
        {"no freeSpace", "<StorageVolumeStatus><id>1</id></StorageVolumeStatus>", -1.0f},
        {"an empty freeSpace", "<StorageVolumeStatus><freeSpace/></StorageVolumeStatus>", -1.0f},
        {"no number", "<StorageVolumeStatus><freeSpace>full</freeSpace></StorageVolumeStatus>", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so a value from the case before cannot pass for one left
        // untouched.
        float freeSpace = -1.0f;
        EXPECT_EQ(DVL_ParseStorageVolumeStatus(c.text, &freeSpace), DVL_OK);
        EXPECT_EQ(freeSpace, c.after);
    }
    EXPECT_EQ(DVL_ParseStorageVolumeStatus(cases[0].text, nullptr), DVL_ERR_ARGUMENT);
}

TEST(StorageFamily, CorpusDocumentsRead) {
    const auto two = ReadFile(DataPath("corpus/StorageVolumeList/two-volumes.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumStorageVolumeList(two.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 2u);
    auto volume = Zeroed<_DVL_STORAGE_VOLUME>();
    ASSERT_EQ(DVL_ParseStorageVolumeList(two.c_str(), 0, &volume), DVL_OK);
    EXPECT_EQ(Field(volume.volumePath), "NA");
    // The sizes in these documents are exact in a float, such as 15193.75 with its fraction of
    // three quarters, so no tolerance is needed.
    EXPECT_EQ(volume.capacity, 15193.75f);
    ASSERT_EQ(DVL_ParseStorageVolumeList(two.c_str(), 1, &volume), DVL_OK);
    EXPECT_EQ(Field(volume.storageLocation), "198.51.100.40:/export/cams");
    EXPECT_EQ(volume.capacity, 953674.0f);

    const auto one = ReadFile(DataPath("corpus/StorageVolumeList/sd-card.xml"));
    ASSERT_EQ(DVL_ParseStorageVolumeList(one.c_str(), 0, &volume), DVL_OK);
    EXPECT_EQ(Field(volume.storageType), "SD");
    // The text returned by ReadFile is a temporary that lives until the end of the full
    // expression, which is long enough for the call. Where a document is read more than once, it
    // is kept in a variable.
    ASSERT_EQ(DVL_ParseStorageVolume(ReadFile(DataPath("corpus/StorageVolume/sd-card.xml")).c_str(), &volume), DVL_OK);
    EXPECT_EQ(volume.capacity, 30436.5f);

    float freeSpace = 0;
    ASSERT_EQ(DVL_ParseStorageVolumeStatus(ReadFile(DataPath("corpus/StorageVolumeStatus/sd-card.xml")).c_str(),
                                           &freeSpace),
              DVL_OK);
    // This comparison is the real check: the status reader also returns DVL_OK when it finds no
    // number, in which case the 0 set above would remain.
    EXPECT_EQ(freeSpace, 12876.25f);

    const auto files = ReadFile(DataPath("corpus/StorageFileList/clips.xml"));
    ASSERT_EQ(DVL_GetNumStorageFileList(files.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    auto file = Zeroed<_DVL_STORAGE_FILE>();
    // The same record is filled three times, so the name and size checked below belong to the last
    // clip, index 2.
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(DVL_ParseStorageFileList(files.c_str(), i, &file), DVL_OK);
    EXPECT_EQ(Field(file.fileName), "SNAP_20240301_110000.jpg");
    EXPECT_EQ(file.fileSize, 286720.0f);
    ASSERT_EQ(DVL_ParseStorageFile(ReadFile(DataPath("corpus/StorageFile/clip.xml")).c_str(), &file), DVL_OK);
    EXPECT_EQ(Field(file.fileTimeStamp), "2024-03-01T10:15:02+08:00");
}
