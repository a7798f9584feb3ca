// The camera's key=value CGI services as data. A service row names its page,
// service and verb and lists its parameters in order with their form; a
// reading lists the reply keys it needs with their conversion. One encoder
// makes every query and one decoder reads every reply; what a service does
// otherwise is written out once, next to its row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace varkel::cgi {

// The words a number travels as. A number not in the table takes
// `fallbackWord` when there is one; a word not in the table reads as
// `fallbackNumber` when there is one. Words compare without regard to
// letter case unless `exact`.
struct WordEntry {
    int32_t number;
    const char* word;
};
struct WordTable {
    std::span<const WordEntry> entries;
    const char* fallbackWord = nullptr;
    std::optional<int32_t> fallbackNumber;
    bool exact = false;
};

const char* WordOf(const WordTable& table, int32_t number) noexcept;
std::optional<int32_t> NumberOf(const WordTable& table, std::string_view word) noexcept;

// Booleans: written "true" for any number but 0; read as 1 only for "true",
// or (the camera's other habit) as 0 only for "false".
extern const WordTable kFlagWords;
extern const WordTable kTrueIsOne;
extern const WordTable kFalseIsZero;

// --- Writing ---------------------------------------------------------------

enum class Form {
    Number,   // "%d"
    Real1,    // "%.1f"
    Real2,    // "%.2f"
    Word,     // the word of the number in `words`
    Text,     // a caller's text, percent-encoded
};

// When a parameter is left out of the query. A Word parameter without a word
// that is never left out refuses the whole request: nothing is sent.
enum class Omit {
    Never,
    WhenEmpty,      // a Text that is empty
    OutsideRange,   // a Number outside min..max
    WhenNoWord,     // a Word whose number has no word
    WhenMinusOne,   // a Number of -1 ("not set")
};

struct Param {
    const char* key;
    Form form;
    const WordTable* words = nullptr;
    Omit omit = Omit::Never;
    int32_t min = 0;
    int32_t max = 0;
};

using Arg = std::variant<int32_t, double, std::string_view>;

struct Service {
    const char* page;      // "custom", "thermal", "storage", "serial", "streaming"
    const char* service;
    const char* verb;      // "gets", "sets", "exec", "export", "import"
    std::span<const Param> params = {};
};

// "/cgi-bin/httpapi/<page>.cgi?svc=<service>&action=<verb>".
std::string ServicePath(const Service& service);

// The path with "&key=value" for each parameter in order, or nothing when a
// number has no word to travel as. `args` holds one value per parameter.
std::optional<std::string> EncodeQuery(const Service& service, std::span<const Arg> args);

// --- Reading ---------------------------------------------------------------

enum class Conv {
    Number,     // a decimal integer
    Real,       // a decimal number, kept as a 32-bit float
    RealOrNA,   // as Real; "NA" (any case) counts as found but writes nothing
    Text,       // copied, cut to the output's capacity less one, zero-ended
    Word,       // the number of the word in `words`
    Present,    // only needed, never written
};

enum class Need {
    Required,   // missing or empty fails the reading
    Optional,   // a missing text reads as empty; other outputs stay as they were
    AnyOf,      // the reading needs at least one of its AnyOf keys
};

struct Key {
    const char* key;   // with its "="
    Conv conv;
    Need need = Need::Required;
    const WordTable* words = nullptr;
    bool unknownWordFails = false;   // else an unknown word leaves the output as it was
};

// Where a decoded value goes. A default Out (or a null pointer) discards it.
class Out {
public:
    Out() = default;
    Out(int32_t* p) : kind_(p ? Kind::I32 : Kind::None), p_(p) {}
    Out(uint8_t* p) : kind_(p ? Kind::U8 : Kind::None), p_(p) {}
    Out(float* p) : kind_(p ? Kind::F32 : Kind::None), p_(p) {}
    Out(std::string* p) : kind_(p ? Kind::String : Kind::None), p_(p) {}
    // A text field of `capacity` bytes (packed records give no alignment).
    static Out Text(char* field, size_t capacity) { return Out(Kind::Field, field, capacity); }
    // A 32-bit integer or float inside a packed record.
    static Out PackedI32(void* at) { return Out(Kind::PackedI32, at, 4); }
    static Out PackedF32(void* at) { return Out(Kind::PackedF32, at, 4); }

    void Number(int32_t value) const;
    void Real(float value) const;
    void Text(std::string_view value) const;

private:
    enum class Kind { None, I32, U8, F32, String, Field, PackedI32, PackedF32 };
    Out(Kind kind, void* p, size_t capacity) : kind_(p ? kind : Kind::None), p_(p), capacity_(capacity) {}
    Kind kind_ = Kind::None;
    void* p_ = nullptr;
    size_t capacity_ = 0;
};

struct Decoded {
    bool ok = false;
    int found = 0;   // keys seen with a non-empty value
};

// Reads `reply` for `keys` (a later line wins) and, when every Required key
// and at least one AnyOf key (if any) came with a value, writes outs[i] for
// keys[i]. Nothing is written when the reading fails.
Decoded Decode(std::string_view reply, std::span<const Key> keys, std::span<const Out> outs);

// --- Item lines --------------------------------------------------------------

// One field of an item line, written into an entry of a packed record.
struct ItemField {
    Conv conv;   // Number, Real or Word
    size_t offset;
    const WordTable* words = nullptr;
};

// Item lines "index;field;field..." (runs of ';' count as one). Lines with
// fewer than minFields fields (the index counted) or an index outside
// 0..count-1 are ignored; missing later fields read as empty texts. The
// index itself is written as the entry's first 32-bit field.
struct ItemList {
    size_t minFields;
    std::span<const ItemField> fields;   // the fields after the index
    size_t stride;
    size_t count;
};

// A caller's record as the bytes the field offsets count in.
inline unsigned char* Bytes(void* record)
{
    return static_cast<unsigned char*>(record);
}

// Fills fields[k] of one entry from the texts; missing texts read as empty.
void FillItem(const ItemList& list, std::span<const std::string_view> texts, unsigned char* entry);
// One item line into its entry of `entries`; false when it was ignored.
bool ParseItemLine(const ItemList& list, std::string_view line, unsigned char* entries);
// A "total=" list: the total (when `total` is given) and every item line.
// True when a "total=" line came.
bool ReadList(std::string_view reply, const ItemList& list, unsigned char* entries, void* total);

} // namespace varkel::cgi
