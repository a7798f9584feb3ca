// The realistic documents of tests/dorvel/corpus (one folder per resource,
// named after the document's root): each reads with success, and each
// document that is also written comes back the same after a make-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DorvelTestSupport.h"

using namespace dorvel_test;
namespace fs = std::filesystem;

namespace {

// Reads then makes up then reads again; the two records must be equal.
template <class R>
std::function<void(const std::string&)> RoundTrip(int32_t (*parse)(const char*, int32_t, R*),
                                                  int32_t (*makeUp)(R, char*, uint32_t, uint32_t*)) {
    // Captures the two function pointers by value, so the check stays valid after RoundTrip has
    // returned. A failed ASSERT leaves this lambda alone, and the corpus loop goes on with the
    // next file.
    return [parse, makeUp](const std::string& text) {
        R first = Zeroed<R>();
        ASSERT_EQ(parse(text.c_str(), 0, &first), DVL_OK);
        const std::string made = MakeUp(makeUp, first);
        // The first record starts zeroed and the second patterned. A byte that the reader leaves
        // unset would therefore differ between the two, even if the make-up wrote the right text.
        R second = Patterned<R>();
        ASSERT_EQ(parse(made.c_str(), 0, &second), DVL_OK) << made;
        EXPECT_TRUE(SameBytes(first, second)) << made;
    };
}

// For resources that are read but have no make-up in this table. Success is all it checks; chosen
// values of two such documents are compared in the last test.
template <class R>
std::function<void(const std::string&)> ReadOnly(int32_t (*parse)(const char*, int32_t, R*)) {
    return [parse](const std::string& text) {
        R record = Zeroed<R>();
        EXPECT_EQ(parse(text.c_str(), 0, &record), DVL_OK);
    };
}

// A list's count and ids; each list folder holds one document, these its ids.
std::function<void(const std::string&)> ListIds(int32_t (*count)(const char*, uint32_t*),
                                                int32_t (*id)(const char*, int32_t, char*, uint32_t),
                                                std::vector<std::string> expected) {
    return [count, id, expected](const std::string& text) {
        // The count drives the indexes, so comparing the whole vector checks number, order and
        // values at once. The value buffer is new in each round, so an id that wasn't written
        // shows as an empty string and not as the one before.
        uint32_t n = 0;
        ASSERT_EQ(count(text.c_str(), &n), DVL_OK);
        std::vector<std::string> ids;
        for (uint32_t i = 0; i < n; ++i) {
            char value[64] = "";
            EXPECT_EQ(id(text.c_str(), static_cast<int32_t>(i), value, sizeof value), DVL_OK);
            ids.emplace_back(value);
        }
        EXPECT_EQ(ids, expected);
    };
}

// Built once, on the first call, and returned by reference. The corpus test compares an iterator
// from one call with end() from another, which is valid just because both refer to the same map. A
// new entry here also needs a corpus folder of the same name, or the test fails.
const std::map<std::string, std::function<void(const std::string&)>>& Checks() {
    static const std::map<std::string, std::function<void(const std::string&)>> checks = {
        {"ResponseStatus", ReadOnly(DVL_ParseResponseStatus)},
        {"DeviceInfo", RoundTrip(DVL_ParseDeviceInfoWithBuffer, DVL_MakeUpDeviceInfoToBuffer)},
        {"DeviceStatus", ReadOnly(DVL_ParseDeviceStatus)},
        {"Time", RoundTrip(DVL_ParseTime, DVL_MakeUpTime)},
        {"NTPServerList", ListIds(DVL_GetNumNtpServers, DVL_GetIDNtpServers, {"1", "2"})},
        {"NTPServer", RoundTrip(DVL_ParseNtpServer, DVL_MakeUpNtpServer)},
        {"NetworkInterfaceList", ListIds(DVL_GetNumNetworkInterfaces, DVL_GetIDNetworkInterfaces, {"1"})},
        {"IPAddress", RoundTrip(DVL_ParseIpAddressWithBuffer, DVL_MakeUpIpAddressToBuffer)},
        {"Discovery", RoundTrip(DVL_ParseDiscovery, DVL_MakeUpDiscovery)},
        {"UserList", ListIds(DVL_GetNumUsers, DVL_GetIDUsers, {"1", "2", "5"})},
        {"User", RoundTrip(DVL_ParseUser, DVL_MakeUpUser)},
    };
    return checks;
}

}  // namespace

// Works in both directions: each file in a known folder is checked, and each known resource must
// have had at least one file.
TEST(Corpus, EveryDocumentReadsAndRoundTrips) {
    std::set<std::string> seen;
    for (const auto& folder : fs::directory_iterator(DataPath("corpus"))) {
        const std::string resource = folder.path().filename().string();
        const auto check = Checks().find(resource);
        if (check == Checks().end()) continue;  // resources of families with their own tests
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            check->second(ReadFile(file.path().string()));
            // Marked per file and not per folder, so an empty folder still counts as having no
            // document. The mark is set even when the check failed, which keeps that failure from
            // being reported again as a missing document.
            seen.insert(resource);
        }
    }
    for (const auto& [resource, check] : Checks()) {
        EXPECT_TRUE(seen.count(resource)) << "no corpus document for " << resource;
    }
}

TEST(Corpus, ValuesOfTheDeviceDocuments) {
    auto status = Zeroed<_DVL_RESPONSE_STATUS>();
    // The string returned by ReadFile lives until the end of the full expression, so its c_str()
    // stays valid for the whole call.
    ASSERT_EQ(DVL_ParseResponseStatus(ReadFile(DataPath("corpus/ResponseStatus/reboot-required.xml")).c_str(), 0,
                                      &status),
              DVL_OK);
    EXPECT_EQ(status.statusCode, 7);
    EXPECT_EQ(Field(status.statusString), "Reboot Required");

    auto device = Zeroed<_DVL_DEVICE_STATUS>();
    ASSERT_EQ(DVL_ParseDeviceStatus(ReadFile(DataPath("corpus/DeviceStatus/sensors.xml")).c_str(), 0, &device), DVL_OK);
    EXPECT_EQ(device.temperatureCount, 2);
    // Exact comparison works for these floats: 39.25 has an exact binary form, and 74.7f is the
    // float nearest to 74.7, the same one a correctly rounded read gives.
    EXPECT_EQ(device.temperature[1].temperature, 39.25f);
    EXPECT_EQ(device.fan[0].speed, 2400u);
    // A count of 0 together with "NA" in entry 0 is how the record shows that the document has no
    // such list; an empty list would leave entry 0 zeroed.
    EXPECT_EQ(device.pressureCount, 0);
    EXPECT_EQ(Field(device.pressure[0].pressureSensorDescription), "NA");
    EXPECT_EQ(device.memory[0].memoryAvailable, 74.7f);
    EXPECT_EQ(device.openFileHandles, 212u);
}
