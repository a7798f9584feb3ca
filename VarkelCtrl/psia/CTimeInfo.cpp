/*
 * Reads and writes the camera's clock and manages its NTP servers. The clock passes straight
 * between caller and camera on each call, while the servers are listed into the inherited cache_,
 * where lookups search. GetTimeNTPServerCount fills that cache, so the lookup, write and delete
 * calls hand it to their helpers as the way to load the list.
 */
#include "CTimeInfo.h"

#include "RecordConverters.h"

using namespace varkel::psia;

namespace {

constexpr const char* kTimePath = "/PSIA/System/time";
constexpr const char* kNtpServersPath = "/PSIA/System/time/ntpServers";
constexpr size_t kNtpServerIdWidth = sizeof(ST_VARKEL_NTP_SERVER_INFO::id);

int32_t ParseTime(const char* text, _DVL_TIME* time) { return DVL_ParseTime(text, 0, time); }

int32_t MakeUpTime(const _DVL_TIME& time, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpTime(time, buffer, capacity, length);
}

} // namespace

bool CTimeInfo::GetTimeInfo(ST_VARKEL_TIME_INFO* out)
{
    // Read into a local first, so *out is left untouched when the read fails.
    ST_VARKEL_TIME_INFO time{};
    if (!ReadRecord<_DVL_TIME>(Client(), kTimePath, time, ParseTime, TimeInfoFromDVL))
        return false;
    if (out != nullptr)
        *out = time;
    return true;
}

bool CTimeInfo::SetTimeInfo(const ST_VARKEL_TIME_INFO* record, int32_t* status)
{
    return WriteDocument<_DVL_TIME>(Client(), kTimePath, *record, status, TimeInfoToDVL, MakeUpTime);
}

int32_t CTimeInfo::GetTimeNTPServerCount()
{
    return CountById<_DVL_NTP_SERVER>(List(kNtpServersPath), kNtpServerIdWidth, DVL_GetNumNtpServers, DVL_GetIDNtpServers,
                                      DVL_ParseNtpServerWhole, NTPServerInfoFromDVL);
}

bool CTimeInfo::GetTimeNTPServerInfo(int32_t serverId, ST_VARKEL_NTP_SERVER_INFO* out)
{
    return LookUpItem(cache_, serverId, out, [this] { GetTimeNTPServerCount(); });
}

bool CTimeInfo::SetTimeNTPServerInfo(const ST_VARKEL_NTP_SERVER_INFO* record, int32_t* status)
{
    // One list object serves both the write and the rereading of the camera's texts, so the two
    // work on the same path and cache. The reread takes the same parser and converter as the
    // count.
    auto servers = List(kNtpServersPath);
    return WriteItem<_DVL_NTP_SERVER>(servers, *record, status, [this] { GetTimeNTPServerCount(); },
                                      RereadItemTexts<_DVL_NTP_SERVER>(servers, DVL_ParseNtpServerWhole,
                                                                       NTPServerInfoFromDVL),
                                      NTPServerInfoToDVL, DVL_MakeUpNtpServerWhole, KeepCallerRecord{});
}

bool CTimeInfo::DeleteTimeNTPServerInfo(int32_t serverId)
{
    return DeleteItem(List(kNtpServersPath), serverId, [this] { GetTimeNTPServerCount(); });
}
