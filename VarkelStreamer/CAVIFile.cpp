/*
 * Writes an AVI file front to back, then returns to its start to fill in the totals. Open reserves
 * a header area of fixed size and begins the "movi" list; WriteVideo and WriteAudio append chunks
 * and note each one in index_; Close appends the index and rewrites the headers. The appended
 * bytes go through Put, whose running fileSize_ gives both the chunk offsets and the size limit.
 * There is no lock here, so calls on one object must not overlap.
 */
#include "CAVIFile.h"

#include "Clock.h"

#include <cstring>
#include <new>

namespace varkel::streamer {
namespace {

// Everything in front of the "movi" list: the header list and JUNK padding.
constexpr uint32_t kHeaderArea = 2048;
constexpr uint32_t kMoviListOffset = kHeaderArea;
// "LIST" stands at 2048, its size at 2052 and "movi" at 2056. Index offsets count from 2056, so
// the first chunk, at 2060, has offset 4.
constexpr uint32_t kMoviFourccOffset = kMoviListOffset + 8;
constexpr uint32_t kKeyFrameFlag = 0x10;   // AVIIF_KEYFRAME
constexpr uint32_t kHasIndex = 0x10;        // AVIF_HASINDEX

// Puts the first character in the lowest byte, so a little-endian write gives the text in reading
// order: "00dc" becomes 0x63643030. The string must have at least four characters.
constexpr uint32_t FourCC(const char* s) noexcept
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

// The digits are the stream number and must match the order of the "strl" lists in Headers: video
// first, audio second.
constexpr uint32_t kVideoChunk = FourCC("00dc");
constexpr uint32_t kAudioChunk = FourCC("01wb");

// A growing byte buffer that writes numbers lowest byte first, whatever the machine's own order.
class Out {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)); U8(static_cast<uint8_t>(v >> 8)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v)); U16(static_cast<uint16_t>(v >> 16)); }
    void Tag(const char* s) { U32(FourCC(s)); }
    // For four characters without a terminating zero, such as fourcc_; the unused int only selects
    // this overload.
    void Tag(const char s[4], int) { bytes.insert(bytes.end(), s, s + 4); }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    size_t Size() const { return bytes.size(); }
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::vector<uint8_t> bytes;
};

// Opens a list or chunk and returns where its size goes.
size_t Begin(Out& o, const char* id, const char* listType = nullptr)
{
    o.Tag(id);
    const size_t at = o.Size();
    o.U32(0);
    if (listType != nullptr)
        o.Tag(listType);
    return at;
}

void End(Out& o, size_t sizeAt)
{
    // The size leaves out the id and the size field itself but counts a list type. The audio
    // "strf" below has 18 bytes of fields and gets 18.
    o.PatchU32(sizeAt, static_cast<uint32_t>(o.Size() - sizeAt - 4));
}

int64_t DefaultClock()
{
    return MonotonicMs();
}

} // namespace

// clock_ is never null after this, so it is called without a check.
CAVIFile::CAVIFile(Clock clock) : clock_(clock != nullptr ? clock : DefaultClock) {}

CAVIFile::~CAVIFile()
{
    // A recording still open is finished here, with its index and final headers.
    Close();
}

