// The checks the Dorvel fuzz harness runs over one input: readers over the
// input as a document, make-ups over the input as a record. Any broken rule
// aborts, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <tinyxml.h>

#include "Dorvel.h"

namespace dorvel_fuzz {

using ReadCheck = std::function<void(const char*)>;
using MakeUpCheck = std::function<void(const uint8_t*, size_t)>;
using MakeUpCall = std::function<int32_t(char*, uint32_t, uint32_t*)>;

inline void Check(bool condition) {
    if (!condition) std::abort();
}

inline void CheckCode(int32_t code) { Check(code >= DVL_OK && code <= DVL_ERR_ARGUMENT); }

// A caller's record before the call: every byte this pattern, so any byte a
// failed read wrote shows.
constexpr unsigned char kUnwritten = 0x5A;

template <class R>
R Unwritten() {
    R record;
    std::memset(static_cast<void*>(&record), kUnwritten, sizeof record);
    return record;
}

template <class R>
bool Untouched(const R& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != kUnwritten) return false;
    }
    return true;
}

// A count read into a record never passes the array it counts.
template <class Count, class Array>
void Within(Count count, const Array&) {
    Check(static_cast<uint64_t>(count) <= std::extent_v<Array>);
}

// The counts of the records that carry lists; other records have none.
template <class R>
void Bounds(const R&) {}
inline void Bounds(const _DVL_DEVICE_STATUS& r) {
    Within(r.temperatureCount, r.temperature), Within(r.fanCount, r.fan), Within(r.pressureCount, r.pressure);
    Within(r.tamperCount, r.tamper), Within(r.cpuCount, r.cpu), Within(r.memoryCount, r.memory);
}
inline void Bounds(const _DVL_SNMP_NOTIFICATION_FILTER& r) { Within(r.oidCount, r.oid); }
inline void Bounds(const _DVL_SNMP_V2C& r) { Within(r.trapReceiverCount, r.trapReceiver); }
inline void Bounds(const _DVL_SNMP_ADVANCED& r) {
    Within(r.userCount, r.user), Within(r.notificationFilterCount, r.notificationFilter);
    Within(r.notificationReceiverCount, r.notificationReceiver);
    for (uint16_t i = 0; i < r.notificationFilterCount; ++i) Bounds(r.notificationFilter[i]);
}
inline void Bounds(const _DVL_QOS& r) { Within(r.cosCount, r.cos), Within(r.dscpCount, r.dscp); }
inline void Bounds(const _DVL_WIRELESS& r) { Within(r.encryptionKeyCount, r.encryptionKeys); }
inline void Bounds(const _DVL_PRIVACY_MASK_REGION& r) { Within(r.coordinateCount, r.coordinates); }
inline void Bounds(const _DVL_MOTION_DETECTION_REGION& r) { Within(r.coordinateCount, r.coordinates); }
inline void Bounds(const _DVL_PTZ_PRESET& r) { Within(r.textOverlayCount, r.textOverlays); }
inline void Bounds(const _DVL_PTZ_PATROL& r) { Within(r.sequenceCount, r.patrolSequence); }
inline void Bounds(const _DVL_EVENT_NOTIFICATION_METHODS& r) {
    Within(r.mailingNotificationCount, r.mailingNotification), Within(r.ftpNotificationCount, r.ftpNotification);
    Within(r.httpHostNotificationCount, r.httpHostNotification);
}
inline void Bounds(const _DVL_EVENT_NOTIFICATION_ALERT& r) { Within(r.detectionRegionCount, r.detectionRegion); }

// How a reader treats the caller's record: most fill a record of their own
// and copy it on success only; the camera's own documents are written in
// place as they are read.
enum class Writes { OnSuccess, InPlace };

// One read into a caller's record: a code in range, the record untouched
// unless the read succeeded (or the reader writes in place), and on success
// its counts within their arrays.
template <class R>
int32_t ReadInto(const std::function<int32_t(R*)>& parse, Writes writes = Writes::OnSuccess) {
    R record = Unwritten<R>();
    const int32_t code = parse(&record);
    CheckCode(code);
    if (code == DVL_OK) {
        Bounds(record);
    } else if (writes == Writes::OnSuccess) {
        Check(Untouched(record));
    }
    return code;
}

