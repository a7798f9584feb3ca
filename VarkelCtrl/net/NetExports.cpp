// Exports that need no camera handle: LAN discovery, the trigger-image and
// syslog servers, and the YUV 4:2:0 conversion.
#include "CCameraDiscovery.h"
#include "CCustomTriggerServer.h"
#include "CServerRegistry.h"
#include "CSyslogServer.h"
#include "ExportFrame.h"
#include "VarkelCtrl.h"
#include "YUV420ToRGB24.h"

#include <cstring>

using varkel::ctrl::Guarded;

namespace {

constexpr uint32_t kMinDiscoveryTimeoutMs = 1000;
// The discovery exports' only failure code: no camera, or no such record.
constexpr VARKEL_RESULT kDiscoveryNone = 1;

// Copies a zero-terminated field with its terminator (never more than the field).
template <size_t N>
void CopyOut(char* dst, const char (&field)[N])
{
    // A null destination means the caller does not want this field.
    if (dst == nullptr)
        return;
    // Stops one short of the field, so even a field without a terminator is copied within bounds:
    // char[20] gives at most 19 characters and the zero. The caller's buffer must have room for N
    // bytes.
    const size_t len = strnlen(field, N - 1);
    std::memcpy(dst, field, len);
    dst[len] = '\0';
}

// The announced (or oldest) trigger image of a running server: header and data.
template <typename F>
VARKEL_RESULT WithTriggerImage(void* server, F&& fn)
{
    if (server == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        // known says only whether the registry found the server. When fn is not reached, as with a
        // record shorter than its header, the outputs keep the caller's values and the call still
        // succeeds, so a caller should preset them.
        const bool known = CServerRegistry::Triggers().WithServer(server, [&](CRecordServer& s) {
            s.WithCurrentRecord([&](const uint8_t* record, size_t size) {
                if (size < CCustomTriggerServer::kHeaderSize)
                    return;
                TRIGGER_IMAGE_RECORD header;
                // Copied out because the record is a plain byte buffer, which promises no
                // alignment for the struct.
                std::memcpy(&header, record, sizeof header);
                const size_t stored = size - CCustomTriggerServer::kHeaderSize;
                // The smaller of the two lengths keeps fn inside the record: a header that says
                // 5000 over 4000 stored bytes gives 4000.
                const size_t length = header.dataLength < stored ? header.dataLength : stored;
                fn(header, record + CCustomTriggerServer::kHeaderSize, length);
            });
        });
        return known ? VARKEL_SUCCESS : VARKEL_INVALID_SERVER_HANDLE;
    });
}

VARKEL_RESULT PortOf(CServerRegistry& registry, void* server, int32_t* port)
{
    if (server == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        // Stands when the registry does not know the server, since the lambda is then not run. The
        // port is checked inside it, so an unknown server is reported ahead of a null port.
        VARKEL_RESULT result = VARKEL_INVALID_SERVER_HANDLE;
        registry.WithServer(server, [&](CRecordServer& s) {
            if (port == nullptr) {
                result = VARKEL_NULL_ARGUMENT;
                return;
            }
            *port = s.GetPort();
            result = VARKEL_SUCCESS;
        });
        return result;
    });
}

} // namespace

