// Receives the images that cameras push over TCP: one connection carries a
// file name beginning with "Cap" and ending in ".yuv" or ".jpg", then the
// image. Each image becomes a TRIGGER_IMAGE_RECORD announced to the window
// with WM_TRIGGER_SERVER_EVENT.
#pragma once

#include "CRecordServer.h"

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct VK_SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

// The queued record: this header, then dataLength bytes of image.
struct TRIGGER_IMAGE_RECORD {
    uint32_t reserved;
    char address[20];      // sender, dotted IPv4, zero-terminated
    VK_SYSTEMTIME time;    // PC local time when the connection was accepted
    char fileName[500];    // zero-terminated; empty when none was sent
    uint32_t dataLength;
};
#pragma pack(pop)
static_assert(sizeof(VK_SYSTEMTIME) == 16);
static_assert(sizeof(TRIGGER_IMAGE_RECORD) == 544);
static_assert(offsetof(TRIGGER_IMAGE_RECORD, time) == 24);
static_assert(offsetof(TRIGGER_IMAGE_RECORD, fileName) == 40);
static_assert(offsetof(TRIGGER_IMAGE_RECORD, dataLength) == 540);

class CCustomTriggerServer : public CRecordServer {
public:
    static constexpr size_t kHeaderSize = sizeof(TRIGGER_IMAGE_RECORD);
    static constexpr size_t kDefaultMaxImageBytes = size_t{64} << 20;
    static constexpr int kDefaultIdleTimeoutMs = 10000;
    // Pushes served at once. A connection beyond this displaces the one that
    // has been silent longest, so peers that trickle or say nothing never
    // hold up a camera that sends.
    static constexpr size_t kMaxConnections = 16;
    // Memory held by the buffers of all unfinished pushes and the waiting
    // records together (allocated bytes, not only the image bytes in them).
    static constexpr size_t kDefaultMaxHeldBytes = kMaxQueuedBytes;

    explicit CCustomTriggerServer(VK_HWND window);
    ~CCustomTriggerServer() override;

    // Limits, set before Start: a connection silent this long is closed and
    // its image dropped; an image larger than this is dropped.
    void SetIdleTimeoutMs(int ms) noexcept { idleTimeoutMs_ = ms; }
    void SetMaxImageBytes(size_t bytes) noexcept { maxImageBytes_ = bytes; }
    // A push whose buffer would take the memory held past this is dropped.
    void SetMaxHeldBytes(size_t bytes) noexcept { maxHeldBytes_ = bytes; }

protected:
    void ReceiveLoop() override;

private:
    std::atomic<int> idleTimeoutMs_{kDefaultIdleTimeoutMs};
    std::atomic<size_t> maxImageBytes_{kDefaultMaxImageBytes};
    std::atomic<size_t> maxHeldBytes_{kDefaultMaxHeldBytes};
};
