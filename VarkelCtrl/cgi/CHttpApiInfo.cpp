// Configuration export and import, still images, the serial command and the
// list of picture sizes.
#include "CHttpApiInfo.h"

#include "CgiExchange.h"
#include "CgiReplies.h"
#include "Dorvel.h"
#include "KeyValueText.h"
#include "FieldText.h"
#include "ScopedWipe.h"
#include "Text.h"

#include <string>

using namespace varkel;

namespace {

constexpr cgi::Service kExport{"storage", "cfgData", "export"};
constexpr cgi::Service kImport{"storage", "cfgData", "import"};
constexpr cgi::Service kStillImage{"storage", "stillImage", "exec"};
constexpr cgi::Param kCommandParams[] = {{"szCmd", cgi::Form::Text}};
constexpr cgi::Service kSerialCommand{"serial", "command", "exec", kCommandParams};
constexpr cgi::Service kResolutions{"streaming", "resolutions", "gets"};
constexpr const char* kSensorDocumentPath = "/cgi-bin/admin/fetch_xml.lua?sensor_dependent.xml";

// The sections of an export: everything but the network settings.
constexpr const char* kExportSections = "&system=true&avdata=true&network=false&storage=true&event=true";

// Dorvel's texts of one picture size are short; this leaves room.
constexpr size_t kSizeTextCapacity = 100;

} // namespace

// Runs the download shared by the export and image calls and translates its outcome. TooSmall
// stays apart from Failed, so a caller can tell a short buffer from a failed request. The byte
// count is written only on Ok; otherwise *size keeps its old value. A null size means the caller
// doesn't want the count.
CHttpApiInfo::RawResult CHttpApiInfo::FetchRaw(std::string path, int32_t* size, void* buffer, size_t capacity)
{
    uint64_t bytes = 0;
    switch (cgi::Fetch(*client_, path, buffer, capacity, &bytes)) {
    case FetchResult::Ok:
        // The capacity is an int32_t of the caller's, so the count fits.
        if (size != nullptr)
            *size = static_cast<int32_t>(bytes);
        return RawResult::Ok;
    case FetchResult::TooSmall: return RawResult::TooSmall;
    case FetchResult::Failed: break;
    }
    return RawResult::Failed;
}

CHttpApiInfo::RawResult CHttpApiInfo::ExportConfig(int32_t* size, void* buffer, size_t capacity)
{
    // The section list starts with "&", so it extends the query that the service path already
    // carries.
    return FetchRaw(cgi::ServicePath(kExport) + kExportSections, size, buffer, capacity);
}

bool CHttpApiInfo::ImportConfig(int32_t size, const void* data)
{
    // The sign is checked before the cast to size_t below, where -1 would turn into a huge length.
    if (size <= 0 || data == nullptr)
        return false;
    std::string path = cgi::ServicePath(kImport);
    std::string reply;
    // A completed post isn't enough: the reply must also report OK, and it is examined only once
    // the post has succeeded.
    return cgi::Post(*client_, path, data, static_cast<size_t>(size), reply) && cgi::HasOk(reply);
}

CHttpApiInfo::RawResult CHttpApiInfo::GetSnapShotImage(int32_t* size, void* buffer, size_t capacity)
{
    return FetchRaw(cgi::ServicePath(kStillImage), size, buffer, capacity);
}

CHttpApiInfo::RawResult CHttpApiInfo::GetChannelSnapShotImage(int32_t* size, void* buffer, size_t capacity,
                                                              int32_t channel)
{
    // The channel number goes into the path unchanged, without a range check: 2 gives
    // "&channels=ch2".
    return FetchRaw(cgi::ServicePath(kStillImage) + "&channels=ch" + std::to_string(channel), size, buffer,
                    capacity);
}

bool CHttpApiInfo::SetSerialPortCommand(const char* command)
{
    const cgi::Arg args[] = {text::View(command)};
    return cgi::Send(*client_, kSerialCommand, args);
}

// The largest size is reset with the list because ChooseLargest writes it only on finding a
// positive area; an empty list would otherwise keep the former maximum.
void CHttpApiInfo::ClearResolutions()
{
    resolutions_.clear();
    largestWidth_ = 0;
    largestHeight_ = 0;
}