extern "C" {

/* ---- Discovery ---------------------------------------------------------- */

VARKEL_API VARKEL_RESULT VARKEL_InitDiscovery(void* /*reserved*/, uint32_t timeoutMs)
{
    return Guarded<VARKEL_RESULT>(kDiscoveryNone, [&] {
        // Shorter waits, 0 included, are raised to the minimum: 200 becomes 1000, while 5000
        // stays.
        const uint32_t wait = timeoutMs < kMinDiscoveryTimeoutMs ? kMinDiscoveryTimeoutMs : timeoutMs;
        return CCameraDiscovery::Instance().Discover(wait) ? VARKEL_SUCCESS : kDiscoveryNone;
    });
}

VARKEL_API VARKEL_RESULT VARKEL_UninitDiscovery(void)
{
    // Empties the stored result and reports success whether or not there was anything to clear.
    CCameraDiscovery::Instance().Clear();
    return VARKEL_SUCCESS;
}

VARKEL_API int32_t VARKEL_GetDiscoveryCameraCount(void)
{
    return static_cast<int32_t>(CCameraDiscovery::Instance().GetCount());
}

VARKEL_API VARKEL_RESULT VARKEL_GetDiscoveryCameraInfo(int32_t index, ST_VARKEL_DISCOVERY_INFO* info)
{
    // A negative index compares as a large unsigned one: out of range.
    if (info == nullptr || !CCameraDiscovery::Instance().GetInfo(static_cast<uint32_t>(index), info))
        return kDiscoveryNone;
    return VARKEL_SUCCESS;
}

/* ---- Trigger-image server ---------------------------------------------- */

VARKEL_API void VARKEL_InitTriggerServer(void)
{
    // The int is there only to give Guarded a result. This export returns nothing, so its caller
    // is not told of a failure.
    Guarded<int>(0, [] {
        CServerRegistry::Triggers().InitReaper();
        return 0;
    });
}

VARKEL_API void VARKEL_UninitTriggerServer(void)
{
    Guarded<int>(0, [] {
        CServerRegistry::Triggers().UninitReaper();
        return 0;
    });
}

VARKEL_API void* VARKEL_StartTriggerServer(VK_HWND window, int32_t port)
{
    // The pointer returned is the handle the other trigger exports look up in the registry; null
    // means that no server was started.
    return Guarded<void*>(nullptr, [&] { return CServerRegistry::Triggers().Start(window, port); });
}

VARKEL_API VARKEL_RESULT VARKEL_StopTriggerServer(void* server)
{
    if (server == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    // Passes on the registry's own result, so a handle it does not know is judged there; only null
    // is turned away beforehand.
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] { return CServerRegistry::Triggers().Stop(server); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetTriggerPortNumber(void* server, int32_t* port)
{
    return PortOf(CServerRegistry::Triggers(), server, port);
}

VARKEL_API VARKEL_RESULT VARKEL_GetTriggerPointer(void* server, char* address, char* fileName, int32_t* length,
                                                  void** data)
{
    // Nothing is copied for the image: the caller gets a pointer into the server's record, which
    // is good only as long as that record exists. The address and file name are copied into the
    // caller's buffers.
    return WithTriggerImage(server, [&](const TRIGGER_IMAGE_RECORD& header, const uint8_t* bytes, size_t size) {
        CopyOut(address, header.address);
        CopyOut(fileName, header.fileName);
        // Each output is optional, and a null one is skipped.
        if (length)
            *length = static_cast<int32_t>(size);
        // The cast only fits the C signature; the bytes still belong to the server.
        if (data)
            *data = const_cast<uint8_t*>(bytes);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetTriggerImage(void* server, char* address, char* fileName, int32_t* length,
                                                uint8_t* data)
{
    // Unlike VARKEL_GetTriggerPointer, this copies the image, so the result does not depend on how
    // long the record lives.
    return WithTriggerImage(server, [&](const TRIGGER_IMAGE_RECORD& header, const uint8_t* bytes, size_t size) {
        CopyOut(address, header.address);
        CopyOut(fileName, header.fileName);
        if (length)
            *length = static_cast<int32_t>(size);
        // length is only an output and does not limit the copy, so data must have room for the
        // whole image. A call with null data gives the length without copying.
        if (data)
            std::memcpy(data, bytes, size);
    });
}

/* ---- Syslog server ------------------------------------------------------ */

VARKEL_API void VARKEL_InitSyslogServer(void)
{
    Guarded<int>(0, [] {
        CServerRegistry::Syslogs().InitReaper();
        return 0;
    });
}

VARKEL_API void VARKEL_UninitSyslogServer(void)
{
    // Works on the syslog registry alone; the trigger servers have their own registry and their
    // own pair of calls.
    Guarded<int>(0, [] {
        CServerRegistry::Syslogs().UninitReaper();
        return 0;
    });
}

VARKEL_API void* VARKEL_StartSyslogServer(VK_HWND window, int32_t port)
{
    // The handle belongs to the syslog registry and has to be used with the syslog exports, since
    // the trigger exports search another registry.
    return Guarded<void*>(nullptr, [&] { return CServerRegistry::Syslogs().Start(window, port); });
}

VARKEL_API VARKEL_RESULT VARKEL_StopSyslogServer(void* server)
{
    if (server == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] { return CServerRegistry::Syslogs().Stop(server); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetSyslogPortNumber(void* server, int32_t* port)
{
    return PortOf(CServerRegistry::Syslogs(), server, port);
}

VARKEL_API VARKEL_RESULT VARKEL_GetSyslogData(void* server, char* sender, int32_t* facility, int32_t* severity,
                                              int32_t* length, char** text)
{
    if (server == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        // Works as WithTriggerImage does: the result speaks for the server, not for the record,
        // and without a usable record the outputs are left as they were.
        const bool known = CServerRegistry::Syslogs().WithServer(server, [&](CRecordServer& s) {
            s.WithCurrentRecord([&](const uint8_t* record, size_t size) {
                if (size < sizeof(SYSLOG_RECORD))
                    return;
                SYSLOG_RECORD header;
                std::memcpy(&header, record, sizeof header);
                const size_t stored = size - sizeof header;
                // A length that is negative or larger than what is stored gives way to the stored
                // size: 600 in the header over 499 bytes gives 499.
                const size_t n = header.length >= 0 && static_cast<size_t>(header.length) <= stored
                                     ? static_cast<size_t>(header.length)
                                     : stored;
                CopyOut(sender, header.sender);
                // The priority holds facility times 8 plus severity, so 134 splits into facility
                // 16 and severity 6.
                if (facility)
                    *facility = header.pri >> 3;
                if (severity)
                    *severity = header.pri % 8;
                if (length)
                    *length = static_cast<int32_t>(n);
                // Points into the record, where the text has no terminator: the caller must go by
                // length and must not use the pointer once the record is gone.
                if (text)
                    *text = reinterpret_cast<char*>(const_cast<uint8_t*>(record + sizeof header));
            });
        });
        return known ? VARKEL_SUCCESS : VARKEL_INVALID_SERVER_HANDLE;
    });
}

/* ---- YUV 4:2:0 conversion ---------------------------------------------- */

VARKEL_API VARKEL_RESULT VARKEL_ConvertYUV420ToRGB24(const uint8_t* yuv, int32_t length, int32_t width,
                                                     int32_t height, uint8_t* rgb)
{
    if (yuv == nullptr || rgb == nullptr)
        return VARKEL_NULL_ARGUMENT;
    // The same code stands for a null pointer and for a conversion that YUV420ToRGB24 turns down,
    // so it does not tell the caller which of the two happened.
    return varkel::yuv::YUV420ToRGB24(yuv, length, width, height, rgb) ? VARKEL_SUCCESS : VARKEL_NULL_ARGUMENT;
}

} // extern "C"
