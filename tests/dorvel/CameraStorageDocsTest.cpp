// The camera's SD card documents: StorageVolume and StorageControl, whose
// readers write the caller's record field by field, and the fsCheck command.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Volume = _DVL_CUSTOM_STORAGE_VOLUME;
using Control = _DVL_STORAGE_CONTROL;

// Checks the storage readers, which write straight into the caller's record as they go, and the
// make-ups for StorageControl and the fsCheck command. Reader cases start from a record with
// recognisable values, so the result shows which fields were written before a missing element
// stopped the read. A wrong root stops it before the first write. The two wrappers adapt the
// make-ups to the shared golden-file checks, and the last tests send control records through
// make-up and reader and compare all their bytes.
MakeUpCall Call(const Control& c) {
    return [c](char* b, uint32_t n, uint32_t* l) { return DVL_MakeUpCustomStorageControl(c, b, n, l); };
}

// The vector is copied but the texts it points to are not, nor is the command, so they must
// outlive the returned call. The count comes from the vector and cannot be negative, which is why
// the refusal test calls the make-up directly.
MakeUpCall FsCheck(const char* command, std::vector<const char*> parameters) {
    return [command, parameters](char* b, uint32_t n, uint32_t* l) {
        return DVL_MakeUpCustomMiscCommand(command, static_cast<int32_t>(parameters.size()), parameters.data(), b, n, l);
    };
}

const std::string kVolume = "<status>SD_OK</status><capacity>29.7</capacity><freeSize>12.25</freeSize>"
                            "<usedSize>17.45</usedSize><usePercentage>58.8</usePercentage>";

// In-place readers: the cases start from a record the caller filled with
// its own values, and say what each field holds after the call.
struct VolumeCase {
    const char* name;
    std::string body;
    int32_t code;
    // The expected record in declaration order: status, a member the cases do not compare,
    // capacity, freeSize, usedSize, usePercentage.
    Volume after;
};

}  // namespace

TEST(CameraStorageVolume, TheReaderWritesFieldByField) {
    // Each compared field has its own start value, so an untouched field can be told from a
    // written one. Elements are taken in the order of kVolume. Without usedSize the read stops
    // there: status, capacity and freeSize are new, but usePercentage stays 4 although the
    // document says 50. Text that is no number leaves the field alone without failing, whereas -1
    // and 1e2 are numbers and give -1 and 100.
    const Volume before{7, 0, 1.0f, 2.0f, 3.0f, 4.0f};
    const std::vector<VolumeCase> cases = {
        {"every element", kVolume, DVL_OK, {0, 0, 29.7f, 12.25f, 17.45f, 58.8f}},
        {"each status word", "<status>writeProtected</status>" + kVolume.substr(kVolume.find("<capacity>")), DVL_OK,
         {3, 0, 29.7f, 12.25f, 17.45f, 58.8f}},
        {"an unknown status leaves the caller's", "<status>busy</status>" + kVolume.substr(kVolume.find("<capacity>")),
         DVL_OK, {7, 0, 29.7f, 12.25f, 17.45f, 58.8f}},
        {"no number leaves the caller's",
         "<status>unMounted</status><capacity>n/a</capacity><freeSize/><usedSize>-1</usedSize>"
         "<usePercentage>1e2</usePercentage>",
         DVL_OK, {4, 0, 1.0f, 2.0f, -1.0f, 100.0f}},
        {"without usedSize: the fields before it are written",
         "<status>detached</status><capacity>8</capacity><freeSize>4</freeSize><usePercentage>50</usePercentage>",
         DVL_ERR_MISSING, {1, 0, 8.0f, 4.0f, 3.0f, 4.0f}},
        {"without status nothing is written", kVolume.substr(kVolume.find("<capacity>")), DVL_ERR_MISSING, before},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Volume volume = before;
        EXPECT_EQ(DVL_ParseCustomStorageVolume(Doc("StorageVolume", c.body).c_str(), &volume), c.code);
        EXPECT_EQ(volume.status, c.after.status);
        // The floats are compared exactly, without tolerance: the reader must arrive at the same
        // float as the literal in the table.
        EXPECT_EQ(volume.capacity, c.after.capacity);
        EXPECT_EQ(volume.freeSize, c.after.freeSize);
        EXPECT_EQ(volume.usedSize, c.after.usedSize);
        EXPECT_EQ(volume.usePercentage, c.after.usePercentage);
    }
    for (const auto& [what, text] : NotDocuments("StorageVolume")) {
        SCOPED_TRACE(what);
        Volume volume = before;
        EXPECT_EQ(DVL_ParseCustomStorageVolume(text.c_str(), &volume), DVL_ERR_ROOT);
        // A wrong root is found before the first write, so the whole record must be unchanged,
        // including the member the cases above skip.
        EXPECT_TRUE(SameBytes(volume, before));
    }
    EXPECT_EQ(DVL_ParseCustomStorageVolume(Doc("StorageVolume", kVolume).c_str(), nullptr), DVL_ERR_ARGUMENT);
}

