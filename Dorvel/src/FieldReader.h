// The vocabulary of field readers. A document's reader is one function that
// makes one call per field, in the document's reading order:
//
//     void ReadTime(FieldReader& f, _DVL_TIME& r) {
//         f.Word("timeMode", r.timeMode, kTimeMode, Need::Required);
//         f.Text("localTime", r.localTime, Need::Required);
//         f.Text("timeZone", r.timeZone, Need::Required);
//     }
//
// Each call finds the first child element of that name under the reader's
// element. A required element that is missing fails the read with
// DVL_ERR_MISSING; from then on (and after Stop()) every call does nothing,
// so "the first missing element ends the read" needs no code in the reader.
// Groups share the outcome of the reader they come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include <tinyxml.h>

#include "Dorvel.h"
#include "FieldValues.h"
#include "WholeTexts.h"
#include "WordTables.h"

namespace dorvel {

// What a missing element means for its field.
enum class Need {
    Required,  // fail the read with DVL_ERR_MISSING
    Optional,  // store the field kind's absent value ("NA", all ones, ...)
    Keep,      // leave the field as it is
};

// A text the enumeration reader knows beside (or instead of) a word table.
struct Choice {
    std::string_view word;
    uint16_t value;
};

// What an enumeration text that matches no word stores.
enum class Unmatched {
    Zero,    // the general rule: no match leaves the field (0 in a fresh record)
    Absent,  // a few readers store 0xFFFF
};

// Shared by a reader and the groups taken from it. With `found` set, every
// text field the reader fills from a text as long as the field or longer
// notes the element's whole text there, by its offset in the record (`place`
// says where the reader's fields lie).
struct ReadOutcome {
    int32_t code = DVL_OK;
    bool stopped = false;
    FoundTexts* found = nullptr;
    FieldPlace place;
};

// The text of an element: its first child when that is a text (or CDATA)
// node; an element with no children, or whose first child is an element or a
// comment, has none.
const char* ElementText(const TiXmlElement* element);

class FieldReader {
public:
    // A reader over `element`; a null element reads every field as absent.
    FieldReader(const TiXmlElement* element, ReadOutcome& outcome) : element_(element), outcome_(&outcome) {}

    bool Present() const { return element_ != nullptr; }
    const TiXmlElement* Element() const { return element_; }
    int32_t Code() const { return outcome_->code; }
    bool Active() const { return !outcome_->stopped; }

    // Fails the read with `code` (ignored once the read has ended).
    void Fail(int32_t code);
    // Ends the read with success: later calls do nothing.
    void Stop() { outcome_->stopped = true; }

    // The first child element `name` as a group (absent: a reader over null).
    // A required group that is missing fails the read.
    FieldReader Group(const char* name, Need need = Need::Optional);

    // Text of width W: cut at W, "NA" when absent and optional. A text of W
    // bytes or more is noted whole (ReadOutcome).
    template <size_t W>
    bool Text(const char* name, char (&field)[W], Need need) {
        return TextInto(name, field, W, need, false);
    }
    // Text that keeps its terminator (at most W - 1 bytes).
    template <size_t W>
    bool TextTerminated(const char* name, char (&field)[W], Need need) {
        return TextInto(name, field, W, need, true);
    }

    // Leading decimal number stored at the field's width; `absent` for an
    // optional element that is missing. An element without text leaves 0.
    template <class T>
    bool Number(const char* name, T& field, Need need, T absent = AllOnes<T>()) {
        const char* text = nullptr;
        const bool found = Find(name, need, text);
        if (!found) {
            if (need == Need::Optional && Active()) field = absent;
            return false;
        }
        if (text != nullptr) field = StoreNumber<T>(LeadingDecimal(text));
        return true;
    }

    // Hexadecimal number (optional "0x"); absent leaves the field unless
    // `need` is Optional (all ones).
    bool Hex(const char* name, uint32_t& field, Need need);

    // Decimal floating-point number, locale-independent.
    bool Real(const char* name, float& field, Need need, float absent = kAbsentFloat);

    // Boolean: "false"/"0" 0, "true"/"1" 1, another text leaves the field.
    template <class T>
    bool Boolean(const char* name, T& field, Need need) {
        const char* text = nullptr;
        const bool found = Find(name, need, text);
        if (!found) {
            if (need == Need::Optional && Active()) field = AllOnes<T>();
            return false;
        }
        if (text != nullptr) {
            const std::string_view word(text);
            if (word == "false" || word == "0") field = 0;
            if (word == "true" || word == "1") field = 1;
        }
        return true;
    }

    // Boolean read by "true" alone: "true" 1, anything else (absent too) 0.
    template <class T>
    bool TrueOnly(const char* name, T& field) {
        const char* text = nullptr;
        const bool found = Find(name, Need::Keep, text);
        if (Active()) field = (found && text != nullptr && std::string_view(text) == "true") ? 1 : 0;
        return found;
    }

    // Enumeration through a word table.
    bool Word(const char* name, uint16_t& field, const WordTable& table, Need need,
              Unmatched unmatched = Unmatched::Zero);
    // Enumeration through the reader's own words.
    bool Choose(const char* name, uint16_t& field, std::initializer_list<Choice> choices, Need need,
                Unmatched unmatched = Unmatched::Zero);

    // Number of child elements `itemName` under the first `listName` (not
    // capped). False when the list element is missing (field untouched,
    // or the read fails when required).
    template <class T>
    bool CountItems(const char* listName, const char* itemName, T& field, Need need) {
        FieldReader list = Group(listName, need);
        if (!list.Present()) return false;
        field = static_cast<T>(CountChildren(list.element_, itemName));
        return true;
    }

    // A list inside the record: for each `itemName` child of `listName`, in
    // document order and at most N, `readItem(FieldReader&, Entry&)` fills the
    // entry at `count`, which then grows by one. An item that fails ends the
    // read with its code. False when the list element is missing.
    template <class Count, class Entry, size_t N, class ReadItem>
    bool List(const char* listName, const char* itemName, Count& count, Entry (&entries)[N], ReadItem readItem,
              Need need = Need::Keep) {
        FieldReader list = Group(listName, need);
        if (!list.Present()) return false;
        for (const TiXmlElement* item = list.element_->FirstChildElement(itemName); item != nullptr && count < N;
             item = item->NextSiblingElement(itemName)) {
            Entry entry;
            std::memset(static_cast<void*>(&entry), 0, sizeof entry);
            ReadOutcome itemOutcome;
            itemOutcome.found = outcome_->found;
            itemOutcome.place = outcome_->place.Moved(&entry, sizeof entry, &entries[count]);
            FieldReader itemReader(item, itemOutcome);
            readItem(itemReader, entry);
            if (itemOutcome.code != DVL_OK) {
                Fail(itemOutcome.code);
                return true;
            }
            entries[count] = entry;
            count = static_cast<Count>(count + 1);
        }
        return true;
    }

    // Number of child elements `name` of an element.
    static size_t CountChildren(const TiXmlElement* element, const char* name);

private:
    // Looks the element up. True when present (`text` its text or null).
    // When missing: fails the read if required. Always false once the read
    // has ended.
    bool Find(const char* name, Need need, const char*& text);
    bool TextInto(const char* name, char* field, size_t width, Need need, bool terminated);

    const TiXmlElement* element_;
    ReadOutcome* outcome_;
};

}  // namespace dorvel