// Builds the header area from the current members. Open calls it with zero totals and Close with
// the real ones; the result has the same length both times, so the rewrite cannot touch the media
// data behind it.
std::vector<uint8_t> CAVIFile::Headers() const
{
    // Positions start at 0, so the length is the last one plus 1; before the first picture that is
    // -1 + 1 = 0.
    const uint32_t videoLength = static_cast<uint32_t>(videoSample_ + 1);
    Out o;
    Begin(o, "RIFF", "AVI ");   // sizes patched at close
    const size_t hdrl = Begin(o, "LIST", "hdrl");

    const size_t avih = Begin(o, "avih");
    // With the default unit 10/1000 this gives 10000. The rate cannot be 0, since SetVideoUnit
    // refuses that.
    o.U32(static_cast<uint32_t>(uint64_t{1000000} * videoScale_ / videoRate_));   // microseconds per position
    o.U32(0);                                      // max bytes per second
    o.U32(0);                                      // padding granularity
    o.U32(kHasIndex);
    o.U32(videoLength);
    o.U32(0);                                      // initial frames
    o.U32(hasAudio_ ? 2 : 1);
    o.U32(std::max(maxVideoChunk_, maxAudioChunk_));
    o.U32(width_);
    o.U32(height_);
    o.Zeros(16);
    End(o, avih);

    const size_t vstrl = Begin(o, "LIST", "strl");
    const size_t vstrh = Begin(o, "strh");
    o.Tag("vids");
    o.Tag(fourcc_, 0);
    o.U32(0);                                      // flags
    o.U16(0);                                      // priority
    o.U16(0);                                      // language
    o.U32(0);                                      // initial frames
    o.U32(videoScale_);
    o.U32(videoRate_);
    o.U32(0);                                      // start
    o.U32(videoLength);
    o.U32(maxVideoChunk_);
    o.U32(0);                                      // quality
    o.U32(0);                                      // sample size
    o.U16(0);
    o.U16(0);
    o.U16(static_cast<uint16_t>(width_));
    o.U16(static_cast<uint16_t>(height_));
    End(o, vstrh);
    const bool mjpeg = std::memcmp(fourcc_, "MJPG", 4) == 0;
    const size_t vstrf = Begin(o, "strf");
    // 58 is the 40-byte bitmap header plus the 18 zero bytes added below for MJPG; the two must
    // change together.
    o.U32(mjpeg ? 58 : 40);                        // header size
    o.U32(width_);
    o.U32(height_);
    o.U16(1);                                      // planes
    o.U16(24);                                     // bits per pixel
    o.Tag(fourcc_, 0);
    // Multiplied in 64 bits so that an image size too large for the field is noticed and written
    // as 0.
    const uint64_t image = static_cast<uint64_t>(width_) * height_ * 3;
    o.U32(image > UINT32_MAX ? 0 : static_cast<uint32_t>(image));
    o.Zeros(16);
    if (mjpeg)
        o.Zeros(18);
    End(o, vstrf);
    End(o, vstrl);

    if (hasAudio_) {
        // G.711: one byte per sample, so positions and lengths count bytes.
        const size_t astrl = Begin(o, "LIST", "strl");
        const size_t astrh = Begin(o, "strh");
        o.Tag("auds");
        o.U32(0);                                  // handler
        o.U32(0);
        o.U16(0);
        o.U16(0);
        o.U32(0);
        o.U32(1);                                  // scale
        o.U32(8000);                               // rate
        o.U32(0);                                  // start
        o.U32(static_cast<uint32_t>(std::min<uint64_t>(audioBytes_, UINT32_MAX)));
        o.U32(maxAudioChunk_);
        o.U32(0xFFFFFFFFu);                        // quality: default
        o.U32(1);                                  // sample size
        o.Zeros(8);
        End(o, astrh);
        const size_t astrf = Begin(o, "strf");
        o.U16(audioTag_);
        o.U16(1);                                  // channels
        o.U32(8000);                               // samples per second
        o.U32(8000);                               // bytes per second
        o.U16(1);                                  // block align
        o.U16(8);                                  // bits per sample
        o.U16(0);                                  // extra size
        End(o, astrf);
        End(o, astrl);
    }
    End(o, hdrl);

    const size_t junk = Begin(o, "JUNK");
    // The subtraction is unsigned, so the headers must stay under kHeaderArea. With MJPG and audio
    // they take 340 bytes including this chunk's own 8, leaving 1708 to pad.
    o.Zeros(kHeaderArea - o.Size());
    End(o, junk);
    // bytes is a member of a local object, so without the move it would be copied.
    return std::move(o.bytes);
}

