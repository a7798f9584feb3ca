// libDorvel exports exactly the DVL_* functions: plain names, and the three
// type-encoded ones under their C++ names.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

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
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    ASSERT_TRUE(pipe);
    std::string output;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) output.append(chunk, n);

    const std::set<std::string> exported = Lines(output);
    const std::set<std::string> expected = Lines(ReadFile(DataPath("exports.txt")));
    ASSERT_GE(expected.size(), 254u);  // exports.txt grows when an issue adds an export
    for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
    for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "exported but not expected: " << name;
}
