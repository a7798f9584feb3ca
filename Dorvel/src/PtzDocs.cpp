// PTZChannel (alone and as PTZChannelList), the five PTZData move commands
// and PTZStatus.
#include <span>
#include <string_view>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The five optional fields are the ones WriteChannelItem puts out through its Opt calls, so a
// change on one side needs the same change on the other. ParseText and ParseListItem both hand
// this reader a zeroed record and copy it to the caller only when no field has failed.
void ReadChannel(FieldReader& f, _DVL_PTZ_CHANNEL& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Text("videoInputID", r.videoInputID, Need::Required);
    f.Number("panMaxSpeed", r.panMaxSpeed, Need::Optional);
    f.Number("tiltMaxSpeed", r.tiltMaxSpeed, Need::Optional);
    f.Number("autoPatrolSpeed", r.autoPatrolSpeed, Need::Optional);
    f.Text("controlProtocol", r.controlProtocol, Need::Optional);
    f.Text("defaultPresetID", r.defaultPresetID, Need::Optional);
}

// A missing Absolute block reads as all absent; an element without text
// keeps the caller's value.
void ReadStatus(FieldReader& f, _DVL_PTZ_STATUS& r) {
    // This record is the caller's own and is not zeroed first. The three reads run without testing
    // whether the block is present, so that a missing block still marks each field.
    FieldReader absolute = f.Group("Absolute");
    absolute.Number("elevation", r.elevation, Need::Optional);
    absolute.Number("azimuth", r.azimuth, Need::Optional);
    absolute.Number("absoluteZoom", r.absoluteZoom, Need::Optional);
}

// From the item's start tag at the margin to its closing tag one blank in.
void WriteChannelItem(DocumentWriter& w, const _DVL_PTZ_CHANNEL& r) {
    // No declaration is written here, because the function also runs once per item inside
    // PTZChannelList. The indent goes back to the margin first, since the item before left it at
    // one blank.
    w.Indent("").Open("PTZChannel").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Text("videoInputID", r.videoInputID);
    w.OptNumber("panMaxSpeed", r.panMaxSpeed);
    w.OptNumber("tiltMaxSpeed", r.tiltMaxSpeed);
    w.OptNumber("autoPatrolSpeed", r.autoPatrolSpeed);
    w.OptText("controlProtocol", r.controlProtocol);
    w.OptText("defaultPresetID", r.defaultPresetID);
    w.End("PTZChannel");
}

// Pan, tilt and zoom speeds carry a direction: they are signed 16-bit
// numbers (a pan of -20 turns the other way, it is not 65516). All ones
// still means absent.
void OptSpeed(DocumentWriter& w, std::string_view name, uint16_t value) {
    // The order of the casts matters: 65516 (0xFFEC) turns into -20 as int16_t and stays -20 when
    // widened, while widening first would keep 65516. A speed of -1 has the same bits as the
    // absent mark, so its element is left out.
    if (value != kAbsent16) w.Number(name, int32_t{static_cast<int16_t>(value)});
}

// The speeds stand directly under the root, with no block around them. A move with only pan set
// carries only the pan element.
void WriteContinuous(DocumentWriter& w, const _DVL_PTZ_CONTINUOUS& r) {
    w.Declaration().Open("PTZData").Indent(" ");
    OptSpeed(w, "pan", r.pan);
    OptSpeed(w, "tilt", r.tilt);
    OptSpeed(w, "zoom", r.zoom);
    w.End("PTZData");
}

void WriteMomentary(DocumentWriter& w, const _DVL_PTZ_DATA& r) {
    w.Declaration().Open("PTZData").Indent(" ");
    OptSpeed(w, "pan", r.pan);
    OptSpeed(w, "tilt", r.tilt);
    OptSpeed(w, "zoom", r.zoom);
    w.Start("Momentary").Indent("  ");
    // Unlike the speeds, the duration goes through plain Number, so no value of it is taken as
    // absent here.
    w.Number("duration", r.duration);
    w.Indent(" ").End("Momentary");
    w.Indent("").End("PTZData");
}

// Relative and Digital moves: the block's elements stand at its own indent.
// A relative zoom is a signed step like the speeds above; a digital zoom
// level is not.
enum class Zoom { Signed, Level };

