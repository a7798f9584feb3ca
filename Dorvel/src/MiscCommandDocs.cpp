// The camera's small documents: the misc commands (aspectRatioControl,
// linkSpeedControl, suppressColorNightMode, autoClip, deimpulse, denoise,
// captureJpgQuality, audioTalkMode), TriggerDownloadCapturedFiles,
// modelType, autoExposureArea and customizedIsp.
//
// The readers write each output as soon as its element is read and never
// clear the others: an element without text, or with a word they do not
// know, leaves its output as the caller had it.
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The text of a required element, or null when it has none (or the reading
// has ended).
const char* RequiredText(FieldReader& f, const char* name) {
    // Goes through Group rather than a text reader because the callers want the raw word and must
    // be able to tell "no text" from a value.
    const FieldReader element = f.Group(name, Need::Required);
    return element.Active() ? ElementText(element.Element()) : nullptr;
}

// A switch read by "true" alone: "true" 1, any other text 0.
void TrueSwitch(FieldReader& f, const char* name, int32_t& out) {
    // The comparison is exact, so "True" or "1" gives 0. With no text nothing is assigned and the
    // caller's value stays.
    if (const char* text = RequiredText(f, name)) out = std::string_view(text) == "true" ? 1 : 0;
}

// A document of one root and its element lines, each one blank in.
template <class Lines>
int32_t MakeUpCommand(const char* root, char* buffer, uint32_t capacity, uint32_t* length, Lines lines) {
    // The lambda borrows root and lines by reference, which holds because the document is finished
    // before MakeUpWith returns.
    return MakeUpWith(buffer, capacity, length, [&](DocumentWriter& w) {
        // The indent is set only after the root is opened, so the root tag stands at the margin
        // and the lines after it one blank in. It has to go back to nothing before End, or the
        // closing tag would be indented too.
        w.Declaration().Open(root).Indent(" ");
        lines(w);
        w.Indent("").End(root);
    });
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseCustomMiscCmdAspectRatio(const char* text, uint16_t* method) {
    // The output pointer is tested before the text is looked at, because the lambda writes
    // straight through it. There is no temporary record that could be dropped on failure.
    if (method == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "aspectRatioControl", [method](FieldReader& f) {
        f.Word("method", *method, kAspectRatioMethod, Need::Required);
    });
}

int32_t DVL_MakeUpCustomMiscCmdAspectRatio(uint16_t method, char* buffer, uint32_t capacity, uint32_t* length) {
    // The number is a place in the same kAspectRatioMethod table the reader uses, so a value that
    // was read can be written back unchanged. Reordering that table would change the meaning of
    // numbers callers already hold.
    return MakeUpCommand("aspectRatioControl", buffer, capacity, length,
                         [method](DocumentWriter& w) { w.Word("method", method, kAspectRatioMethod); });
}

int32_t DVL_ParseCustomMiscCmdLinkSpeed(const char* text, uint16_t* speedDuplex) {
    if (speedDuplex == nullptr) return DVL_ERR_ARGUMENT;
    // The lambda copies the pointer, not the number, so the index found in kSpeedDuplex lands
    // directly in the caller's variable.
    return ParseInPlace(text, "linkSpeedControl", [speedDuplex](FieldReader& f) {
        f.Word("speedDuplex", *speedDuplex, kSpeedDuplex, Need::Required);
    });
}

// Shares kSpeedDuplex with the reader. A word added to the table becomes known to both directions
// at once.
int32_t DVL_MakeUpCustomMiscCmdLinkSpeed(uint16_t speedDuplex, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpCommand("linkSpeedControl", buffer, capacity, length,
                         [speedDuplex](DocumentWriter& w) { w.Word("speedDuplex", speedDuplex, kSpeedDuplex); });
}

int32_t DVL_ParseCustomMiscCmdSuppressNightMode(const char* text, int32_t* enabled) {
    if (enabled == nullptr) return DVL_ERR_ARGUMENT;
    // Yields 1 or 0 when the element has text, and otherwise leaves *enabled alone. A caller that
    // needs a known value should set one before the call and look at the return code.
    return ParseInPlace(text, "suppressColorNightMode",
                        [enabled](FieldReader& f) { TrueSwitch(f, "enabled", *enabled); });
}

int32_t DVL_MakeUpCustomMiscCmdSuppressNightMode(int32_t enabled, char* buffer, uint32_t capacity, uint32_t* length) {
    // The public switch is 32 bits wide, so it goes through SwitchIndex first to become the index
    // that Boolean writes as a word.
    return MakeUpCommand("suppressColorNightMode", buffer, capacity, length,
                         [enabled](DocumentWriter& w) { w.Boolean("enabled", SwitchIndex(enabled)); });
}

int32_t DVL_ParseCustomMiscCmdAutoClip(const char* text, int32_t* enabled, int32_t* nightClipValue) {
    // Both pointers are checked together before anything is read, so a null second pointer cannot
    // leave the first output already changed.
    if (enabled == nullptr || nightClipValue == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "autoClip", [enabled, nightClipValue](FieldReader& f) {
        // The switch is stored before the number is read. If nightClipValue is then missing,
        // *enabled already holds the new value although the call fails, so the two outputs belong
        // together only when the call succeeds.
        TrueSwitch(f, "enabled", *enabled);
        f.Number("nightClipValue", *nightClipValue, Need::Required);
    });
}

int32_t DVL_MakeUpCustomMiscCmdAutoClip(int32_t enabled, int32_t nightClipValue, char* buffer, uint32_t capacity,
                                        uint32_t* length) {
    // Writes the two elements in the order the reader asks for them. Both go out on each call,
    // since the reader requires both.
    return MakeUpCommand("autoClip", buffer, capacity, length, [enabled, nightClipValue](DocumentWriter& w) {
        w.Boolean("enabled", SwitchIndex(enabled));
        w.Number("nightClipValue", nightClipValue);
    });
}

int32_t DVL_ParseCustomMiscCmdDeimpulse(const char* text, int32_t* enabled) {
    if (enabled == nullptr) return DVL_ERR_ARGUMENT;
    // Same rule as the night mode switch: "true" gives 1, another text 0, and no text leaves the
    // caller's value.
    return ParseInPlace(text, "deimpulse", [enabled](FieldReader& f) { TrueSwitch(f, "enabled", *enabled); });
}

int32_t DVL_MakeUpCustomMiscCmdDeimpulse(int32_t enabled, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpCommand("deimpulse", buffer, capacity, length,
                         [enabled](DocumentWriter& w) { w.Boolean("enabled", SwitchIndex(enabled)); });
}

int32_t DVL_ParseCustomMiscCmdDenoise(const char* text, uint16_t* type) {
    if (type == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "denoise", [type](FieldReader& f) {
        // RequiredText will not do here, because it returns null both for a missing element and
        // for an empty one, and this reader treats the two differently.
        const FieldReader element = f.Group("type", Need::Required);
        // Without the element, or once reading has ended, *type is left as it was.
        if (!element.Active()) return;
        // Unlike the other words here, an empty type reads as absent.
        const char* word = ElementText(element.Element());
        // Three outcomes: an empty type element stores kAbsent16, a word found in kDenoiseType
        // stores its index, and an unknown word falls through both branches and keeps the caller's
        // value.
        if (word == nullptr) {
            *type = kAbsent16;
        } else if (const auto index = kDenoiseType.Find(word)) {
            *type = *index;
        }
    });
}

// Takes the index that the reader stores, looked up in the same kDenoiseType table.
int32_t DVL_MakeUpCustomMiscCmdDenoise(uint16_t type, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpCommand("denoise", buffer, capacity, length,
                         [type](DocumentWriter& w) { w.Word("type", type, kDenoiseType); });
}

int32_t DVL_ParseCustomMiscCmdJpgQuality(const char* text, int32_t* value) {
    if (value == nullptr) return DVL_ERR_ARGUMENT;
    // The number goes directly into the caller's variable, with no range applied at this level.
    return ParseInPlace(text, "captureJpgQuality",
                        [value](FieldReader& f) { f.Number("value", *value, Need::Required); });
}

int32_t DVL_MakeUpCustomMiscCmdJpgQuality(int32_t value, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpCommand("captureJpgQuality", buffer, capacity, length,
                         [value](DocumentWriter& w) { w.Number("value", value); });
}

int32_t DVL_ParseCustomMiscCmdAudioTalkMode(const char* text, _DVL_AUDIO_TALK_MODE* mode) {
    if (mode == nullptr) return DVL_ERR_ARGUMENT;
    // Only method must be there. The two optional fields are read as absent when the document
    // lacks them, so values the caller had in them do not survive, unlike fields read with
    // Need::Keep.
    return ParseInPlace(text, "audioTalkMode", [mode](FieldReader& f) {
        f.Word("method", mode->method, kAudioTalkMethod, Need::Required);
        f.Number("portNo", mode->portNo, Need::Optional);
        f.Word("audioFormat", mode->audioFormat, kAudioFormat, Need::Optional);
    });
}

int32_t DVL_MakeUpCustomMiscCmdAudioTalkMode(_DVL_AUDIO_TALK_MODE mode, char* buffer, uint32_t capacity,
                                             uint32_t* length) {
    // The mode is a by-value parameter, so the captured reference stays good until the document is
    // made. portNo and audioFormat use the Opt writers to match the reader: a mode read without
    // them is written without them.
    return MakeUpCommand("audioTalkMode", buffer, capacity, length, [&mode](DocumentWriter& w) {
        w.Word("method", mode.method, kAudioTalkMethod);
        w.OptNumber("portNo", mode.portNo);
        w.OptWord("audioFormat", mode.audioFormat, kAudioFormat);
    });
}

int32_t DVL_ParseCustomTriggerDownloadCapturedFiles(const char* text, int32_t* fileCountDownloaded,
                                                    int32_t* fileCountInSdStorage) {
    if (fileCountDownloaded == nullptr || fileCountInSdStorage == nullptr) return DVL_ERR_ARGUMENT;
    // The capture copies the two pointers, so both counts are stored in the caller's variables,
    // the first before the second is read.
    return ParseInPlace(text, "TriggerDownloadCapturedFiles", [=](FieldReader& f) {
        f.Number("fileCountDownloaded", *fileCountDownloaded, Need::Required);
        f.Number("fileCountInSdStorage", *fileCountInSdStorage, Need::Required);
    });
}

int32_t DVL_ParseCustomProductType(const char* text, _DVL_PRODUCT_TYPE* type) {
    if (type == nullptr) return DVL_ERR_ARGUMENT;
    // Only the type text is required. A missing width or height keeps what the record held, so
    // clear the record first if old sizes must not show through.
    return ParseInPlace(text, "modelType", [type](FieldReader& f) {
        f.Text("type", type->type, Need::Required);
        f.Number("resolutionWidth", type->resolutionWidth, Need::Keep);
        f.Number("resolutionHeight", type->resolutionHeight, Need::Keep);
    });
}

int32_t DVL_ParseCustomAutoExposureArea(const char* text, _DVL_AUTO_EXPOSURE_AREA* area) {
    if (area == nullptr) return DVL_ERR_ARGUMENT;
    // Each field is kept when its element is missing. A record of 10, 20, 30, 40 read from a
    // document holding only a width of 50 becomes 10, 20, 50, 40, so a partial document updates
    // the area instead of replacing it.
    return ParseInPlace(text, "autoExposureArea", [area](FieldReader& f) {
        f.Number("startX", area->startX, Need::Keep);
        f.Number("startY", area->startY, Need::Keep);
        f.Number("width", area->width, Need::Keep);
        f.Number("height", area->height, Need::Keep);
    });
}

int32_t DVL_MakeUpCustomAutoExposureArea(_DVL_AUTO_EXPOSURE_AREA area, char* buffer, uint32_t capacity,
                                         uint32_t* length) {
    // Unlike the reader, which accepts a partial area, this writes all four numbers, so fill in
    // the whole record before calling.
    return MakeUpCommand("autoExposureArea", buffer, capacity, length, [&area](DocumentWriter& w) {
        w.Number("startX", area.startX);
        w.Number("startY", area.startY);
        w.Number("width", area.width);
        w.Number("height", area.height);
    });
}

int32_t DVL_ParseCustomCustomizedIsp(const char* text, _DVL_CUSTOMIZED_ISP* isp) {
    if (isp == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "customizedIsp", [isp](FieldReader& f) {
        // enabled is stored first, and type is read with Need::Keep, so a document with only the
        // switch changes the switch and leaves the type.
        TrueSwitch(f, "enabled", isp->enabled);
        f.Word("type", isp->type, kCustomizedIspType, Need::Keep);
    });
}

int32_t DVL_MakeUpCustomCustomizedIsp(_DVL_CUSTOMIZED_ISP isp, char* buffer, uint32_t capacity, uint32_t* length) {
    // Both elements are written, whatever the switch says, so type should hold a valid index even
    // when enabled is 0.
    return MakeUpCommand("customizedIsp", buffer, capacity, length, [&isp](DocumentWriter& w) {
        w.Boolean("enabled", SwitchIndex(isp.enabled));
        w.Word("type", isp.type, kCustomizedIspType);
    });
}
