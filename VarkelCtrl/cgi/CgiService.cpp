/*
 * Turns service rows into query paths, and reads key=value replies and item lists back into the
 * caller's variables and records. For writing, EncodeQuery starts from ServicePath and adds each
 * argument in its parameter's form, with word tables giving the text for a number. For reading,
 * Decode checks its keys before it writes through the Out targets, whereas ReadList passes item
 * lines to ParseItemLine, which picks the entry and lets FillItem store the fields as it goes. The
 * functions share constant tables and keep no state between calls.
 */
#include "CgiService.h"

#include "FieldText.h"
#include "KeyValueText.h"
#include "SecureWipe.h"
#include "Text.h"

#include <cstring>
#include <vector>

namespace varkel::cgi {
namespace {

constexpr WordEntry kFalse[] = {{0, "false"}};
constexpr WordEntry kTrue[] = {{1, "true"}};

bool SameWord(const WordTable& table, std::string_view a, std::string_view b) noexcept
{
    return table.exact ? a == b : text::EqualsNoCase(a, b);
}

// Copied as bytes because the address may lie in a packed record, where it need not be a multiple
// of 4 and a direct int32_t store would be undefined.
void StoreI32(void* at, int32_t value) noexcept
{
    std::memcpy(at, &value, sizeof value);
}

void StoreF32(void* at, float value) noexcept
{
    std::memcpy(at, &value, sizeof value);
}

// The text of one argument in its parameter's form; nullopt when the
// parameter is left out, and `refused` when the request must not go.
std::optional<std::string> ParamText(const Param& param, const Arg& arg, bool& refused)
{
    // An argument of another type reads as 0 here, where a bare std::get would throw.
    auto number = [&] { return std::holds_alternative<int32_t>(arg) ? std::get<int32_t>(arg) : 0; };
    switch (param.form) {
    case Form::Number: {
        const int32_t n = number();
        if (param.omit == Omit::OutsideRange && (n < param.min || n > param.max))
            return std::nullopt;
        if (param.omit == Omit::WhenMinusOne && n == -1)
            return std::nullopt;
        return std::to_string(n);
    }
    case Form::Real1:
    case Form::Real2: {
        const double r = std::holds_alternative<double>(arg) ? std::get<double>(arg) : number();
        return kv::FormatFixed(r, param.form == Form::Real1 ? 1 : 2);
    }
    case Form::Word: {
        const char* word = param.words ? WordOf(*param.words, number()) : nullptr;
        if (word != nullptr)
            return std::string(word);
        // `refused` tells a number that cannot be sent apart from a parameter left out on purpose,
        // since both return nullopt.
        if (param.omit != Omit::WhenNoWord)
            refused = true;
        return std::nullopt;
    }
    case Form::Text: {
        const std::string_view t = std::holds_alternative<std::string_view>(arg) ? std::get<std::string_view>(arg)
                                                                                 : std::string_view();
        if (param.omit == Omit::WhenEmpty && t.empty())
            return std::nullopt;
        return kv::PercentEncode(t);
    }
    }
    return std::nullopt;
}

} // namespace

// With only "false" listed, 0 is written as "false" and 7 falls back to "true". The two tables
// below have no fallback word, so WordOf gives null for a number they do not list.
const WordTable kFlagWords{kFalse, "true", 1};
const WordTable kTrueIsOne{kTrue, nullptr, 0};
const WordTable kFalseIsZero{kFalse, nullptr, 1};

const char* WordOf(const WordTable& table, int32_t number) noexcept
{
    for (const WordEntry& e : table.entries)
        if (e.number == number)
            return e.word;
    return table.fallbackWord;
}

std::optional<int32_t> NumberOf(const WordTable& table, std::string_view word) noexcept
{
    for (const WordEntry& e : table.entries)
        if (SameWord(table, word, e.word))
            return e.number;
    return table.fallbackNumber;
}

void Out::Number(int32_t value) const
{
    switch (kind_) {
    case Kind::I32: *static_cast<int32_t*>(p_) = value; break;
    // The cast keeps the low eight bits, so 300 is stored as 44.
    case Kind::U8: *static_cast<uint8_t*>(p_) = static_cast<uint8_t>(value); break;
    case Kind::F32: *static_cast<float*>(p_) = static_cast<float>(value); break;
    case Kind::PackedI32: StoreI32(p_, value); break;
    case Kind::PackedF32: StoreF32(p_, static_cast<float>(value)); break;
    default: break;
    }
}

void Out::Real(float value) const
{
    switch (kind_) {
    case Kind::F32: *static_cast<float*>(p_) = value; break;
    case Kind::PackedF32: StoreF32(p_, value); break;
    default: break;
    }
}

void Out::Text(std::string_view value) const
{
    switch (kind_) {
    case Kind::String: static_cast<std::string*>(p_)->assign(value); break;
    case Kind::Field: psia::CopyText(static_cast<char*>(p_), capacity_, value); break;
    default: break;
    }
}

std::string ServicePath(const Service& service)
{
    std::string path = "/cgi-bin/httpapi/";
    path += service.page;
    path += ".cgi?svc=";
    path += service.service;
    path += "&action=";
    path += service.verb;
    return path;
}

std::optional<std::string> EncodeQuery(const Service& service, std::span<const Arg> args)
{
    std::string path = ServicePath(service);
    // Room for every part up front: a query may hold a password, and a
    // growing text would leave copies of it behind in freed memory.
    size_t room = path.size();
    for (size_t i = 0; i < service.params.size(); ++i) {
        // Two characters for '&' and '=' and 64 for a number or word; a text adds three per byte,
        // since percent-encoding turns one byte into at most "%XX".
        room += std::strlen(service.params[i].key) + 2 + 64;
        if (i < args.size() && std::holds_alternative<std::string_view>(args[i]))
            room += 3 * std::get<std::string_view>(args[i]).size();
    }
    path.reserve(room);
    bool refused = false;
    for (size_t i = 0; i < service.params.size(); ++i) {
        const Param& param = service.params[i];
        // A parameter without an argument is encoded from the integer 0, which the Text form reads
        // as empty.
        const Arg arg = i < args.size() ? args[i] : Arg{int32_t{0}};
        std::optional<std::string> value = ParamText(param, arg, refused);
        if (refused)
            return std::nullopt;
        if (!value)
            continue;
        path += '&';
        path += param.key;
        path += '=';
        path += *value;
        // The value is in the path by now, so this copy is wiped; the returned path still holds
        // it.
        SecureWipe(*value);
    }
    return path;
}

// Works in two passes so that a failed reading writes no output: the first looks up and judges the
// keys, the second converts. After an early failure `found` counts only the keys seen so far.
Decoded Decode(std::string_view reply, std::span<const Key> keys, std::span<const Out> outs)
{
    const std::vector<std::string_view> lines = kv::SplitLines(reply);
    std::vector<std::optional<std::string_view>> values(keys.size());
    Decoded result;
    bool anyOfNeeded = false;
    bool anyOfFound = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        values[i] = kv::LastValue(lines, key.key);
        const bool filled = values[i] && !values[i]->empty();
        if (filled)
            ++result.found;
        if (key.need == Need::Required && !filled)
            return result;
        if (key.need == Need::AnyOf) {
            anyOfNeeded = true;
            anyOfFound = anyOfFound || filled;
        }
        // Optional keys are held to this too: once a value is there, a word that the table gives
        // no number for fails the reading.
        if (filled && key.conv == Conv::Word && key.unknownWordFails && key.words &&
            !NumberOf(*key.words, *values[i]))
            return result;
    }
    if (anyOfNeeded && !anyOfFound)
        return result;