// Relative and digital moves differ only in the block's name, the zoom element's name and the way
// the zoom number is read, and those are the parameters.
void WritePosition(DocumentWriter& w, const _DVL_PTZ_POSITION& r, std::string_view block, std::string_view zoom,
                   Zoom kind) {
    w.Declaration().Open("PTZData").Indent(" ");
    w.Start(block);
    w.OptNumber("positionX", r.positionX);
    w.OptNumber("positionY", r.positionY);
    // For example, a zoomLevel of 65526 goes out as -10 in a relative move, and a digital level of
    // 40000 stays 40000 where the signed path would turn it into -25536.
    if (kind == Zoom::Signed) {
        OptSpeed(w, zoom, r.zoomLevel);
    } else {
        w.OptNumber(zoom, r.zoomLevel);
    }
    w.End(block);
    w.Indent("").End("PTZData");
}

// MakeUpToBuffer accepts only a function of writer and record, so this wrapper and WriteDigital
// fix the remaining arguments of WritePosition.
void WriteRelative(DocumentWriter& w, const _DVL_PTZ_POSITION& r) {
    WritePosition(w, r, "Relative", "relativeZoom", Zoom::Signed);
}

void WriteDigital(DocumentWriter& w, const _DVL_PTZ_POSITION& r) {
    WritePosition(w, r, "Digital", "digitalZommLevel", Zoom::Level);
}

// The block uses the same three element names that ReadStatus takes from PTZStatus, but under the
// PTZData root.
void WriteAbsolute(DocumentWriter& w, const _DVL_PTZ_ABSOLUTE& r) {
    w.Declaration().Open("PTZData").Indent(" ");
    w.Start("Absolute");
    w.OptNumber("elevation", r.elevation);
    w.OptNumber("azimuth", r.azimuth);
    w.OptNumber("absoluteZoom", r.absoluteZoom);
    w.End("Absolute");
    w.Indent("").End("PTZData");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumPTZChannelList(const char* text, uint32_t* count) {
    return CountList(text, "PTZChannelList", "PTZChannel", count);
}

// Indexes count from 0, so a list of three channels is read with 0, 1 and 2. An index that finds
// no item gives DVL_ERR_MISSING and leaves the caller's record unchanged.
int32_t DVL_ParsePTZChannelList(const char* text, int32_t index, _DVL_PTZ_CHANNEL* channel) {
    return ParseListItem(text, "PTZChannelList", "PTZChannel", index, channel, ReadChannel);
}

int32_t DVL_MakeUpPTZChannelList(const _DVL_PTZ_CHANNEL* channels, uint32_t count, char* buffer, uint32_t capacity,
                                 uint32_t* length) {
    return MakeUpItems(channels, count, buffer, capacity, length,
                       ListWriter<_DVL_PTZ_CHANNEL, WriteChannelItem>("PTZChannelList"));
}

int32_t DVL_ParsePTZChannel(const char* text, _DVL_PTZ_CHANNEL* channel) {
    return ParseText(text, "PTZChannel", channel, ReadChannel);
}

int32_t DVL_MakeUpPTZChannel(_DVL_PTZ_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_PTZ_CHANNEL, WriteChannelItem>, channel, buffer, capacity, length);
}

int32_t DVL_MakeUpContinuousPTZData(_DVL_PTZ_CONTINUOUS move, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteContinuous, move, buffer, capacity, length);
}

int32_t DVL_MakeUpMomentaryPTZData(_DVL_PTZ_DATA move, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteMomentary, move, buffer, capacity, length);
}

int32_t DVL_MakeUpRelativePTZData(_DVL_PTZ_POSITION move, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteRelative, move, buffer, capacity, length);
}

int32_t DVL_MakeUpAbsolutePTZData(_DVL_PTZ_ABSOLUTE move, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAbsolute, move, buffer, capacity, length);
}

int32_t DVL_MakeUpDigitalPTZData(_DVL_PTZ_POSITION move, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteDigital, move, buffer, capacity, length);
}

int32_t DVL_ParsePTZStatus(const char* text, _DVL_PTZ_STATUS* status) {
    // ParseInPlace sees only the lambda and cannot test the record behind it, so null has to be
    // refused here. Because fields are written as they are read, a call that fails part way can
    // leave some of them already changed.
    if (status == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "PTZStatus", [status](FieldReader& f) { ReadStatus(f, *status); });
}
