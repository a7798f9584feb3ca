// Helpers of the family tests beyond DorvelTestSupport.h: make-ups of any
// signature, golden documents, and the checks every list and reader of a
// family shares.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DorvelTestSupport.h"

namespace dorvel_test {

using MakeUpCall = std::function<int32_t(char*, uint32_t, uint32_t*)>;

// Runs any make-up with a roomy buffer; the document, or "error <code>".
inline std::string Made(const MakeUpCall& makeUp) {
    std::string buffer(256 * 1024, '\x7f');
    uint32_t length = 0;
    const int32_t code = makeUp(buffer.data(), static_cast<uint32_t>(buffer.size()), &length);
    if (code != DVL_OK) return "error " + std::to_string(code);
    if (buffer[length] != '\0' || std::strlen(buffer.c_str()) != length) return "error length";
    buffer.resize(length);
    return buffer;
}

inline std::string Golden(const std::string& file) {
    const std::string text = ReadFile(DataPath("golden/" + file));
    EXPECT_FALSE(text.empty()) << "no golden document " << file;
    return text;
}

// A make-up of one record, or of a caller's array of items.
template <class R>
MakeUpCall MakeUpOf(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const R& r) {
    return [makeUp, r](char* b, uint32_t c, uint32_t* l) { return makeUp(r, b, c, l); };
}

template <class R>
MakeUpCall MakeUpOf(int32_t (*makeUp)(const R*, char*, uint32_t, uint32_t*), const R& r) {
    return [makeUp, r](char* b, uint32_t c, uint32_t* l) { return makeUp(&r, b, c, l); };
}

template <class R>
MakeUpCall MakeUpOfItems(int32_t (*makeUp)(const R*, uint32_t, char*, uint32_t, uint32_t*), const std::vector<R>& items) {
    return [makeUp, items](char* b, uint32_t c, uint32_t* l) {
        return makeUp(items.data(), static_cast<uint32_t>(items.size()), b, c, l);
    };
}

// A golden document and the make-up that must give it.
struct GoldenDoc {
    std::string file;
    MakeUpCall makeUp;
};

// The document must fit exactly: copied with its terminator into a buffer of
// length + 1 bytes, refused one byte short with nothing written past the
// buffer and the length still reported.
inline void ExpectBoundedMakeUp(const MakeUpCall& makeUp) {
    uint32_t needed = 0;
    EXPECT_EQ(makeUp(nullptr, 0, &needed), DVL_ERR_CAPACITY);
    ASSERT_GT(needed, 0u);
    std::string exact(needed + 1 + 8, '#');
    uint32_t length = 0;
    EXPECT_EQ(makeUp(exact.data(), needed + 1, &length), DVL_OK);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(exact[needed], '\0');
    EXPECT_EQ(exact.substr(needed + 1), std::string(8, '#'));
    std::string tight(needed + 8, '#');
    length = 0;
    EXPECT_EQ(makeUp(tight.data(), needed, &length), DVL_ERR_CAPACITY);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(tight[0], '\0');
    EXPECT_EQ(tight.substr(1), std::string(needed + 7, '#'));
    EXPECT_EQ(makeUp(exact.data(), needed + 1, nullptr), DVL_ERR_ARGUMENT);
}

// Each golden document byte for byte, and each make-up bounded by its
// caller's capacity.
inline void ExpectGoldens(const std::vector<GoldenDoc>& goldens) {
    for (const GoldenDoc& g : goldens) {
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
        ExpectBoundedMakeUp(g.makeUp);
    }
}

// Texts that hold no document with the root `root`.
inline std::vector<std::pair<std::string, std::string>> NotDocuments(const std::string& root) {
    std::string deep = "<" + root + ">";
    for (int i = 0; i < DVL_MAX_NESTING_DEPTH + 10; ++i) deep += "<x>";
    return {
        {"empty", ""},
        {"not XML", "no document here"},
        {"another root", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Other><id>1</id></Other>"},
        {"the root nested in another", "<Other><" + root + "/></Other>"},
        {"too deep", deep},
        {"too large", "<" + root + ">" + std::string(DVL_MAX_DOCUMENT_BYTES, ' ')},
    };
}

// A list read through its GetNum and GetID exports.
struct IdList {
    const char* root;
    const char* item;
    int32_t (*count)(const char*, uint32_t*);
    int32_t (*id)(const char*, int32_t, char*, uint32_t);
};

// Counting and naming by the rules every list shares: no root, document
// order, index 0 or less the first, past the end and a missing id refused,
// an id that does not fit refused whole.
inline void ExpectListRules(const IdList& l) {
    SCOPED_TRACE(l.root);
    for (const auto& [what, text] : NotDocuments(l.root)) {
        SCOPED_TRACE(what);
        uint32_t count = 77;
        char id[8] = "keep";
        EXPECT_EQ(l.count(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
        EXPECT_EQ(l.id(text.c_str(), 0, id, sizeof id), DVL_ERR_ROOT);
        EXPECT_STREQ(id, "keep");
    }
    const std::string item = l.item;
    std::string items;
    for (int i = 0; i < 17; ++i) items += "<" + item + "><id>" + std::to_string(i + 10) + "</id></" + item + ">";
    const std::string list = std::string("<") + l.root + ">" + items + "<Other><id>x</id></Other><" + item +
                             "><name>n</name></" + item + "><" + item + "><id/></" + item + "></" + l.root + ">";
    uint32_t count = 0;
    EXPECT_EQ(l.count(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 19u);
    char id[8] = "";
    EXPECT_EQ(l.id(list.c_str(), 16, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "26");
    EXPECT_EQ(l.id(list.c_str(), -3, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "10");
    std::strcpy(id, "keep");
    EXPECT_EQ(l.id(list.c_str(), 17, id, sizeof id), DVL_ERR_NO_ID);
    EXPECT_EQ(l.id(list.c_str(), 18, id, sizeof id), DVL_OK);  // an empty id leaves the buffer
    EXPECT_EQ(l.id(list.c_str(), 19, id, sizeof id), DVL_ERR_MISSING);
    EXPECT_STREQ(id, "keep");
    EXPECT_EQ(l.id(list.c_str(), 0, id, 2), DVL_ERR_CAPACITY);  // "10" needs 3 bytes
    EXPECT_STREQ(id, "keep");
    const std::string empty = std::string("<") + l.root + "/>";
    EXPECT_EQ(l.count(empty.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(l.id(empty.c_str(), 0, id, sizeof id), DVL_ERR_MISSING);
    EXPECT_EQ(l.count(empty.c_str(), nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(l.id(empty.c_str(), 0, nullptr, 8), DVL_ERR_ARGUMENT);
}

// A reader of any signature over a record of `size` bytes.
struct AnyReader {
    const char* root;
    size_t size;
    std::function<int32_t(const char*, void*)> parse;
};

template <class R>
AnyReader Reads(const char* root, int32_t (*parse)(const char*, int32_t, R*)) {
    return {root, sizeof(R), [parse](const char* t, void* r) { return parse(t, 0, static_cast<R*>(r)); }};
}

template <class R>
AnyReader Reads(const char* root, int32_t (*parse)(const char*, R*)) {
    return {root, sizeof(R), [parse](const char* t, void* r) { return parse(t, static_cast<R*>(r)); }};
}

// Without its root a reader gives DVL_ERR_ROOT and writes nothing.
inline void ExpectNoRootRule(const AnyReader& r) {
    SCOPED_TRACE(r.root);
    for (const auto& [what, text] : NotDocuments(r.root)) {
        SCOPED_TRACE(what);
        std::vector<unsigned char> record(r.size, 0xAB);
        EXPECT_EQ(r.parse(text.c_str(), record.data()), DVL_ERR_ROOT);
        EXPECT_EQ(record, std::vector<unsigned char>(r.size, 0xAB));
    }
    std::vector<unsigned char> record(r.size, 0xAB);
    EXPECT_EQ(r.parse(nullptr, record.data()), DVL_ERR_ROOT);
    EXPECT_EQ(record, std::vector<unsigned char>(r.size, 0xAB));
    EXPECT_EQ(r.parse("<x/>", nullptr), DVL_ERR_ARGUMENT);
}

// Runs reader cases of any reader signature (see RunCases).
template <class R, class Parse>
void RunAnyCases(Parse parse, const std::vector<ReaderCase<R>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        R record = Patterned<R>();
        EXPECT_EQ(parse(c.text.c_str(), &record), c.code);
        if (c.code != DVL_OK) {
            EXPECT_TRUE(SameBytes(record, Patterned<R>()));
        } else if (c.check) {
            c.check(record);
        }
    }
}

}  // namespace dorvel_test
