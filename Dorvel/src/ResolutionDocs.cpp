// The supported-resolutions document: root/sensor_type names the element
// under root/sensor_dependent_info that holds the sensor's
// stream_resolution and max_resolution entries.
#include <cstring>
#include <string_view>

#include "Document.h"
#include "Dorvel.h"
#include "FieldReader.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Sensor type names longer than this are refused rather than cut: a cut
// name would pick another sensor's lists.
constexpr size_t kMaxSensorTypeName = 127;

// The sensor element, or null with `code` saying why.
const TiXmlElement* SensorElement(const Document& document, int32_t& code) {
    const TiXmlElement* root = document.Root("root");
    const TiXmlElement* type = root != nullptr ? root->FirstChildElement("sensor_type") : nullptr;
    if (type == nullptr) {
        code = DVL_ERR_ROOT;
        return nullptr;
    }
    code = DVL_ERR_MISSING;
    const char* name = ElementText(type);
    if (name == nullptr || std::strlen(name) > kMaxSensorTypeName) return nullptr;
    const TiXmlElement* info = root->FirstChildElement("sensor_dependent_info");
    return info != nullptr ? info->FirstChildElement(name) : nullptr;
}

// The resolution entries of the sensor (its stream_resolution or
// max_resolution element), or null with `code` saying why.
const TiXmlElement* ResolutionEntries(const Document& document, const char* group, int32_t& code) {
    const TiXmlElement* sensor = SensorElement(document, code);
    return sensor != nullptr ? sensor->FirstChildElement(group) : nullptr;
}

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
    const std::shared_ptr<const Document> parsed = ParsedDocument(text);
    const Document& document = *parsed;
    int32_t code = DVL_OK;
    const TiXmlElement* stream = ResolutionEntries(document, "stream_resolution", code);
    if (stream == nullptr) return code;
    const size_t entries = FieldReader::CountChildren(stream, "support_resolution");
    // A sensor that lists no resolution is an error, not a count of 0.
    if (entries == 0) return DVL_ERR_MISSING;
    *count = static_cast<uint32_t>(entries);
    return DVL_OK;
}

int32_t DVL_GetSupportResolution(const char* text, int32_t index, char* resolution, uint32_t bufferSize) {
    if (resolution == nullptr) return DVL_ERR_ARGUMENT;
    const std::shared_ptr<const Document> parsed = ParsedDocument(text);
    const Document& document = *parsed;
    int32_t code = DVL_OK;
    const TiXmlElement* stream = ResolutionEntries(document, "stream_resolution", code);
    if (stream == nullptr) return code;
    const TiXmlElement* entry = document.Item(stream, "support_resolution", index < 0 ? 0 : index);
    if (entry == nullptr) return DVL_ERR_MISSING;
    const char* value = ElementText(entry);
    if (value == nullptr) return DVL_OK;  // an empty entry leaves the buffer
    return CopyEntry(value, resolution, bufferSize);
}

int32_t DVL_GetMaxResolution(const char* text, char* resolution, uint32_t bufferSize) {
    if (resolution == nullptr) return DVL_ERR_ARGUMENT;
    const std::shared_ptr<const Document> parsed = ParsedDocument(text);
    const Document& document = *parsed;
    int32_t code = DVL_OK;
    const TiXmlElement* max = ResolutionEntries(document, "max_resolution", code);
    if (max == nullptr) return code;
    const char* value = ElementText(max->FirstChildElement("support_resolution"));
    if (value == nullptr) return DVL_ERR_MISSING;
    return CopyEntry(value, resolution, bufferSize);
}
