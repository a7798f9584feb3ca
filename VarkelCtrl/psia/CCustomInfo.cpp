/*
 * Reads and writes resources below "/PSIA/Custom" in three ways. Documents worth keeping go
 * through CachedDocument members, which a read and its matching write share; others are fetched or
 * sent afresh and leave nothing in the object; strobe ports form an id-keyed list around
 * strobeCache_. The brightness query stands apart, as it PUTs a window and picks a number out of
 * the reply text. All of them use the one client_, a plain pointer that must stay valid for as
 * long as the object is used.
 */
#include "CCustomInfo.h"

#include "RecordConverters.h"

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

using namespace varkel::psia;

// The class declares client_ ahead of the areas, so it is set before motion_ and miscCommand_,
// whose default initialisers read it; declared below them, it would still be indeterminate at that
// point. The event and trigger areas get the same texts store.
CCustomInfo::CCustomInfo(CHttpClient* client, CameraTextsStore* texts) noexcept
    : client_(client), event_(client, texts), customTrigger_(client, texts)
{
}

// --- Image and storage settings, product type ----------------------------

namespace {

constexpr const char* kIspMiscPath = "/PSIA/Custom/ispMisc";
constexpr const char* kBrightLevelPath = "/PSIA/Custom/brightLevel";
constexpr const char* kStorageVolumePath = "/PSIA/Custom/Storage/volume";
constexpr const char* kStorageControlPath = "/PSIA/Custom/Storage/control";
constexpr const char* kProductTypePath = "/PSIA/Custom/productType";
constexpr const char* kAutoExposureAreaPath = "/PSIA/Custom/autoExposureArea";
constexpr const char* kCustomizedIspPath = "/PSIA/Custom/customizedIsp";
constexpr const char* kStrobePortsPath = "/PSIA/Custom/Strobe/ports";
constexpr size_t kStrobeIdWidth = sizeof(ST_VARKEL_STROBE_INFO::id);

// Fixes the library parser's second argument at 0, which gives the two-argument form that ispMisc_
// takes for both reading and writing.
int32_t ParseIspMisc(const char* text, _DVL_ISP_MISC* misc) { return DVL_ParseCustomIspMisc(text, 0, misc); }

int32_t MakeUpIspMisc(const _DVL_ISP_MISC& misc, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomIspMisc(misc, buffer, capacity, length);
}

int32_t MakeUpStorageControl(const _DVL_STORAGE_CONTROL& control, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomStorageControl(control, buffer, capacity, length);
}

int32_t MakeUpAutoExposureArea(const _DVL_AUTO_EXPOSURE_AREA& area, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomAutoExposureArea(area, buffer, capacity, length);
}

int32_t MakeUpCustomizedIsp(const _DVL_CUSTOMIZED_ISP& isp, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomCustomizedIsp(isp, buffer, capacity, length);
}

int32_t GetStrobeId(const char* text, int32_t index, char* id, uint32_t size)
{
    return DVL_GetIDCustomStrobePorts(text, static_cast<uint32_t>(index), id, size);
}

int32_t ParseStrobePort(const char* text, _DVL_STROBE_PORT* port) { return DVL_ParseCustomStrobePorts(text, 0, port); }

int32_t MakeUpStrobePort(const _DVL_STROBE_PORT& port, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomStrobePorts(port, buffer, capacity, length);
}

// An uncached read: the record goes to out when out is given.
template <typename Dvl, typename Record, typename Parse, typename FromDvl>
bool ReadUncached(CHttpClient& client, const char* path, Record* out, Parse&& parse, FromDvl&& fromDvl)
{
    // The reply is converted into a local record, so a failed read leaves *out as the caller had
    // it.
    Record record{};
    if (!ReadRecord<Dvl>(client, path, record, parse, fromDvl))
        return false;
    // With a null out the request has still been made, and the result just tells whether the read
    // succeeded.
    if (out != nullptr)
        *out = record;
    return true;
}

// The number in "<brightLevel>N</brightLevel>", the first such element of
// the reply. False when there is no such element; a text that is no number
// leaves level as it was.
bool ReadBrightLevel(std::string_view reply, int32_t* level)
{
    constexpr std::string_view kOpen = "<brightLevel>";
    constexpr std::string_view kClose = "</brightLevel>";
    const size_t open = reply.find(kOpen);
    if (open == std::string_view::npos)
        return false;
    const size_t start = open + kOpen.size();
    // Searching from start skips any closing tag that stands before the opening one.
    const size_t close = reply.find(kClose, start);
    if (close == std::string_view::npos)
        return false;
    std::string_view text = reply.substr(start, close - start);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are removed by
    // hand. For "<brightLevel> +57</brightLevel>" start is 13 and close is 17; the text " +57"
    // shrinks to "57". The cast matters because std::isspace is undefined for negative char
    // values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    // Parsing stops at the first character that is not part of the number, so "57 %" gives 57.
    // Text without a leading number, or a number too big for int32_t, sets error; level then keeps
    // its value and the function still returns true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end != text.data())
        *level = value;
    return true;
}

} // namespace

bool CCustomInfo::GetCustomMisc(ST_VARKEL_CUSTOM_MISC_INFO* out)
{
    return ispMisc_.Read(*client_, kIspMiscPath, out, ParseIspMisc, CustomMiscFromDVL);
}

bool CCustomInfo::SetCustomMisc(const ST_VARKEL_CUSTOM_MISC_INFO* record, int32_t* status)
{
    return ispMisc_.Write(*client_, kIspMiscPath, *record, status, ParseIspMisc, CustomMiscToDVL, MakeUpIspMisc,
                          CustomMiscFromDVL);
}