bool CAVIFile::Open(const std::string& path, const char* fourcc, uint32_t width, uint32_t height)
{
    // Finishes any earlier recording first, even when the arguments are then refused.
    Close();
    if (path.empty() || fourcc == nullptr || std::strlen(fourcc) != 4)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wbe");
    if (f == nullptr)
        return false;
    file_ = f;
    // Must come before the first read or write on the stream; stdio allocates the 1 MiB buffer
    // itself.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    std::memcpy(fourcc_, fourcc, 4);
    width_ = width;
    height_ = height;
    // Everything left from an earlier file is reset, including the video unit, so SetVideoUnit has
    // to follow Open each time.
    started_ = false;
    hasAudio_ = false;
    failed_ = false;
    videoScale_ = kTimeScale;
    videoRate_ = kVideoRate;
    firstMs_ = -1;
    videoSample_ = -1;
    audioBytes_ = 0;
    audioTag_ = 0;
    maxVideoChunk_ = 0;
    maxAudioChunk_ = 0;
    fileSize_ = 0;
    index_.clear();

    const std::vector<uint8_t> head = Headers();
    Out movi;
    movi.Tag("LIST");
    movi.U32(4);
    movi.Tag("movi");
    if (!Put(head.data(), head.size()) || !Put(movi.bytes.data(), movi.bytes.size())) {
        Abandon();
        return false;
    }
    return true;
}

// Appends at the end and counts only complete writes. After a short write the real length is
// unknown, so failed_ stays set until the next Open: further frames are refused and Close writes
// no index. Length 0 skips fwrite, so an empty span needs no valid pointer.
bool CAVIFile::Put(const void* data, size_t len)
{
    if (len != 0 && std::fwrite(data, 1, len, file_) != len) {
        failed_ = true;
        return false;
    }
    fileSize_ += len;
    return true;
}

bool CAVIFile::Room(uint64_t dataBytes, size_t chunks) const noexcept
{
    // The chunks themselves, then their index entries, the index's own
    // header and every index entry already owed.
    const uint64_t needed = fileSize_ + dataBytes + 9 * chunks + 8 + 16 * (index_.size() + chunks);
    return needed <= kMaxFileSize;
}

