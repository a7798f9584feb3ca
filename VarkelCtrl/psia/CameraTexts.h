// The camera's own texts behind the fields of one record that do not show
// them whole, or that a write could not send back as the caller's own. A
// name the camera sent that does not fit its public field reads "NA" in the
// record; a descriptive text is cut to the field (TextsFromCamera.h); an IPv6
// address of 28 characters shows whole in a public field of 30 but is longer
// than the library field of 24. The text itself is kept here, by the field's
// place in the record, with what the field showed of it, so that a write of a
// record whose field still shows that sends the camera's text back whole
// rather than leaving the element out or cutting it (TextsToCamera.h).
// Texts longer than kMaxCameraTextBytes are kept as "NA": the write leaves
// their element out and the camera keeps its own. Wiped when cleared or
// dropped: some of the texts are passwords. A cached record's texts are kept
// in its handle's store (CameraTextsStore.h), which bounds them all.
//
// A record whose texts the store dropped is read again before a write, while
// the caller still holds it as it was shown before. Read against that record
// (ShownBefore), a field the camera has changed since keeps the camera's text
// as it is now behind what the field showed then, so that a write that
// leaves the field as it was shown sends the camera's current text whole,
// never the cut or mark of the text it no longer has (TextsFromCamera.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <list>

namespace varkel::psia {

// The longest camera text kept to go back whole (a path as long as Linux
// allows one); each cached record keeps at most this much per field.
inline constexpr size_t kMaxCameraTextBytes = 4096;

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
    // The bytes these texts ask of the heap: each text's node and the
    // storage of its two strings (the allocator's own overhead aside).
    size_t Bytes() const noexcept;

    // The camera's text behind the field at `offset` bytes into its record,
    // `width` bytes wide, that shows `shown` of it ("NA" in the text's place
    // when it is longer than kMaxCameraTextBytes).
    void Keep(size_t offset, size_t width, std::string_view text, std::string_view shown);
    // The text behind the field at `offset` when the field reads `field`,
    // still what it showed of the camera's text; empty otherwise.
    std::string_view Behind(size_t offset, std::string_view field) const noexcept;
    // After `record` was written: drops the texts whose fields no longer show
    // them, since the camera now holds the caller's text there.
    void Retain(const void* record) noexcept;

    // The record, of the type being read, whose fields the texts kept next
    // are to be found behind (null: the record read). Set for one read only:
    // it is not moved with the texts.
    void ShownBefore(const void* record) noexcept { before_ = static_cast<const char*>(record); }
    const char* ShownBefore() const noexcept { return before_; }

private:
    struct Text {
        size_t offset;
        size_t width;
        std::string text;
        std::string shown;
    };
    std::list<Text> texts_;   // nodes never move, so no text is left behind unwiped
    const char* before_ = nullptr;
};

} // namespace varkel::psia
