// Helpers shared by the Dorvel tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Dorvel.h"

namespace dorvel_test {

inline std::string DataPath(std::string_view relative) {
    return std::string(DORVEL_TEST_DATA) + "/" + std::string(relative);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A record filled with a byte pattern, to see that a failed call left it alone.
template <class R>
R Patterned(unsigned char byte = 0xAB) {
    R record;
    std::memset(static_cast<void*>(&record), byte, sizeof record);
    return record;
}

template <class R>
R Zeroed() {
    return Patterned<R>(0);
}

template <class R>
bool SameBytes(const R& a, const R& b) {
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

// The text a field holds: up to its first zero or its full width.
template <size_t W>
std::string Field(const char (&field)[W]) {
    return std::string(field, strnlen(field, W));
}

template <size_t W>
void SetText(char (&field)[W], std::string_view text) {
    std::memset(field, 0, W);
    std::memcpy(field, text.data(), text.size() < W ? text.size() : W);
}

// The text the library writes for a field whose value is absent.
template <size_t W>
void SetAbsent(char (&field)[W]) {
    SetText(field, "NA");
}

// Fills a text field to its full width (no terminator) with characters XML
// reserves, as the full-width golden documents expect.
template <size_t W>
void FillFull(char (&field)[W]) {
    static constexpr char kPattern[] = "a&b<c>";
    for (size_t i = 0; i < W; ++i) field[i] = kPattern[i % 6];
}

// Runs a buffer make-up with a roomy buffer; returns the document, or a
// text starting with "error " and the code.
template <class Call>
std::string MakeUpCalling(Call call) {
    std::string buffer(64 * 1024, '\x7f');
    uint32_t length = 0;
    const int32_t code = call(buffer.data(), static_cast<uint32_t>(buffer.size()), &length);
    if (code != DVL_OK) return "error " + std::to_string(code);
    if (buffer[length] != '\0' || std::strlen(buffer.c_str()) != length) return "error length";
    buffer.resize(length);
    return buffer;
}

template <class R>
std::string MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const R& record) {
    return MakeUpCalling([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); });
}

// The same for a make-up that takes its record by pointer.
template <class R>
std::string MakeUp(int32_t (*makeUp)(const R*, char*, uint32_t, uint32_t*), const R& record) {
    return MakeUpCalling([&](char* b, uint32_t c, uint32_t* l) { return makeUp(&record, b, c, l); });
}

// One case of a reader's table: the document, the code it must give and,
// on success, what the record must hold.
template <class R>
struct ReaderCase {
    const char* name;
    std::string text;
    int32_t code;
    std::function<void(const R&)> check;
};

// Runs each case on a patterned record: on failure the record must be as it
// was, on success every check must hold.
template <class R>
inline void RunCases(int32_t (*parse)(const char*, int32_t, R*), const std::vector<ReaderCase<R>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        R record = Patterned<R>();
        EXPECT_EQ(parse(c.text.c_str(), 0, &record), c.code);
        if (c.code != DVL_OK) {
            EXPECT_TRUE(SameBytes(record, Patterned<R>()));
        } else if (c.check) {
            c.check(record);
        }
    }
}

// The declaration every made-up document starts with.
inline const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

inline std::string Doc(const char* root, const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + root +
           " version=\"1.0\" xmlns=\"urn:psialliance-org\">" + body + "</" + root + ">";
}

}  // namespace dorvel_test