bool CHttpApiInfo::ParseResolutionText(std::string_view text, int32_t* width, int32_t* height)
{
    return cgi::ParseResolutionText(text, width, height);
}

// A line that doesn't parse is dropped, so list positions count accepted sizes, not reply lines.
void CHttpApiInfo::AddResolutionLine(std::string_view line)
{
    int32_t width = 0;
    int32_t height = 0;
    if (cgi::ParseResolutionLine(line, &width, &height))
        resolutions_.push_back({width, height});
}

// Appends to the list without clearing it. The sensor document is tried only when the query itself
// fails; a successful reply with no usable size still returns true. Both failing returns come
// before anything is added.
bool CHttpApiInfo::FetchResolutions()
{
    std::string reply;
    if (cgi::Query(*client_, kResolutions, reply)) {
        for (std::string_view line : kv::SplitLines(reply))
            if (!kv::ValueOf(line, "ResCount="))
                AddResolutionLine(line);
        return true;
    }
    // Cameras without the streaming service describe their sizes in the
    // sensor-dependent document instead.
    std::string path = kSensorDocumentPath;
    if (!cgi::Exchange(*client_, path, reply))
        return false;
    uint32_t count = 0;
    if (DVL_GetNumSupportResolution(reply.c_str(), &count) != DVL_OK)
        return false;
    // The second bound keeps i within int32_t for the cast in the call below.
    for (uint32_t i = 0; i < count && i <= INT32_MAX; ++i) {
        char size[kSizeTextCapacity] = {};
        // One unreadable entry doesn't end the loop, so later sizes may sit at a lower list index
        // than i.
        if (DVL_GetSupportResolution(reply.c_str(), static_cast<int32_t>(i), size, sizeof size) != DVL_OK)
            continue;
        int32_t width = 0;
        int32_t height = 0;
        if (ParseResolutionText(psia::FieldText(size), &width, &height))
            resolutions_.push_back({width, height});
    }
    return true;
}

void CHttpApiInfo::ChooseLargest()
{
    // 64-bit areas: two 32-bit sides can overflow 32 bits and pick a wrong size.
    int64_t largest = 0;
    for (const Resolution& r : resolutions_) {
        const int64_t area = int64_t{r.width} * int64_t{r.height};
        // The strict comparison keeps the first of equal areas: 1920x1080 (2073600) replaces
        // 1280x720 (921600), but a later 1080x1920 doesn't replace it.
        if (area > largest) {
            largest = area;
            largestWidth_ = r.width;
            largestHeight_ = r.height;
        }
    }
}

// Asks the camera anew on each call. Clearing must come first, or the sizes would be listed twice.
// The fetch result can be ignored because a failure leaves the list empty, giving 0.
int32_t CHttpApiInfo::GetStreamCapaResolutionCount()
{
    ClearResolutions();
    FetchResolutions();
    ChooseLargest();
    return static_cast<int32_t>(resolutions_.size());
}

bool CHttpApiInfo::GetStreamCapaResolutionInfo(int32_t index, ST_VARKEL_RESOLUTION_INFO* out)
{
    if (out == nullptr)
        return false;
    // An empty list triggers a fetch, so after a failure the next call tries again; a filled list
    // is reused as it is.
    if (resolutions_.empty())
        GetStreamCapaResolutionCount();
    if (index < 0 || static_cast<size_t>(index) >= resolutions_.size())
        return false;
    out->width = resolutions_[static_cast<size_t>(index)].width;
    out->height = resolutions_[static_cast<size_t>(index)].height;
    return true;
}

bool CHttpApiInfo::GetStreamCapaMaxResolution(ST_VARKEL_RESOLUTION_INFO* out)
{
    if (out == nullptr)
        return false;
    if (resolutions_.empty())
        GetStreamCapaResolutionCount();
    if (resolutions_.empty())
        return false;
    // Both sides belong to the one entry with the largest area; they aren't separate maxima of
    // width and height.
    out->width = largestWidth_;
    out->height = largestHeight_;
    return true;
}
