/*
 * Collects one pushed image from a socket and builds it in a single buffer, directly behind its
 * TRIGGER_IMAGE_RECORD header. Each OnReadable does one read: at first into a 1024-byte chunk that
 * is searched for a file name, and once a name is found straight into the record. The returned
 * Step tells the caller to keep, finish or drop the connection. The allowance given with each call
 * bounds how far the record may be allocated. After Done, TakeRecord fills in the length and gives
 * the buffer away, so it is called once and last.
 */
#include "CTriggerConnection.h"

#include "CCustomTriggerServer.h"
#include "Clock.h"
#include "Socket.h"
#include "Text.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr size_t kHeaderSize = sizeof(TRIGGER_IMAGE_RECORD);
constexpr size_t kReadSize = 64 * 1024;

VK_SYSTEMTIME LocalNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    VK_SYSTEMTIME st{};
    // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    st.wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    return st;
}

TRIGGER_IMAGE_RECORD& Header(std::vector<uint8_t>& record)
{
    // The reference points into the vector's storage and dies when Grow reallocates, so fetch it
    // again after any growth.
    return *reinterpret_cast<TRIGGER_IMAGE_RECORD*>(record.data());
}

} // namespace

CTriggerConnection::CTriggerConnection(varkel::Fd socket, const sockaddr_in& peer, size_t maxImageBytes)
    : socket_(std::move(socket)), maxImage_(maxImageBytes), lastActivityMs_(varkel::MonotonicMs()),
      record_(kHeaderSize, 0)
{
    TRIGGER_IMAGE_RECORD header{};
    varkel::text::CopyToField(header.address, sizeof header.address, varkel::net::FormatIpv4(peer.sin_addr));
    header.time = LocalNow();
    std::memcpy(record_.data(), &header, kHeaderSize);
}

CTriggerConnection::Step CTriggerConnection::OnReadable(size_t allowance)
{
    return named_ ? ReadData(allowance) : ReadNameChunk(allowance);
}

CTriggerConnection::Step CTriggerConnection::ReadNameChunk(size_t allowance)
{
    // The room asked for is never 0, because a full chunk is judged at once and chunkHave_ reset.
    // A read of 0 bytes would look like the peer's close.
    const ssize_t n = ::recv(socket_.get(), chunk_ + chunkHave_, kChunkSize - chunkHave_, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return Step::More;
    // A close and a real socket error both end the push. A short one, such as "Cap1.jpg" and 200
    // image bytes, never fills a chunk and is judged here with 208 bytes.
    if (n <= 0) {
        // The push ended inside a chunk: judge what came of it.
        if (chunkHave_ >= 3 && std::memcmp(chunk_, "Cap", 3) == 0 && !JudgeChunk(allowance))
            return Step::Drop;
        return Step::Done;
    }
    lastActivityMs_ = varkel::MonotonicMs();
    chunkHave_ += static_cast<size_t>(n);
    // Not a trigger image, or no more of one: what was received stays.
    if (std::memcmp(chunk_, "Cap", std::min<size_t>(chunkHave_, 3)) != 0)
        return Step::Done;
    // The test above compares only the bytes that are there, so a first read of "Ca" passes and
    // waits for more.
    if (chunkHave_ < kChunkSize)
        return Step::More;
    return JudgeChunk(allowance) ? Step::More : Step::Drop;
}

bool CTriggerConnection::JudgeChunk(size_t allowance)
{
    const size_t have = chunkHave_;
    chunkHave_ = 0;
    const void* nul = std::memchr(chunk_, 0, have);
    // The name must end before the first zero byte; an extension that turns up later in binary
    // data does not count.
    const std::string_view text(reinterpret_cast<const char*>(chunk_),
                                nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - chunk_) : have);
    size_t p = text.find(".yuv");
    if (p == std::string_view::npos)
        p = text.find(".jpg");
    // Without a name the whole chunk is kept as image data and named_ stays false, so the next
    // chunk is judged the same way.
    size_t dataStart = 0;
    if (p != std::string_view::npos) {
        named_ = true;
        // For "Cap1.jpg", p is 4 and the data starts at 8, which leaves 1016 image bytes in a full
        // chunk.
        dataStart = p + 4;
        TRIGGER_IMAGE_RECORD& header = Header(record_);
        varkel::text::CopyToField(header.fileName, sizeof header.fileName,
                                  varkel::text::SanitizeUtf8(text.substr(0, p + 4)));
    }
    return Append(chunk_ + dataStart, have - dataStart, allowance);
}

CTriggerConnection::Step CTriggerConnection::ReadData(size_t allowance)
{
    const size_t used = kHeaderSize + dataLength_;
    // One byte past the image limit is room enough to see an image is too large.
    const size_t cap = std::min(allowance, kHeaderSize + std::min(maxImage_, SIZE_MAX - kHeaderSize - 1) + 1);
    // The request is already clipped to cap, so it is the size test that finds a used-up
    // allowance. Reading into no room would return 0 and pass for the end of the push.
    if (!Grow(std::min(used + kReadSize, cap), cap) || record_.size() <= used)
        return Step::Drop;
    const size_t room = std::min(kReadSize, record_.size() - used);
    const ssize_t n = ::recv(socket_.get(), record_.data() + used, room, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return Step::More;
    if (n <= 0)
        return Step::Done;
    lastActivityMs_ = varkel::MonotonicMs();
    // dataLength_ never exceeds maxImage_, so the subtraction cannot wrap. With a limit of 1000
    // and 900 held, 101 more bytes drop the push.
    if (static_cast<size_t>(n) > maxImage_ - dataLength_)
        return Step::Drop;
    dataLength_ += static_cast<size_t>(n);
    return Step::More;
}

bool CTriggerConnection::Append(const uint8_t* data, size_t len, size_t allowance)
{
    if (len > maxImage_ - dataLength_)
        return false;
    if (!Grow(kHeaderSize + dataLength_ + len, allowance))
        return false;
    std::memcpy(record_.data() + kHeaderSize + dataLength_, data, len);
    dataLength_ += len;
    return true;
}

bool CTriggerConnection::Grow(size_t need, size_t cap)
{
    if (need > cap)
        return false;
    if (record_.size() >= need)
        return true;
    // reserve allocates exactly what it is asked for, so the capacity, which
    // the server counts, never runs past cap.
    if (record_.capacity() < need)
        record_.reserve(std::min(std::max(record_.capacity() * 2, need), cap));
    // Makes the spare capacity writable for recv. From here size() means room, and only
    // dataLength_ tells how much of it is image.
    record_.resize(record_.capacity());
    return true;
}

std::vector<uint8_t> CTriggerConnection::TakeRecord()
{
    if (dataLength_ == 0)
        return {};
    Header(record_).dataLength = static_cast<uint32_t>(dataLength_);
    // Cuts off the unused room, so the record's size is exactly header plus data.
    record_.resize(kHeaderSize + dataLength_);
    return std::move(record_);
}