TEST(CameraStorageControl, TheReaderWritesFieldByField) {
    Control before{};
    SetText(before.savePrefix, "old");
    // 7 is neither 0 nor 1, so a switch that still holds it was not written.
    before.cyclicEnable = 7, before.record = 7, before.audioEnable = 7, before.saveTime = 7;
    const std::string all = "<cyclicEnable>true</cyclicEnable><saveTime>300</saveTime><savePrefix>gate_</savePrefix>"
                            "<record>true</record><audioEnable>false</audioEnable>";
    // The numbers stand in the order cyclicEnable, saveTime, record, audioEnable, with the prefix
    // last. The reader takes savePrefix before record, so without record the new prefix p is
    // stored while audioEnable stays 7, though its element is present. Empty elements and words
    // such as 1 or TRUE satisfy the reader but change nothing.
    struct Case {
        const char* name;
        std::string body;
        int32_t code;
        int32_t cyclic, saveTime, record, audio;
        const char* prefix;
    } const cases[] = {
        {"every element", all, DVL_OK, 1, 300, 1, 0, "gate_"},
        {"only the words true and false count",
         "<cyclicEnable>1</cyclicEnable><saveTime/><savePrefix/><record>TRUE</record><audioEnable/>", DVL_OK, 7, 7, 7,
         7, "old"},
        {"without record: the fields before it are written",
         "<cyclicEnable>false</cyclicEnable><saveTime>60</saveTime><savePrefix>p</savePrefix><audioEnable>true"
         "</audioEnable>",
         DVL_ERR_MISSING, 0, 60, 7, 7, "p"},
        {"without cyclicEnable nothing is written", all.substr(all.find("<saveTime>")), DVL_ERR_MISSING, 7, 7, 7, 7,
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control control = before;
        EXPECT_EQ(DVL_ParseCustomStorageControl(Doc("StorageControl", c.body).c_str(), &control), c.code);
        EXPECT_EQ(control.cyclicEnable, c.cyclic);
        EXPECT_EQ(control.saveTime, c.saveTime);
        EXPECT_EQ(control.record, c.record);
        EXPECT_EQ(control.audioEnable, c.audio);
        EXPECT_EQ(Field(control.savePrefix), c.prefix);
    }
    // A 32-character prefix fills the field with no terminator.
    Control control{};
    // 40 characters are more than the 32 the field holds, so the last 8 must be dropped without an
    // error.
    const std::string prefix(40, 'p');
    ASSERT_EQ(DVL_ParseCustomStorageControl(
                  Doc("StorageControl", "<cyclicEnable>true</cyclicEnable><saveTime>1</saveTime><savePrefix>" + prefix +
                                            "</savePrefix><record>true</record><audioEnable>true</audioEnable>")
                      .c_str(),
                  &control),
              DVL_OK);
    // The length is given explicitly because a full field has no terminator to stop at.
    EXPECT_EQ(std::string(control.savePrefix, 32), prefix.substr(0, 32));
    EXPECT_EQ(control.cyclicEnable, 1);
    Control untouched = before;
    EXPECT_EQ(DVL_ParseCustomStorageControl("<Other/>", &untouched), DVL_ERR_ROOT);
    EXPECT_TRUE(SameBytes(untouched, before));
}

TEST(CameraStorageFamily, GoldenMakeUps) {
    // None of the three switches is 0 or 1. 0x10000 also has all its low 16 bits clear, so code
    // that narrowed it to 16 bits would take it for 0.
    Control outOfTable{};
    SetText(outOfTable.savePrefix, "NA");
    outOfTable.cyclicEnable = 2, outOfTable.record = -1, outOfTable.audioEnable = 0x10000, outOfTable.saveTime = -1;
    Control full{};
    FillFull(full.savePrefix);
    // 2147483647 is the largest int32_t, so the golden file holds the longest positive number
    // saveTime can give.
    full.cyclicEnable = full.record = full.audioEnable = 1, full.saveTime = 2147483647;
    const struct {
        const char* file;
        MakeUpCall makeUp;
    } goldens[] = {
        {"StorageControl.zeroed.xml", Call(Control{})},
        {"StorageControl.outOfTable.xml", Call(outOfTable)},
        {"StorageControl.full.xml", Call(full)},
        {"fsCheck.zeroed.xml", FsCheck("", {})},
        {"fsCheck.full.xml", FsCheck("check&repair <sd>", {"-y", "a<b", ""})},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        // The comparison is of the whole text, so blanks, line feeds and the escaping of
        // characters such as & and < are all pinned by the golden file.
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
        ExpectBoundedMakeUp(g.makeUp);
    }
}

TEST(CameraStorageFamily, FsCheckRefusesWhatItCannotWrite) {
    char buffer[512];
    uint32_t length = 0;
    // The null sits in second place, so it is met only when the count is 2. The make-up has to
    // check each pointer within the count, not just the array.
    const char* parameters[] = {"a", nullptr};
    EXPECT_EQ(DVL_MakeUpCustomMiscCommand("fsck", -1, parameters, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpCustomMiscCommand("fsck", 1, nullptr, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpCustomMiscCommand("fsck", 2, parameters, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpCustomMiscCommand(nullptr, 0, nullptr, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    // A parameter longer than any line buffer is written whole.
    const std::string longParameter(300, 'x');
    const char* one[] = {longParameter.c_str()};
    EXPECT_NE(Made(FsCheck("fsck", {one[0]})).find(" <parameter1>" + longParameter + "</parameter1>\n"),
              std::string::npos);
    // Ten parameters are numbered 1 to 10.
    const std::string ten = Made(FsCheck("fsck", std::vector<const char*>(10, "p")));
    EXPECT_NE(ten.find(" <parameter10>p</parameter10>\n</fsCheck>\n"), std::string::npos);
    // Numbering starts at 1. The search cannot be misled by parameter10, where a 1 follows the
    // word.
    EXPECT_EQ(ten.find("parameter0"), std::string::npos);
}

TEST(CameraStorageFamily, ControlRoundTrips) {
    Control control{};
    // The prefix holds markup characters, so the trip works only if the make-up escapes them and
    // the reader turns them back.
    SetText(control.savePrefix, "yard&<1>");
    control.cyclicEnable = 1, control.record = 0, control.audioEnable = 1, control.saveTime = 600;
    Control back{};
    ASSERT_EQ(DVL_ParseCustomStorageControl(MakeUp(DVL_MakeUpCustomStorageControl, control).c_str(), &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, control));
    // A switch outside the table is left out, which the reader then misses.
    control.record = 5;
    // The record is cleared first because this reader stores the fields before the missing one
    // even when it fails.
    back = Control{};
    EXPECT_EQ(DVL_ParseCustomStorageControl(MakeUp(DVL_MakeUpCustomStorageControl, control).c_str(), &back),
              DVL_ERR_MISSING);
}

TEST(CameraStorageFamily, CorpusDocuments) {
    Volume volume{};
    ASSERT_EQ(DVL_ParseCustomStorageVolume(ReadFile(DataPath("corpus/CustomStorageVolume/sd-ok.xml")).c_str(), &volume),
              DVL_OK);
    EXPECT_EQ(volume.status, 0);
    // Compared within a few rounding steps, unlike the exact comparison in the table test.
    EXPECT_FLOAT_EQ(volume.capacity, 29.72f);
    EXPECT_FLOAT_EQ(volume.usePercentage, 41.5f);
    Control control{};
    ASSERT_EQ(DVL_ParseCustomStorageControl(ReadFile(DataPath("corpus/StorageControl/cyclic.xml")).c_str(), &control),
              DVL_OK);
    EXPECT_EQ(Field(control.savePrefix), "gate_");
    EXPECT_EQ(control.saveTime, 300);
    Control back{};
    ASSERT_EQ(DVL_ParseCustomStorageControl(MakeUp(DVL_MakeUpCustomStorageControl, control).c_str(), &back), DVL_OK);
    // Both records start zeroed. This matters because the reader writes field by field, and bytes
    // it does not touch must match as well.
    EXPECT_TRUE(SameBytes(back, control));
}
