/*
 * Finds and parses single items of an XML list without parsing the whole list again on each call.
 * Count checks the full text through Refresh; Item first tries the cheaper Holds and falls back to
 * Refresh, which calls Build when nothing is kept or the length, hash or place differs. Both end
 * in Found, which relies on the fields these steps leave and parses at most one region. The index
 * holds offsets into the caller's text, not the text itself, so the same bytes must be handed in
 * with every call.
 */
#include "DocumentCache.h"

#include "SecureWipe.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace dorvel {
namespace {

// A text no longer than this is kept whole, so Holds then compares every byte of it.
constexpr size_t kHeadBytes = 4096;

uint64_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// True when `text` starts with `bytes`; nothing past its terminator is read.
bool BeginsWith(const char* text, std::string_view bytes) {
    // The length test must come first: memcmp may read all of bytes.size(), which could run past
    // the end of a shorter text.
    return strnlen(text, bytes.size()) == bytes.size() && std::memcmp(text, bytes.data(), bytes.size()) == 0;
}

}  // namespace

FoundItem DocumentCache::Count(const char* text, const ListPlace& place) {
    if (text == nullptr) text = "";
    Refresh(text, place);
    return Found(text, -1);
}

FoundItem DocumentCache::Item(const char* text, const ListPlace& place, int64_t index) {
    if (text == nullptr) text = "";
    // A failed Holds does not mean the text changed. Refresh may still find the same bytes at
    // another address and keep the index.
    if (!Holds(text, place, index)) Refresh(text, place);
    return Found(text, index);
}

size_t DocumentCache::KeptBytes() const {
    return (starts_.capacity() + regionHashes_.capacity()) * sizeof(uint32_t) + head_.capacity();
}

bool DocumentCache::SamePlace(const ListPlace& place) const {
    // The step counts must match before std::equal runs, as it reads as many entries of
    // place.steps as placeSteps_ has.
    if (place.locate != locate_ || place.item != placeItem_ || place.stepCount != placeSteps_.size()) return false;
    return std::equal(placeSteps_.begin(), placeSteps_.end(), place.steps.begin());
}

std::string_view DocumentCache::Region(const char* text, size_t index) const {
    const size_t begin = starts_[index];
    // With starts 10 and 50 in a text of 80 bytes, item 0 covers 10 to 50 and item 1 covers 50 to
    // 80, closing tags of the list included.
    const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : size_;
    return {text + begin, end - begin};
}

bool DocumentCache::RegionHolds(const char* text, size_t index) const {
    const std::string_view region = Region(text, index);
    // The last item's bytes run to the end of the text, its terminator
    // included: a list grown or shrunk at its end does not pass.
    const size_t terminator = index + 1 == starts_.size() ? 1 : 0;
    // If the last region had 30 bytes, up to 31 are looked at: a text that grew gives 31, a
    // shortened one less than 30, and both fail.
    if (strnlen(region.data(), region.size() + terminator) != region.size()) return false;
    return static_cast<uint32_t>(HashOf(region)) == regionHashes_[index];
}

bool DocumentCache::Holds(const char* text, const ListPlace& place, int64_t index) const {
    // An index outside the kept items fails here, so "no such item" is answered only after Refresh
    // has checked the whole text.
    if (text != address_ || index < 0 || static_cast<uint64_t>(index) >= starts_.size() ||
        !SamePlace(place) || !BeginsWith(text, {head_.data(), head_.size()})) {
        return false;
    }
    // BeginsWith has just found size_ bytes without a terminator, so reading text[size_] stays
    // within the string. Anything but a zero there means the text grew.
    if (head_.size() == size_ && text[size_] != '\0') return false;
    return RegionHolds(text, static_cast<size_t>(index));
}

DocumentCache::~DocumentCache() { varkel::SecureWipe(head_.data(), head_.size()); }

void DocumentCache::Forget() {
    varkel::SecureWipe(head_.data(), head_.size());
    // Swapping with an empty vector frees the memory, where clear() would keep the capacity. The
    // wipe has to come before it.
    std::vector<char>().swap(head_);
    std::vector<uint32_t>().swap(starts_);
    std::vector<uint32_t>().swap(regionHashes_);
    std::vector<std::string>().swap(placeSteps_);
    placeItem_.clear();
    address_ = nullptr;
    size_ = 0;
    hash_ = 0;
    locate_ = nullptr;
    code_ = DVL_OK;
    depth_ = 0;
    found_ = false;
    encoding_ = TIXML_ENCODING_UNKNOWN;
}

