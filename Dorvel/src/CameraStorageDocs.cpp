// The camera's SD card documents: StorageVolume and StorageControl (their
// readers write the caller's record field by field), and the fsCheck
// command. Every element of the two readers is required.
#include <string>
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// A 32-bit switch: "false" 0, "true" 1; another text or none leaves it.
void Switch(FieldReader& f, const char* name, int32_t& field) {
    const FieldReader element = f.Group(name, Need::Required);
    // Active() is tested before the element is used, and the null test below must stay ahead of
    // the string_view, which cannot be built from a null pointer.
    const char* text = element.Active() ? ElementText(element.Element()) : nullptr;
    if (text == nullptr) return;
    const std::string_view word(text);
    // The comparison is exact. With field at 7 and the text "TRUE", neither line matches and field
    // is still 7 afterwards.
    if (word == "false") field = 0;
    if (word == "true") field = 1;
}

void ReadStorageVolume(FieldReader& f, _DVL_CUSTOM_STORAGE_VOLUME& r) {
    // The word in the document selects the number stored, so "storageFull" gives 2.
    f.Choose("status", r.status,
             {{"SD_OK", 0}, {"detached", 1}, {"storageFull", 2}, {"writeProtected", 3}, {"unMounted", 4}},
             Need::Required);
    f.Real("capacity", r.capacity, Need::Required);
    f.Real("freeSize", r.freeSize, Need::Required);
    f.Real("usedSize", r.usedSize, Need::Required);
    f.Real("usePercentage", r.usePercentage, Need::Required);
}

// The three switches are int32_t fields, so they are read through Switch rather than f.Boolean,
// and WriteStorageControl passes them through SwitchIndex on the way out. Values are stored as
// they are met: cyclicEnable may already be changed in the caller's record when saveTime is read.
void ReadStorageControl(FieldReader& f, _DVL_STORAGE_CONTROL& r) {
    Switch(f, "cyclicEnable", r.cyclicEnable);
    f.Number("saveTime", r.saveTime, Need::Required);
    f.Text("savePrefix", r.savePrefix, Need::Required);
    Switch(f, "record", r.record);
    Switch(f, "audioEnable", r.audioEnable);
}

void WriteStorageControl(DocumentWriter& w, const _DVL_STORAGE_CONTROL& r) {
    w.Declaration().Open("StorageControl").Indent(" ");
    w.Boolean("cyclicEnable", SwitchIndex(r.cyclicEnable));
    w.Number("saveTime", r.saveTime);
    w.Text("savePrefix", r.savePrefix);
    w.Boolean("record", SwitchIndex(r.record));
    w.Boolean("audioEnable", SwitchIndex(r.audioEnable));
    // Clearing the indent first puts the end tag at the margin, under the start tag.
    w.Indent("").End("StorageControl");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseCustomStorageVolume(const char* text, _DVL_CUSTOM_STORAGE_VOLUME* volume) {
    // The test has to be made here, because the lambda dereferences volume and ParseInPlace is
    // given only the lambda, not the pointer.
    if (volume == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "StorageVolume", [volume](FieldReader& f) { ReadStorageVolume(f, *volume); });
}

int32_t DVL_ParseCustomStorageControl(const char* text, _DVL_STORAGE_CONTROL* control) {
    if (control == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "StorageControl", [control](FieldReader& f) { ReadStorageControl(f, *control); });
}

int32_t DVL_MakeUpCustomStorageControl(_DVL_STORAGE_CONTROL control, char* buffer, uint32_t capacity,
                                       uint32_t* length) {
    return MakeUpToBuffer(WriteStorageControl, control, buffer, capacity, length);
}

int32_t DVL_MakeUpCustomMiscCommand(const char* command, int32_t parameterCount, const char* const* parameters,
                                    char* buffer, uint32_t capacity, uint32_t* length) {
    // A negative count is a caller's fault, not "no parameters".
    if (command == nullptr || parameterCount < 0) return DVL_ERR_ARGUMENT;
    // A null array is accepted only together with a count of zero.
    if (parameterCount > 0 && parameters == nullptr) return DVL_ERR_ARGUMENT;
    // All parameters are checked before MakeUpWith is called, so a null entry is refused before
    // any of the document is written.
    for (int32_t i = 0; i < parameterCount; ++i) {
        if (parameters[i] == nullptr) return DVL_ERR_ARGUMENT;
    }
    return MakeUpWith(buffer, capacity, length, [&](DocumentWriter& w) {
        w.Declaration().Open("fsCheck").Indent(" ");
        w.Element("cmd", command);
        // Numbered from 1: parameter1, parameter2, ...
        for (int32_t i = 0; i < parameterCount; ++i) w.Element("parameter" + std::to_string(i + 1), parameters[i]);
        w.Indent("").End("fsCheck");
    });
}
