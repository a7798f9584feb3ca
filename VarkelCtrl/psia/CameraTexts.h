// The camera's own texts behind the "NA" marks of one record. A name the
// camera sent that does not fit its public field reads "NA" in the record
// (CopyNameOrAbsent, RecordConverters.h); the text itself is kept here,
// by the field's place in the record, so that a write of a record that still
// shows the mark sends the camera's text back rather than leaving the element
// out. Wiped when cleared or dropped: some of the texts are passwords.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <list>

namespace varkel::psia {

class CameraTexts {
public:
    CameraTexts() = default;
    ~CameraTexts() { Clear(); }
    CameraTexts(const CameraTexts&) = delete;
    CameraTexts& operator=(const CameraTexts&) = delete;
    // Moving hands the texts' storage over whole: no copy is left unwiped.
    CameraTexts(CameraTexts&& other) noexcept : texts_(std::move(other.texts_)) { other.texts_.clear(); }
    CameraTexts& operator=(CameraTexts&& other) noexcept;

    bool Empty() const noexcept { return texts_.empty(); }
    void Clear() noexcept;

    // The text behind the field at `offset` bytes into its record.
    void Keep(size_t offset, std::string_view text);
    // Empty when none is kept.
    std::string_view Find(size_t offset) const noexcept;

    // The place of a field within its record.
    static size_t Offset(const void* record, const void* field) noexcept
    {
        return static_cast<size_t>(static_cast<const char*>(field) - static_cast<const char*>(record));
    }

private:
    struct Text {
        size_t offset;
        std::string text;
    };
    std::list<Text> texts_;   // nodes never move, so no text is left behind unwiped
};

} // namespace varkel::psia