bool CCustomInfo::GetCustomBright(int32_t horizontalStart, int32_t verticalStart, int32_t horizontalWidth,
                                  int32_t verticalWidth, int32_t* level, int32_t receiveTimeoutSeconds)
{
    _DVL_BRIGHT_LEVEL request{};
    // This method takes both starts and then both widths, while the call wants start and width per
    // axis. A window at 10, 20 of size 100 by 50 is therefore passed as 10, 100, 20, 50.
    InitCustomBrightInfo(&request, horizontalStart, horizontalWidth, verticalStart, verticalWidth);
    std::vector<char> buffer(kDocumentBufferBytes, '\0');
    uint32_t length = 0;
    // An empty document, or a length that reaches the buffer size, counts as failure even when the
    // library reports DVL_OK, and nothing is sent.
    if (DVL_MakeUpCustomBrightLevel(request, buffer.data(), kDocumentBufferBytes, &length) != DVL_OK || length == 0 ||
        length >= kDocumentBufferBytes)
        return false;
    // Set only once the document is ready, so a failed make-up leaves the client's timeouts alone.
    client_->SetTimeouts(-1, receiveTimeoutSeconds);
    std::string reply;
    if (!client_->SendRequest(client_->MakeUrl(kBrightLevelPath), reply, HTTP_VERB_PUT, buffer.data(), length))
        return false;
    // The PUT has already gone out here, so a null level yields false even when the camera has
    // answered.
    return level != nullptr && ReadBrightLevel(reply, level);
}

bool CCustomInfo::GetCustomStorageVolume(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* out)
{
    return storageVolume_.Read(*client_, kStorageVolumePath, out, DVL_ParseCustomStorageVolume,
                               CustomStorageVolumeFromDVL);
}

bool CCustomInfo::GetCustomStorageCtrl(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* out)
{
    return storageControl_.Read(*client_, kStorageControlPath, out, DVL_ParseCustomStorageControl,
                                CustomStorageCtrlInfoFromDVL);
}

bool CCustomInfo::SetCustomStorageCtrl(const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* record, int32_t* status)
{
    return storageControl_.Write(*client_, kStorageControlPath, *record, status, DVL_ParseCustomStorageControl,
                                 CustomStorageCtrlInfoToDVL, MakeUpStorageControl, CustomStorageCtrlInfoFromDVL);
}

bool CCustomInfo::GetCustomProductType(ST_VARKEL_PRODUCT_TYPE_INFO* out)
{
    return ReadUncached<_DVL_PRODUCT_TYPE>(*client_, kProductTypePath, out, DVL_ParseCustomProductType,
                                           CustomProductTypeFromDVL);
}

bool CCustomInfo::GetCustomAutoExposureArea(ST_VARKEL_CUSTOM_AE_AREA_INFO* out)
{
    return ReadUncached<_DVL_AUTO_EXPOSURE_AREA>(*client_, kAutoExposureAreaPath, out, DVL_ParseCustomAutoExposureArea,
                                                 CustomAutoExposureAreaFromDVL);
}

bool CCustomInfo::SetCustomAutoExposureArea(const ST_VARKEL_CUSTOM_AE_AREA_INFO* record, int32_t* status)
{
    // No cache member takes part, unlike in SetCustomMisc, so the written record is not kept here
    // for a later read.
    return WriteDocument<_DVL_AUTO_EXPOSURE_AREA>(*client_, kAutoExposureAreaPath, *record, status,
                                                  CustomAutoExposureAreaToDVL, MakeUpAutoExposureArea);
}

bool CCustomInfo::GetCustomISP(ST_VARKEL_CUSTOM_ISP_INFO* out)
{
    return ReadUncached<_DVL_CUSTOMIZED_ISP>(*client_, kCustomizedIspPath, out, DVL_ParseCustomCustomizedIsp,
                                             CustomISPFromDVL);
}

bool CCustomInfo::SetCustomISP(ST_VARKEL_CUSTOM_ISP_INFO record, int32_t* status)
{
    return WriteDocument<_DVL_CUSTOMIZED_ISP>(*client_, kCustomizedIspPath, record, status, CustomISPToDVL,
                                              MakeUpCustomizedIsp);
}

// --- Strobe ports ----------------------------------------------------------

int32_t CCustomInfo::GetCustomStrobeCount()
{
    return CountById<_DVL_STROBE_PORT>(StrobePorts(), kStrobeIdWidth, DVL_GetNumCustomStrobePorts, GetStrobeId,
                                       ParseStrobePort, StrobeInfoFromDVL);
}

bool CCustomInfo::GetCustomStrobeInfo(int32_t portId, ST_VARKEL_STROBE_INFO* out)
{
    // The callback drops the count, so the look-up can learn of a loaded list only through
    // strobeCache_, which GetCustomStrobeCount works on by way of StrobePorts.
    return LookUpItem(strobeCache_, portId, out, [this] { GetCustomStrobeCount(); });
}

bool CCustomInfo::SetCustomStrobeInfo(const ST_VARKEL_STROBE_INFO* record, int32_t* status)
{
    // Passes the count's own converter in FromLibraryRecord, where the audio channels pass
    // KeepCallerRecord. A change to StrobeInfoFromDVL therefore affects both listing and writing.
    return WriteItem<_DVL_STROBE_PORT>(StrobePorts(), *record, status, [this] { GetCustomStrobeCount(); },
                                       NoReread{}, StrobeInfoToDVL, MakeUpStrobePort, FromLibraryRecord{StrobeInfoFromDVL});
}

ItemList<ST_VARKEL_STROBE_INFO> CCustomInfo::StrobePorts()
{
    // The one place that ties client, cache and path together, so counting and writing cannot
    // drift apart.
    return ItemList<ST_VARKEL_STROBE_INFO>{*client_, strobeCache_, kStrobePortsPath};
}