bool CAVIFile::WriteChunk(uint32_t chunkId, ByteSpan data, uint32_t flags)
{
    const uint32_t size = static_cast<uint32_t>(data.size());
    // Taken before anything is written, while fileSize_ is still where this chunk's header will
    // start.
    const uint32_t offset = static_cast<uint32_t>(fileSize_ - kMoviFourccOffset);
    uint8_t head[8];
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(chunkId >> (8 * i));
        head[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    static const uint8_t pad = 0;
    // Chunks begin at even offsets, so odd data gets a pad byte that the size does not count: 5
    // bytes of data take 8 + 5 + 1 = 14 in the file.
    if (!Put(head, sizeof head) || !Put(data.data(), data.size()) || ((size & 1) != 0 && !Put(&pad, 1)))
        return false;
    // Entered only once the whole chunk is written. The callers have reserved the space, so this
    // does not allocate.
    index_.push_back({chunkId, flags, offset, size});
    return true;
}

bool CAVIFile::WriteVideo(ByteSpan data, bool key, int64_t atMs)
{
    if (file_ == nullptr || failed_)
        return false;
    if (key)
        started_ = true;
    if (!started_ || data.size() > UINT32_MAX)
        return false;
    const int64_t ms = atMs >= 0 ? atMs : clock_();
    int64_t sample;
    if (firstMs_ < 0) {
        firstMs_ = ms;
        sample = videoSample_ + 1;
    } else {
        // With 10 ms units, a first picture at 1005 ms is in tick 100 and one at 1049 ms in tick
        // 104: position 4, with three empty chunks for positions 1 to 3.
        sample = Tick(ms) - Tick(firstMs_);
        // A picture in the same tick as the last one, or timed before it, takes the next free
        // position, so positions always rise.
        if (sample <= videoSample_)
            sample = videoSample_ + 1;
    }
    const size_t gaps = static_cast<size_t>(sample - videoSample_ - 1);
    // Checked for the fillers and the picture together, so the fillers are not written for a
    // picture that does not fit.
    if (!Room(data.size(), gaps + 1))
        return false;
    try {
        // Running out of memory shows here, before a byte is written, so only this picture is lost
        // and the file can go on.
        index_.reserve(index_.size() + gaps + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Empty chunks hold the positions in between, so the timing survives.
    for (size_t i = 0; i < gaps; ++i) {
        if (!WriteChunk(kVideoChunk, {}, 0))
            return false;
    }
    if (!WriteChunk(kVideoChunk, data, key ? kKeyFrameFlag : 0))
        return false;
    videoSample_ = sample;
    maxVideoChunk_ = std::max(maxVideoChunk_, static_cast<uint32_t>(data.size()));
    return true;
}

bool CAVIFile::SetVideoUnit(uint32_t scale, uint32_t rate)
{
    // Position 0 is the same in every unit, so a change is still possible after the first picture;
    // later it would shift pictures already written.
    if (videoSample_ > 0 || scale == 0 || rate == 0 || rate > kMaxUnitRate)
        return false;
    // Length of one position in microseconds: 1/25 gives 40000 and passes, 1/2000 gives 500 and is
    // refused.
    const uint64_t us = uint64_t{1000000} * scale / rate;
    if (us < 1000 || us > 10000000)
        return false;
    videoScale_ = scale;
    videoRate_ = rate;
    return true;
}

int64_t CAVIFile::Tick(int64_t atMs) const noexcept
{
    // Multiplies before dividing to keep the precision: at 1/25, 1050 ms gives 1050 * 25 / 1000 =
    // 26. firstMs_ is stored in milliseconds, so it stays valid when the unit changes.
    return atMs * videoRate_ / (int64_t{1000} * videoScale_);
}

// Appends the data as it comes, without filling pauses: 160 bytes always last 20 ms, whenever they
// arrive.
bool CAVIFile::WriteAudio(ByteSpan data, uint16_t formatTag)
{
    if (file_ == nullptr || failed_ || !started_ || data.size() > UINT32_MAX)
        return false;
    if (!hasAudio_) {
        hasAudio_ = true;
        // The file has one audio format, so the first call's tag holds and later ones are ignored.
        audioTag_ = formatTag;
    }
    if (!Room(data.size(), 1))
        return false;
    try {
        index_.reserve(index_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!WriteChunk(kAudioChunk, data, 0))
        return false;
    audioBytes_ += data.size();
    maxAudioChunk_ = std::max(maxAudioChunk_, static_cast<uint32_t>(data.size()));
    return true;
}

// Closes without index or final headers, for an Open that could not write its start. The partial
// file stays on disk.
void CAVIFile::Abandon()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

void CAVIFile::Close()
{
    if (file_ == nullptr)
        return;
    // Kept before the index is appended, because that raises fileSize_ and the index is not part
    // of the "movi" list.
    const uint64_t moviEnd = fileSize_;
    Out idx;
    idx.Tag("idx1");
    idx.U32(static_cast<uint32_t>(index_.size() * 16));
    for (const IndexEntry& e : index_) {
        idx.U32(e.chunkId);
        idx.U32(e.flags);
        idx.U32(e.offset);
        idx.U32(e.size);
    }
    bool ok = !failed_ && Put(idx.bytes.data(), idx.bytes.size());
    if (ok) {
        std::vector<uint8_t> head = Headers();
        Out sizes;
        // The RIFF size leaves out its own first 8 bytes but includes the index just written. It
        // goes to byte 4, which Headers left at 0.
        sizes.U32(static_cast<uint32_t>(fileSize_ - 8));
        std::memcpy(head.data() + 4, sizes.bytes.data(), 4);
        Out moviSize;
        // For a single 1000-byte chunk moviEnd is 3068, giving 3068 - 2048 - 8 = 1012: the "movi"
        // tag and 1008 bytes of chunk.
        moviSize.U32(static_cast<uint32_t>(moviEnd - kMoviListOffset - 8));
        // Written with fwrite directly, as Put would count these overwritten bytes as growth.
        ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(head.data(), 1, head.size(), file_) == head.size() &&
             std::fseek(file_, kMoviListOffset + 4, SEEK_SET) == 0 &&
             std::fwrite(moviSize.bytes.data(), 1, 4, file_) == 4;
    }
    (void)ok;   // nothing to report to: a failed recording simply ends here
    std::fclose(file_);
    // Makes a second Close do nothing. started_ is left alone, so Started() still tells whether
    // the closed file had a beginning.
    file_ = nullptr;
    index_.clear();
    // clear() alone would keep the memory of a long recording's index.
    index_.shrink_to_fit();
}

} // namespace varkel::streamer
