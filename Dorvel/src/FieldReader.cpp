/*
 * Fills the fields of a fixed record from the named child elements of one XML element. The calls
 * that store a converted text go through Find, which tells a missing element from one that is
 * present without text, and then pass the text to a converter or a word lookup. A reader and the
 * groups taken from it point at one ReadOutcome, so a failure inside a group also ends its
 * parent's reading. Nothing is rolled back: fields stored before a failure keep their values.
 */
#include "FieldReader.h"

namespace dorvel {

const char* ElementText(const TiXmlElement* element) {
    if (element == nullptr) return nullptr;
    const TiXmlNode* first = element->FirstChild();
    if (first == nullptr || first->ToText() == nullptr) return nullptr;
    // The pointer leads into the TinyXML node, so it is usable only while the parsed document
    // lives.
    return first->Value();
}

void FieldReader::Fail(int32_t code) {
    // The first ending wins: after Stop() the code stays DVL_OK even if a later call reports a
    // failure.
    if (outcome_->stopped) return;
    outcome_->code = code;
    outcome_->stopped = true;
}

bool FieldReader::Find(const char* name, Need need, const char*& text) {
    text = nullptr;
    if (!Active()) return false;
    const TiXmlElement* child = element_ != nullptr ? element_->FirstChildElement(name) : nullptr;
    if (child == nullptr) {
        if (need == Need::Required) Fail(DVL_ERR_MISSING);
        return false;
    }
    // True with a null text means the element is there but holds no text; callers then leave the
    // field as it is.
    text = ElementText(child);
    return true;
}

FieldReader FieldReader::Group(const char* name, Need need) {
    if (!Active()) return FieldReader(nullptr, *outcome_);
    const TiXmlElement* child = element_ != nullptr ? element_->FirstChildElement(name) : nullptr;
    if (child == nullptr && need == Need::Required) Fail(DVL_ERR_MISSING);
    return FieldReader(child, *outcome_);
}

bool FieldReader::TextInto(const char* name, char* field, size_t width, Need need, bool terminated) {
    const char* text = nullptr;
    if (!Find(name, need, text)) {
        // Find also returns false once the read has ended, so Active() keeps "NA" from being
        // stored after that point.
        if (need == Need::Optional && Active()) SetAbsentText(field, width);
        return false;
    }
    if (text != nullptr) {
        const std::string_view whole(text);
        if (terminated) {
            CopyTextTerminated(whole, field, width);
        } else {
            CopyText(whole, field, width);
        }
        size_t offset = 0;
        // For an 8-byte field a text of 8 bytes is already noted, one of 7 is not.
        if (outcome_->found != nullptr && whole.size() >= width && outcome_->place.OffsetOf(field, width, offset)) {
            outcome_->found->Note(offset, whole);
        }
    }
    return true;
}

bool FieldReader::Hex(const char* name, uint32_t& field, Need need) {
    const char* text = nullptr;
    if (!Find(name, need, text)) {
        if (need == Need::Optional && Active()) field = kAbsent32;
        return false;
    }
    if (text != nullptr) LeadingHex(text, field);
    return true;
}

bool FieldReader::Real(const char* name, float& field, Need need, float absent) {
    const char* text = nullptr;
    if (!Find(name, need, text)) {
        if (need == Need::Optional && Active()) field = absent;
        return false;
    }
    if (text != nullptr) LeadingFloat(text, field);
    return true;
}

bool FieldReader::Word(const char* name, uint16_t& field, const WordTable& table, Need need, Unmatched unmatched) {
    const char* text = nullptr;
    if (!Find(name, need, text)) {
        if (need == Need::Optional && Active()) field = kAbsent16;
        return false;
    }
    if (text != nullptr) {
        if (const auto index = table.Find(text)) {
            // The stored value is the word's index in the table.
            field = *index;
        } else if (unmatched == Unmatched::Absent) {
            field = kAbsent16;
        }
    }
    return true;
}

bool FieldReader::Choose(const char* name, uint16_t& field, std::initializer_list<Choice> choices, Need need,
                         Unmatched unmatched) {
    const char* text = nullptr;
    if (!Find(name, need, text)) {
        if (need == Need::Optional && Active()) field = kAbsent16;
        return false;
    }
    if (text != nullptr) {
        const std::string_view word(text);
        for (const Choice& choice : choices) {
            // The whole text must match, case and blanks included.
            if (choice.word == word) {
                field = choice.value;
                return true;
            }
        }
        if (unmatched == Unmatched::Absent) field = kAbsent16;
    }
    return true;
}

size_t FieldReader::CountChildren(const TiXmlElement* element, const char* name) {
    size_t count = 0;
    if (element == nullptr) return 0;
    // Only direct children are counted, not deeper descendants.
    for (const TiXmlElement* child = element->FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name)) {
        ++count;
    }
    return count;
}

}  // namespace dorvel
