// The supported-resolutions document: root/sensor_type names the element
// under root/sensor_dependent_info that holds the sensor's
// stream_resolution and max_resolution entries.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "DocumentCache.h"
#include "ListScan.h"
#include "Dorvel.h"
#include "FieldReader.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Sensor type names longer than this are refused rather than cut: a cut
// name would pick another sensor's lists.
constexpr size_t kMaxSensorTypeName = 127;

// The sensor's name from its sensor_type element; null when it has none
// or one too long to be matched whole.
const char* SensorName(const TiXmlElement* type) {
    const char* name = ElementText(type);
    return name != nullptr && std::strlen(name) <= kMaxSensorTypeName ? name : nullptr;
}

// The sensor element, or null with `code` saying why.
const TiXmlElement* SensorElement(const Document& document, int32_t& code) {
    const TiXmlElement* root = document.Root("root");
    const TiXmlElement* type = root != nullptr ? root->FirstChildElement("sensor_type") : nullptr;
    if (type == nullptr) {
        code = DVL_ERR_ROOT;
        return nullptr;
    }
    code = DVL_ERR_MISSING;
    const char* name = SensorName(type);
    if (name == nullptr) return nullptr;
    const TiXmlElement* info = root->FirstChildElement("sensor_dependent_info");
    return info != nullptr ? info->FirstChildElement(name) : nullptr;
}

// The resolution entries of the sensor (its stream_resolution or
// max_resolution element), or null with `code` saying why.
const TiXmlElement* ResolutionEntries(const Document& document, const char* group, int32_t& code) {
    const TiXmlElement* sensor = SensorElement(document, code);
    return sensor != nullptr ? sensor->FirstChildElement(group) : nullptr;
}

// The path to the sensor's stream_resolution list, worked out from the
// text as SensorElement finds it; the codes are its own.
int32_t LocateStreamResolutions(const char* text, std::vector<std::string>& path) {
    const std::array<std::string, 2> typePath{"root", "sensor_type"};
    const WipedElement type = ListScan::ElementAt(text, typePath);
    if (type == nullptr) return DVL_ERR_ROOT;
    const char* name = SensorName(type.get());
    if (name == nullptr) return DVL_ERR_MISSING;
    path = {"root", "sensor_dependent_info", name, "stream_resolution"};
    return DVL_OK;
}

constexpr ListPlace kStreamResolutions{{}, 0, "support_resolution", LocateStreamResolutions};

// Copies an entry's text with its terminator when it fits `size` bytes.
int32_t CopyEntry(std::string_view text, char* out, uint32_t size) {
    if (text.size() >= size) return DVL_ERR_CAPACITY;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return DVL_OK;
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumSupportResolution(const char* text, uint32_t* count) {
    if (count == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ListCount(text, kStreamResolutions);
    if (found.code != DVL_OK) return found.code;
    // A sensor that lists no resolution is an error, not a count of 0.
    if (!found.list || found.count == 0) return DVL_ERR_MISSING;
    *count = static_cast<uint32_t>(found.count);
    return DVL_OK;
}

int32_t DVL_GetSupportResolution(const char* text, int32_t index, char* resolution, uint32_t bufferSize) {
    if (resolution == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ParsedListItem(text, kStreamResolutions, index < 0 ? 0 : index);
    if (found.code != DVL_OK) return found.code;
    const TiXmlElement* entry = found.element.get();
    if (entry == nullptr) return DVL_ERR_MISSING;
    const char* value = ElementText(entry);
    if (value == nullptr) return DVL_OK;  // an empty entry leaves the buffer
    return CopyEntry(value, resolution, bufferSize);
}

int32_t DVL_GetMaxResolution(const char* text, char* resolution, uint32_t bufferSize) {
    if (resolution == nullptr) return DVL_ERR_ARGUMENT;
    Document document;
    document.Parse(text);
    int32_t code = DVL_OK;
    const TiXmlElement* max = ResolutionEntries(document, "max_resolution", code);
    if (max == nullptr) return code;
    const char* value = ElementText(max->FirstChildElement("support_resolution"));
    if (value == nullptr) return DVL_ERR_MISSING;
    return CopyEntry(value, resolution, bufferSize);
}