// Readers of a whole document, with or without the unused length argument.
template <class R>
ReadCheck Reader(int32_t (*parse)(const char*, int32_t, R*)) {
    return [parse](const char* text) { ReadInto<R>([&](R* r) { return parse(text, 0, r); }); };
}
template <class R>
ReadCheck Reader(int32_t (*parse)(const char*, R*)) {
    return [parse](const char* text) { ReadInto<R>([&](R* r) { return parse(text, r); }); };
}

// Readers that write the caller's record as they read.
template <class R>
ReadCheck InPlace(int32_t (*parse)(const char*, R*)) {
    return [parse](const char* text) { ReadInto<R>([&](R* r) { return parse(text, r); }, Writes::InPlace); };
}

// The item at `index` of a list of `count` items, by its id reader: past the
// end (or any index of an empty list) refused with DVL_ERR_MISSING, an index
// below 0 the first item; a failure or an empty id leaves the
// buffer as it was; an id that is read fits the buffer with its terminator.
template <class Index>
void CheckId(const std::function<int32_t(Index, char*, uint32_t)>& id, int64_t index, uint32_t count) {
    for (uint32_t size : {4u, 64u}) {
        std::vector<char> buffer(size + 8, static_cast<char>(kUnwritten));
        const int32_t code = id(static_cast<Index>(index), buffer.data(), size);
        CheckCode(code);
        if (count == 0 || index >= int64_t{count}) Check(code == DVL_ERR_MISSING);
        for (size_t i = size; i < buffer.size(); ++i) Check(buffer[i] == static_cast<char>(kUnwritten));
        const bool unwritten = buffer[0] == static_cast<char>(kUnwritten) &&
                               std::memchr(buffer.data(), 0, size) == nullptr;
        if (code != DVL_OK) Check(unwritten);
        else Check(unwritten || std::memchr(buffer.data(), 0, size) != nullptr);
    }
}

// A list read through its count and id exports, every index and the ones
// around.
template <class Index>
ReadCheck List(int32_t (*count)(const char*, uint32_t*), int32_t (*id)(const char*, Index, char*, uint32_t)) {
    return [count, id](const char* text) {
        uint32_t n = 77;
        const int32_t counted = count(text, &n);
        CheckCode(counted);
        if (counted != DVL_OK) {
            Check(n == 77);
            return;
        }
        const std::function<int32_t(Index, char*, uint32_t)> read = [&](Index i, char* b, uint32_t s) {
            return id(text, i, b, s);
        };
        for (int64_t i = std::is_signed_v<Index> ? -1 : 0; i <= int64_t{n} && i < 40; ++i) CheckId(read, i, n);
    };
}

// An id reader of a list without a count export.
inline ReadCheck Ids(int32_t (*id)(const char*, int32_t, char*, uint32_t)) {
    return [id](const char* text) {
        for (int32_t i = -1; i < 20; ++i) {
            char buffer[8];
            CheckCode(id(text, i, buffer, sizeof buffer));
        }
    };
}

// How a reader of one list item treats the caller's record: most copy a
// record of their own on success only and refuse an index that matches no
// item with DVL_ERR_MISSING; a few clear the caller's record first and
// succeed with it all zero for such an index.
enum class ItemRecord { CopiedOnSuccess, ClearedFirst };