    for (size_t i = 0; i < keys.size() && i < outs.size(); ++i) {
        const Key& key = keys[i];
        const Out& out = outs[i];
        if (!values[i]) {
            if (key.conv == Conv::Text)
                out.Text({});
            continue;
        }
        const std::string_view v = *values[i];
        switch (key.conv) {
        case Conv::Text: out.Text(v); break;
        case Conv::Number:
            if (!v.empty())
                out.Number(kv::ParseInt(v));
            break;
        case Conv::Real:
        case Conv::RealOrNA:
            if (!v.empty() && !(key.conv == Conv::RealOrNA && text::EqualsNoCase(v, "NA")))
                out.Real(static_cast<float>(kv::ParseReal(v)));
            break;
        // There is no test for empty here: a table with a fallback number writes it, so an empty
        // value read with kTrueIsOne stores 0, while an empty Number leaves its output alone.
        case Conv::Word:
            if (key.words)
                if (auto n = NumberOf(*key.words, v))
                    out.Number(*n);
            break;
        case Conv::Present: break;
        }
    }
    result.ok = true;
    return result;
}

// Unlike in Decode, an empty number is stored as 0 and not skipped, so old contents do not survive
// in numeric fields; a word without a number still leaves its field as it was.
void FillItem(const ItemList& list, std::span<const std::string_view> texts, unsigned char* entry)
{
    for (size_t k = 0; k < list.fields.size(); ++k) {
        const ItemField& field = list.fields[k];
        const std::string_view v = k < texts.size() ? texts[k] : std::string_view();
        unsigned char* at = entry + field.offset;
        switch (field.conv) {
        case Conv::Real:
        case Conv::RealOrNA: StoreF32(at, static_cast<float>(kv::ParseReal(v))); break;
        case Conv::Word:
            if (field.words)
                if (auto n = NumberOf(*field.words, v))
                    StoreI32(at, *n);
            break;
        default: StoreI32(at, kv::ParseInt(v)); break;
        }
    }
}

// With kDigitalInputLines, "2;true;NO" has three fields where two are needed and its index 2 is
// below 5, so the entry two strides in gets index 2, enable 1 and active 1.
bool ParseItemLine(const ItemList& list, std::string_view line, unsigned char* entries)
{
    const std::vector<std::string_view> fields = kv::SplitFields(line);
    if (fields.size() < list.minFields || fields.empty())
        return false;
    const int32_t index = kv::ParseInt(fields[0]);
    if (index < 0 || static_cast<size_t>(index) >= list.count)
        return false;
    unsigned char* entry = entries + static_cast<size_t>(index) * list.stride;
    // The record must begin with its index field, as this store goes to offset 0.
    StoreI32(entry, index);
    FillItem(list, std::span<const std::string_view>(fields).subspan(1), entry);
    return true;
}

// Ignored lines do not fail the list, and the total is not compared with the entries written.
// Entries are stored even when no total comes, and those without a line keep what they held.
bool ReadList(std::string_view reply, const ItemList& list, unsigned char* entries, void* total)
{
    bool sawTotal = false;
    for (std::string_view line : kv::SplitLines(reply)) {
        if (auto value = kv::ValueOf(line, "total=")) {
            if (total != nullptr)
                StoreI32(total, kv::ParseInt(*value));
            sawTotal = true;
            continue;
        }
        ParseItemLine(list, line, entries);
    }
    return sawTotal;
}

} // namespace varkel::cgi
