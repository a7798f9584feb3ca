// The supported-resolutions document: the sensor named by sensor_type, its
// stream resolutions and its largest resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Checks the three functions that answer questions about a supported-resolutions text: how many
// entries there are, what entry i says and what the largest resolution is. The helpers build a
// document from the inside out, entries into a sensor and sensors into the root, with the
// sensor_type text naming the sensor element to use. CallAll runs the three functions on one text
// and collects their codes, so a table can show which of them a missing level affects. Other tests
// cover index limits, buffer sizes and null arguments.
std::string Entries(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) {
        // An empty string gives a self-closing entry that still counts as one, which is different
        // from passing no text at all.
        out += t.empty() ? "<support_resolution/>" : "<support_resolution>" + t + "</support_resolution>";
    }
    return out;
}

// The name becomes the tag itself, so it has to equal the text of sensor_type to be found. stream
// and max are whole elements, and an empty string leaves that level out.
std::string Sensor(const std::string& name, const std::string& stream, const std::string& max) {
    return "<" + name + ">" + stream + max + "</" + name + ">";
}

// type is also a whole element, so an empty string gives a document without sensor_type, not one
// with an empty sensor_type.
std::string Resolutions(const std::string& type, const std::string& sensors) {
    return "<?xml version=\"1.0\"?><root>" + type + "<sensor_dependent_info>" + sensors +
           "</sensor_dependent_info></root>";
}

// Sensor A lists three, sensor B five; the type names A.
const std::string kTwoSensors = Resolutions(
    "<sensor_type>A</sensor_type>",
    Sensor("B", "<stream_resolution>" + Entries({"1", "2", "3", "4", "5"}) + "</stream_resolution>",
           "<max_resolution>" + Entries({"5"}) + "</max_resolution>") +
        Sensor("A", "<stream_resolution>" + Entries({"1920x1080", "1280x720", "640x360"}) + "</stream_resolution>",
               "<max_resolution>" + Entries({"1920x1080", "9999x9999"}) + "</max_resolution>"));

// The three exports' codes on one text, the outputs left untouched on failure.
struct Codes {
    // The field order matters: the case table and CallAll fill this structure by position as
    // count, entry, max.
    int32_t count;
    int32_t entry;
    int32_t max;
};

Codes CallAll(const std::string& text) {
    // 77 and "keep" are markers that the checks below look for when a call fails. After a success
    // the values are not examined here.
    uint32_t count = 77;
    char entry[16] = "keep";
    char max[16] = "keep";
    // Index 0 is asked for, so one entry is enough for the entry code to be DVL_OK.
    const Codes codes{DVL_GetNumSupportResolution(text.c_str(), &count),
                      DVL_GetSupportResolution(text.c_str(), 0, entry, sizeof entry),
                      DVL_GetMaxResolution(text.c_str(), max, sizeof max)};
    if (codes.count != DVL_OK) {
        EXPECT_EQ(count, 77u);
    }
    if (codes.entry != DVL_OK) {
        EXPECT_STREQ(entry, "keep");
    }
    if (codes.max != DVL_OK) {
        EXPECT_STREQ(max, "keep");
    }
    return codes;
}

}  // namespace

TEST(SupportResolution, OnlyTheNamedSensorsEntriesCount) {
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumSupportResolution(kTwoSensors.c_str(), &count), DVL_OK);
    // Sensor B stands first in the text with five entries, so a reader that took the first sensor
    // or counted all entries would give 5 or 8 instead of 3.
    EXPECT_EQ(count, 3u);
    char text[16];
    // Index -1 is expected to give the same entry as index 0.
    const std::pair<int32_t, const char*> entries[] = {{-1, "1920x1080"}, {0, "1920x1080"}, {1, "1280x720"},
                                                      {2, "640x360"}};
    for (const auto& [index, expected] : entries) {
        SCOPED_TRACE(index);
        ASSERT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), index, text, sizeof text), DVL_OK);
        EXPECT_STREQ(text, expected);
    }
    // The loop left "640x360" in the buffer, so the marker is written again before the calls that
    // must not touch it.
    std::strcpy(text, "keep");
    EXPECT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), 3, text, sizeof text), DVL_ERR_MISSING);
    // Index 4 would exist in sensor B, so this shows that the limit comes from the named sensor.
    EXPECT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), 4, text, sizeof text), DVL_ERR_MISSING);
    EXPECT_STREQ(text, "keep");
    ASSERT_EQ(DVL_GetMaxResolution(kTwoSensors.c_str(), text, sizeof text), DVL_OK);
    // The second max entry, 9999x9999, is ignored: the first one is taken, with no comparison of
    // sizes.
    EXPECT_STREQ(text, "1920x1080");
}