template <class R>
bool AllZero(const R& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// Items read by position from a counted list, every index and the ones
// around.
template <class Index, class R>
ReadCheck Item(int32_t (*count)(const char*, uint32_t*), int32_t (*parse)(const char*, Index, R*),
               ItemRecord kind = ItemRecord::CopiedOnSuccess) {
    return [count, parse, kind](const char* text) {
        uint32_t n = 0;
        const bool counted = count(text, &n) == DVL_OK;
        for (int64_t i = std::is_signed_v<Index> ? -1 : 0; i <= int64_t{counted ? n : 0u} && i < 40; ++i) {
            R record = Unwritten<R>();
            const int32_t code = parse(text, static_cast<Index>(i), &record);
            CheckCode(code);
            const bool noItem = counted && (i < 0 || i >= int64_t{n});
            if (kind == ItemRecord::ClearedFirst) {
                if (noItem) Check(code == DVL_OK);
                if (noItem || code != DVL_OK) Check(AllZero(record));
            } else {
                if (noItem) Check(code == DVL_ERR_MISSING);
                if (code != DVL_OK) Check(Untouched(record));
            }
            if (code == DVL_OK) Bounds(record);
        }
    };
}

// Items read by position from lists that have no count export.
template <class R>
ReadCheck Positions(int32_t (*parse)(const char*, int32_t, R*)) {
    return [parse](const char* text) {
        for (int32_t i = -1; i < 20; ++i) ReadInto<R>([&](R* r) { return parse(text, i, r); });
    };
}

// Readers that write a caller's switch in place: 0 or 1, or left as it was.
inline ReadCheck Switch(int32_t (*parse)(const char*, int32_t, uint16_t*)) {
    return [parse](const char* text) {
        uint16_t enabled = 7;
        CheckCode(parse(text, 0, &enabled));
        Check(enabled <= 1 || enabled == 7);
    };
}

// A record made of the input bytes from `offset` (repeated to fill it).
template <class R>
R Filled(const uint8_t* data, size_t size, size_t offset = 0) {
    R record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = size != 0 ? data[(offset + i) % size] : 0;
    return record;
}

// Up to four list items made of the input bytes.
template <class Entry>
std::vector<Entry> FilledItems(const uint8_t* data, size_t size) {
    std::vector<Entry> items;
    for (size_t i = 0; i < (size != 0 ? data[0] % 5u : 0u); ++i) items.push_back(Filled<Entry>(data, size, 7 * i + 1));
    return items;
}

// One make-up call checked: it reports its length, fits a buffer of just
// that size, refuses one byte less without writing past it, and gives a
// well-formed document with its root that its reader (when given) reads
// back with its counts in bounds.
inline void CheckMakeUp(const MakeUpCall& makeUp, const char* root, const std::function<int32_t(const char*)>& reparse) {
    uint32_t needed = 0;
    Check(makeUp(nullptr, 0, &needed) == DVL_ERR_CAPACITY);
    std::vector<char> buffer(needed + 1 + 16, '\x7f');
    uint32_t length = 0;
    Check(makeUp(buffer.data(), needed + 1, &length) == DVL_OK);
    Check(length == needed && buffer[length] == '\0' && std::strlen(buffer.data()) == length);
    for (size_t i = needed + 1; i < buffer.size(); ++i) Check(buffer[i] == '\x7f');

    std::vector<char> tight(needed + 16, '\x7f');
    Check(makeUp(tight.data(), needed, &length) == DVL_ERR_CAPACITY);
    for (size_t i = needed; i < tight.size(); ++i) Check(tight[i] == '\x7f');

    TiXmlDocument document;
    document.Parse(buffer.data());
    Check(!document.Error());
    Check(document.FirstChildElement(root) != nullptr);
    if (reparse) {
        const int32_t code = reparse(buffer.data());
        CheckCode(code);
        Check(code != DVL_ERR_ROOT);
    }
}

// A make-up over a record made of the input bytes, read back by `parse`
// when given.
template <class R>
MakeUpCheck MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root,
                   int32_t (*parse)(const char*, int32_t, R*)) {
    return [makeUp, root, parse](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root,
                    [parse](const char* text) { return ReadInto<R>([&](R* r) { return parse(text, 0, r); }); });
    };
}
template <class R>
MakeUpCheck MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root,
                   int32_t (*parse)(const char*, R*), Writes writes = Writes::OnSuccess) {
    return [makeUp, root, parse, writes](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root,
                    [parse, writes](const char* text) {
                        return ReadInto<R>([&](R* r) { return parse(text, r); }, writes);
                    });
    };
}
// The make-ups that take their record by pointer.
template <class R>
MakeUpCheck MakeUp(int32_t (*makeUp)(const R*, char*, uint32_t, uint32_t*), const char* root,
                   int32_t (*parse)(const char*, R*)) {
    return [makeUp, root, parse](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(&record, b, c, l); }, root,
                    [parse](const char* text) { return ReadInto<R>([&](R* r) { return parse(text, r); }); });
    };
}
template <class R>
MakeUpCheck MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root, nullptr);
    };
}

// A make-up of a head value (a switch, a record) and up to four items.
template <class Head, class Entry>
MakeUpCheck Items(int32_t (*makeUp)(Head, const Entry*, uint32_t, char*, uint32_t, uint32_t*), const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const Head head = Filled<Head>(data, size);
        const std::vector<Entry> items = FilledItems<Entry>(data, size);
        const auto n = static_cast<uint32_t>(items.size());
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(head, items.data(), n, b, c, l); }, root,
                    nullptr);
    };
}

