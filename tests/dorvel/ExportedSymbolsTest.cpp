// libDorvel exports exactly the DVL_* functions: plain names, and the three
// type-encoded ones under their C++ names.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

}  // namespace

TEST(ExportedSymbols, AreExactlyTheDocumentedExports) {
    const std::string command = std::string("nm -D --defined-only '") + DORVEL_LIBRARY + "' | awk '{print $3}'";
    const auto nm = varkel::test::ChildProcess::Run({"/bin/sh", "-c", command}, std::chrono::seconds(60));
    ASSERT_EQ(nm.exitCode, 0) << nm.out;

    const std::set<std::string> exported = Lines(nm.out);
    const std::set<std::string> expected = Lines(ReadFile(DataPath("exports.txt")));
    ASSERT_GE(expected.size(), 254u);  // exports.txt grows when an issue adds an export
    for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "exported but not expected: " << name;
}