TEST(SupportResolution, MissingLevelsAndEntries) {
    const std::string stream3 = "<stream_resolution>" + Entries({"a", "b", "c"}) + "</stream_resolution>";
    const std::string max1 = "<max_resolution>" + Entries({"m"}) + "</max_resolution>";
    // Each row pairs a text with three codes. A missing sensor_type gives the same code as a
    // missing root, while an empty one, or one that matches no sensor, gives DVL_ERR_MISSING.
    // Losing the stream or the max level fails only the functions that need it. The last two rows
    // set the limit for the type name: 127 bytes pass and 128 do not.
    struct Case {
        const char* name;
        std::string text;
        Codes codes;
    } const cases[] = {
        {"no root", "<Other><sensor_type>A</sensor_type></Other>", {DVL_ERR_ROOT, DVL_ERR_ROOT, DVL_ERR_ROOT}},
        {"not XML", "1920x1080", {DVL_ERR_ROOT, DVL_ERR_ROOT, DVL_ERR_ROOT}},
        {"no sensor_type", Resolutions("", Sensor("A", stream3, max1)), {DVL_ERR_ROOT, DVL_ERR_ROOT, DVL_ERR_ROOT}},
        {"an empty sensor_type", Resolutions("<sensor_type/>", Sensor("A", stream3, max1)),
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_ERR_MISSING}},
        {"a type naming no sensor", Resolutions("<sensor_type>C</sensor_type>", Sensor("A", stream3, max1)),
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_ERR_MISSING}},
        {"no sensor_dependent_info", "<root><sensor_type>A</sensor_type>" + Sensor("A", stream3, max1) + "</root>",
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_ERR_MISSING}},
        {"no stream_resolution", Resolutions("<sensor_type>A</sensor_type>", Sensor("A", "", max1)),
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_OK}},
        {"an empty stream_resolution",
         Resolutions("<sensor_type>A</sensor_type>", Sensor("A", "<stream_resolution/>", max1)),
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_OK}},
        {"no max_resolution", Resolutions("<sensor_type>A</sensor_type>", Sensor("A", stream3, "")),
         {DVL_OK, DVL_OK, DVL_ERR_MISSING}},
        {"an empty max_resolution",
         Resolutions("<sensor_type>A</sensor_type>", Sensor("A", stream3, "<max_resolution/>")),
         {DVL_OK, DVL_OK, DVL_ERR_MISSING}},
        {"empty entries",
         Resolutions("<sensor_type>A</sensor_type>",
                     Sensor("A", "<stream_resolution>" + Entries({""}) + "</stream_resolution>",
                            "<max_resolution>" + Entries({""}) + "</max_resolution>")),
         {DVL_OK, DVL_OK, DVL_ERR_MISSING}},
        {"a type name of 128 bytes is refused",
         Resolutions("<sensor_type>" + std::string(128, 'S') + "</sensor_type>",
                     Sensor(std::string(128, 'S'), stream3, max1)),
         {DVL_ERR_MISSING, DVL_ERR_MISSING, DVL_ERR_MISSING}},
        {"a type name of 127 bytes is taken",
         Resolutions("<sensor_type>" + std::string(127, 'S') + "</sensor_type>",
                     Sensor(std::string(127, 'S'), stream3, max1)),
         {DVL_OK, DVL_OK, DVL_OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Codes codes = CallAll(c.text);
        EXPECT_EQ(codes.count, c.codes.count);
        EXPECT_EQ(codes.entry, c.codes.entry);
        EXPECT_EQ(codes.max, c.codes.max);
    }
}

// An empty entry is a success that writes nothing, unlike an empty max entry, which is
// DVL_ERR_MISSING. A caller must therefore preset its buffer to recognise this case.
TEST(SupportResolution, AnEmptyEntryLeavesTheBuffer) {
    const std::string text = Resolutions("<sensor_type>A</sensor_type>",
                                         Sensor("A", "<stream_resolution>" + Entries({"a", ""}) + "</stream_resolution>",
                                                ""));
    char buffer[8] = "keep";
    EXPECT_EQ(DVL_GetSupportResolution(text.c_str(), 1, buffer, sizeof buffer), DVL_OK);
    EXPECT_STREQ(buffer, "keep");
}

TEST(SupportResolution, ATextThatDoesNotFitIsRefusedWhole) {
    // "1920x1080" has 9 characters and needs 10 bytes with its terminator, so capacity 9 is one
    // short and 10 fits exactly.
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), 0, buffer, 9), DVL_ERR_CAPACITY);
    EXPECT_EQ(DVL_GetMaxResolution(kTwoSensors.c_str(), buffer, 9), DVL_ERR_CAPACITY);
    EXPECT_EQ(DVL_GetMaxResolution(kTwoSensors.c_str(), buffer, 0), DVL_ERR_CAPACITY);
    // The length is given because the buffer holds no terminator yet. All ten bytes must still be
    // '#', so not even a cut-off start of the text was written.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(10, '#'));
    EXPECT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), 0, buffer, 10), DVL_OK);
    EXPECT_STREQ(buffer, "1920x1080");

    uint32_t count = 0;
    // A null output is an argument error, whereas a null text counts as a text without a root.
    EXPECT_EQ(DVL_GetNumSupportResolution(kTwoSensors.c_str(), nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_GetSupportResolution(kTwoSensors.c_str(), 0, nullptr, 10), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_GetMaxResolution(kTwoSensors.c_str(), nullptr, 10), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_GetNumSupportResolution(nullptr, &count), DVL_ERR_ROOT);
}

TEST(SupportResolution, CorpusDocument) {
    const auto text = ReadFile(DataPath("corpus/SupportResolution/two-sensors.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumSupportResolution(text.c_str(), &count), DVL_OK);
    // The count bounds the loop below, so a wrong one ends the test here.
    ASSERT_EQ(count, 5u);
    char entry[100] = "";
    // Each entry is a width and a height joined by a lower-case x.
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(DVL_GetSupportResolution(text.c_str(), static_cast<int32_t>(i), entry, sizeof entry), DVL_OK);
        EXPECT_NE(std::strchr(entry, 'x'), nullptr);
    }
    // The buffer still holds the entry of the last pass, index 4.
    EXPECT_STREQ(entry, "640x480");
    ASSERT_EQ(DVL_GetMaxResolution(text.c_str(), entry, sizeof entry), DVL_OK);
    EXPECT_STREQ(entry, "2592x1944");
}
