/*
 * Fires the camera's software trigger, handles the trigger settings as one cached document and
 * manages the gain-shutter tables as an id-keyed list. Look-up, write and delete of a table each
 * take the count as a callback, so they can load the list without the caller counting first. The
 * software trigger touches neither the settings nor the tables.
 */
#include "CCustomTriggerInfo.h"

#include "RecordConverters.h"

using namespace varkel::psia;

namespace {

constexpr const char* kTriggerPath = "/PSIA/Custom/Trigger";
constexpr const char* kSoftwareTriggerPath = "/PSIA/Custom/Trigger/softwareTrigger";
constexpr const char* kTablesPath = "/PSIA/Custom/Trigger/tables";
constexpr size_t kTriggerParamIdWidth = sizeof(ST_VARKEL_TRIGGER_PARAM_INFO::id);

int32_t ParseTable(const char* text, _DVL_TRIGGER_GAIN_SHUTTER_TABLE* table)
{
    return DVL_ParseTriggerGainShutterTable(text, 0, table);
}

int32_t GetTableId(const char* text, int32_t index, char* id, uint32_t size)
{
    return DVL_GetIDTriggerGainShutterTable(text, static_cast<uint32_t>(index), id, size);
}

int32_t MakeUpTable(const _DVL_TRIGGER_GAIN_SHUTTER_TABLE& table, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpTriggerGainShutterTable(table, buffer, capacity, length);
}

} // namespace

// status must not be null: it is zeroed before anything is sent, so a failed request leaves 0
// there.
bool CCustomTriggerInfo::SetCustomTriggerSoftwareEvent(int32_t receiveTimeoutSeconds, int32_t* status)
{
    *status = 0;
    CHttpClient& client = Client();
    client.SetTimeouts(-1, receiveTimeoutSeconds);
    std::string reply;
    if (!client.SendRequest(client.MakeUrl(kSoftwareTriggerPath), reply, HTTP_VERB_PUT))
        return false;
    *status = ReplyStatus(reply);
    // True means that a reply came back; what the camera made of the trigger is told by *status
    // alone.
    return true;
}

bool CCustomTriggerInfo::GetCustomTriggerInfo(ST_VARKEL_CUSTOM_TRIGGER_INFO* out)
{
    return settings_.Read(Client(), kTriggerPath, out, DVL_ParseCustomTriggerWhole, CustomTriggerInfoFromDVL);
}

bool CCustomTriggerInfo::SetCustomTriggerInfo(const ST_VARKEL_CUSTOM_TRIGGER_INFO* record, int32_t* status)
{
    // Takes the same parser and record converter as GetCustomTriggerInfo, because both work on
    // settings_; change them in both places together.
    return settings_.Write(Client(), kTriggerPath, *record, status, DVL_ParseCustomTriggerWhole,
                           CustomTriggerInfoToDVL, DVL_MakeUpCustomTriggerWhole, CustomTriggerInfoFromDVL);
}

int32_t CCustomTriggerInfo::GetCustomTriggerParamCount()
{
    return CountById<_DVL_TRIGGER_GAIN_SHUTTER_TABLE>(List(kTablesPath), kTriggerParamIdWidth, DVL_GetNumTriggerGainShutterTable,
                                                      GetTableId, ParseTable, TriggerParamInfoFromDVL);
}

bool CCustomTriggerInfo::GetCustomTriggerParamInfo(int32_t tableId, ST_VARKEL_TRIGGER_PARAM_INFO* out)
{
    return LookUpItem(cache_, tableId, out, [this] { GetCustomTriggerParamCount(); });
}

bool CCustomTriggerInfo::SetCustomTriggerParamInfo(const ST_VARKEL_TRIGGER_PARAM_INFO* record, int32_t* status)
{
    // The record is dereferenced here and must not be null.
    return WriteItem<_DVL_TRIGGER_GAIN_SHUTTER_TABLE>(List(kTablesPath), *record, status,
                                                      [this] { GetCustomTriggerParamCount(); }, NoReread{},
                                                      TriggerParamInfoToDVL,
                                                      MakeUpTable, FromLibraryRecord{TriggerParamInfoFromDVL});
}

bool CCustomTriggerInfo::DeleteCustomTriggerParamInfo(int32_t tableId)
{
    // Yields just true or false; unlike the write, it hands no camera status to the caller.
    return DeleteItem(List(kTablesPath), tableId, [this] { GetCustomTriggerParamCount(); });
}