// A list make-up of up to four items; its count export, when given, counts
// exactly those.
template <class Entry>
MakeUpCheck Items(int32_t (*makeUp)(const Entry*, uint32_t, char*, uint32_t, uint32_t*), const char* root,
                  int32_t (*count)(const char*, uint32_t*) = nullptr) {
    return [makeUp, root, count](const uint8_t* data, size_t size) {
        const std::vector<Entry> items = FilledItems<Entry>(data, size);
        const auto n = static_cast<uint32_t>(items.size());
        std::function<int32_t(const char*)> reparse;
        if (count != nullptr) {
            reparse = [count, n](const char* text) {
                uint32_t counted = 0;
                const int32_t code = count(text, &counted);
                Check(code == DVL_OK && counted == n);
                return code;
            };
        }
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(items.data(), n, b, c, l); }, root, reparse);
    };
}

// The caller's side of the Whole forms: the texts a read found, and the
// texts a make-up is handed (every field the same, when `every` is set).
struct WholeTexts {
    std::map<uint32_t, std::string> texts;
    int calls = 0;
    const std::string* every = nullptr;

    _DVL_WHOLE_TEXTS Hooks() {
        return {this,
                [](void* context, uint32_t offset, const char* text, uint32_t length) {
                    auto* self = static_cast<WholeTexts*>(context);
                    ++self->calls;
                    self->texts[offset].assign(text, length);
                },
                [](void* context, uint32_t offset, uint32_t* length) -> const char* {
                    const auto* self = static_cast<const WholeTexts*>(context);
                    const std::string* text = self->every;
                    if (text == nullptr) {
                        const auto it = self->texts.find(offset);
                        if (it == self->texts.end()) return nullptr;
                        text = &it->second;
                    }
                    *length = static_cast<uint32_t>(text->size());
                    return text->data();
                }};
    }
};

// A Whole read: the same code and record as without texts; texts only on
// success, each once, each at a field that holds its start. The record read
// is then made up with those texts: a well-formed, bounded document.
template <class R>
void CheckWholeRead(const std::function<int32_t(R*, const _DVL_WHOLE_TEXTS*)>& parse,
                    int32_t (*makeUp)(const R*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                    const char* root) {
    WholeTexts found;
    const _DVL_WHOLE_TEXTS hooks = found.Hooks();
    R plain = Unwritten<R>();
    R record = Unwritten<R>();
    const int32_t plainCode = parse(&plain, nullptr);
    const int32_t code = parse(&record, &hooks);
    Check(code == plainCode && std::memcmp(&plain, &record, sizeof record) == 0);
    if (code != DVL_OK) {
        Check(found.calls == 0);
        return;
    }
    Check(static_cast<size_t>(found.calls) == found.texts.size());
    for (const auto& [offset, text] : found.texts) {
        Check(offset < sizeof record && !text.empty());
        Check(reinterpret_cast<const char*>(&record)[offset] == text[0]);
    }
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(&record, &hooks, b, c, l); }, root, nullptr);
}

template <class R>
ReadCheck WholeReader(int32_t (*parse)(const char*, R*, const _DVL_WHOLE_TEXTS*),
                      int32_t (*makeUp)(const R*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                      const char* root) {
    return [parse, makeUp, root](const char* text) {
        CheckWholeRead<R>([&](R* r, const _DVL_WHOLE_TEXTS* w) { return parse(text, r, w); }, makeUp, root);
    };
}

// The same for the items of a list, every index and the ones around.
template <class R>
ReadCheck WholeItems(int32_t (*parse)(const char*, int32_t, R*, const _DVL_WHOLE_TEXTS*),
                     int32_t (*makeUp)(const R*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                     const char* root) {
    return [parse, makeUp, root](const char* text) {
        for (int32_t i = -1; i < 20; ++i) {
            CheckWholeRead<R>([&](R* r, const _DVL_WHOLE_TEXTS* w) { return parse(text, i, r, w); }, makeUp, root);
        }
    };
}

// A Whole make-up of a record made of the input bytes, handed the input's
// text for every field it writes: whatever bytes, a well-formed, bounded
// document.
template <class R>
MakeUpCheck WholeMakeUp(int32_t (*makeUp)(const R*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                        const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        const std::string every(reinterpret_cast<const char*>(data), size);
        WholeTexts wanted;
        wanted.every = &every;
        const _DVL_WHOLE_TEXTS hooks = wanted.Hooks();
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(&record, &hooks, b, c, l); }, root, nullptr);
    };
}

// A make-up of one number.
inline MakeUpCheck Value(int32_t (*makeUp)(int32_t, char*, uint32_t, uint32_t*), const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const auto value = Filled<int32_t>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(value, b, c, l); }, root, nullptr);
    };
}

}  // namespace dorvel_fuzz