void DocumentCache::Refresh(const char* text, const ListPlace& place) {
    // Looking one byte past the limit tells a text of exactly kMaxDocumentBytes, which passes,
    // from a longer one, without walking the rest of it.
    const size_t size = strnlen(text, kMaxDocumentBytes + 1);
    if (size > kMaxDocumentBytes) {
        Forget();  // refused, and cheaply so each time: nothing kept
        return;
    }
    const uint64_t hash = HashOf({text, size});
    if (address_ != nullptr && size == size_ && hash == hash_ && SamePlace(place)) {
        // Offsets count from the start of the text, so the index also fits a copy elsewhere.
        // Taking over its address lets the next Item call pass the short check.
        address_ = text;
        return;
    }
    Build(text, size, hash, place);
}

void DocumentCache::Build(const char* text, size_t size, uint64_t hash, const ListPlace& place) {
    Forget();
    // Set before the early returns below, so a text that is out of bounds or holds no list is
    // remembered too and not examined again while its bytes stay the same.
    address_ = text;
    size_ = size;
    hash_ = hash;
    head_.assign(text, text + std::min(size, kHeadBytes));
    placeSteps_.assign(place.steps.begin(), place.steps.begin() + static_cast<std::ptrdiff_t>(place.stepCount));
    placeItem_ = place.item;
    locate_ = place.locate;
    // The bounds Document::Parse applies, and its repair of stray bytes.
    const std::string_view view(text, size);
    if (!WithinBounds(view)) return;
    const bool wellFormed = IsWellFormedUtf8(view);
    std::string repaired = wellFormed ? std::string() : RepairedUtf8(view);
    const char* parsed = wellFormed ? text : repaired.c_str();
    // The locate step may rewrite this copy; placeSteps_ must stay as the caller gave it, since
    // SamePlace compares against it.
    std::vector<std::string> path = placeSteps_;
    if (locate_ != nullptr) code_ = locate_(parsed, path);
    ListLayout layout = code_ == DVL_OK ? ListScan::Scan(parsed, path, placeItem_) : ListLayout{};
    // `parsed` may point into this string, so it is wiped only after the scan, yet before the
    // return on a failed locate.
    varkel::SecureWipe(repaired);
    if (code_ != DVL_OK) return;
    depth_ = layout.depth;
    found_ = depth_ == path.size();
    encoding_ = layout.encoding;
    // The scan's offsets count bytes of the repaired text, while Region cuts the caller's. They
    // must be mapped back before the hashes are taken.
    if (!wellFormed) PlacesBeforeRepair(view, layout.items);
    starts_ = std::move(layout.items);
    starts_.shrink_to_fit();
    regionHashes_.reserve(starts_.size());
    // Region reads the next item's start, so starts_ has to be complete before the first hash.
    for (size_t i = 0; i < starts_.size(); ++i) regionHashes_.push_back(static_cast<uint32_t>(HashOf(Region(text, i))));
}

FoundItem DocumentCache::Found(const char* text, int64_t index) const {
    FoundItem found;
    found.code = code_;
    found.depth = depth_;
    found.list = found_;
    found.count = starts_.size();
    // Count passes -1 and leaves here with the list's facts and a null element.
    if (index < 0 || static_cast<uint64_t>(index) >= starts_.size()) return found;
    const std::string_view region = Region(text, static_cast<size_t>(index));
    // Only this item's bytes are tested, so stray bytes elsewhere in the document cost it no
    // repair.
    if (IsWellFormedUtf8(region)) {
        found.element = ListScan::ParseItem(region.data(), encoding_);
    } else {
        std::string repaired = RepairedUtf8(region);
        found.element = ListScan::ParseItem(repaired.c_str(), encoding_);
        varkel::SecureWipe(repaired);
    }
    return found;
}

DocumentCache& ThreadCache() {
    thread_local DocumentCache cache;
    return cache;
}

FoundItem ListCount(const char* text, const ListPlace& place) { return ThreadCache().Count(text, place); }

FoundItem ParsedListItem(const char* text, const ListPlace& place, int64_t index) {
    return ThreadCache().Item(text, place, index);
}

FoundItem ParsedListItem(const char* text, const char* root, const char* item, int64_t index) {
    // The place only views root and item; Build copies the names it keeps, so they need to last
    // just for this call.
    return ParsedListItem(text, RootList(root, item), index);
}

}  // namespace dorvel
