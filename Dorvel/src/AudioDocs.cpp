// AudioChannel (single documents and items of AudioChannelList).
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Converts AudioChannel XML to and from the caller's record, for a document of its own or for
// items of an AudioChannelList. One reader serves both parse calls and one item writer serves both
// make-ups, so a new field needs one line in each. The single document is the declaration followed
// by one item; the list puts the declaration and its root tag before a run of items. The same word
// tables are used in both directions, which keeps reading and writing in step.
void ReadAudioChannel(FieldReader& f, _DVL_AUDIO_CHANNEL& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Word("audioMode", r.audioMode, kAudioMode, Need::Required);
    f.Boolean("microphoneEnabled", r.microphoneEnabled, Need::Optional);
    f.Word("microphoneSource", r.microphoneSource, kMicrophoneSource, Need::Optional);
    f.Number("microphoneVolume", r.microphoneVolume, Need::Optional);
    f.Boolean("speakerEnabled", r.speakerEnabled, Need::Optional);
    f.Number("speakerVolume", r.speakerVolume, Need::Optional);
}

// The channel from its start tag at the margin to its end tag one blank in,
// the same alone and inside a list.
void WriteAudioChannelItem(DocumentWriter& w, const _DVL_AUDIO_CHANNEL& r) {
    w.Indent("").Open("AudioChannel").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Word("audioMode", r.audioMode, kAudioMode);
    w.OptBoolean("microphoneEnabled", r.microphoneEnabled);
    w.OptWord("microphoneSource", r.microphoneSource, kMicrophoneSource);
    w.OptNumber("microphoneVolume", r.microphoneVolume);
    w.OptBoolean("speakerEnabled", r.speakerEnabled);
    w.OptNumber("speakerVolume", r.speakerVolume);
    // The end tag is written before the indent is cleared, which is what gives it the one blank;
    // with the calls swapped it would land at the margin. Clearing the indent afterwards puts the
    // list's own end tag at the margin.
    w.End("AudioChannel").Indent("");
}

void WriteAudioChannel(DocumentWriter& w, const _DVL_AUDIO_CHANNEL& r) {
    w.Declaration();
    WriteAudioChannelItem(w, r);
}

void WriteAudioChannelList(DocumentWriter& w, std::span<const _DVL_AUDIO_CHANNEL> channels) {
    w.Declaration().Open("AudioChannelList");
    // An empty span skips the loop, and the result is a list root with no items.
    for (const _DVL_AUDIO_CHANNEL& channel : channels) WriteAudioChannelItem(w, channel);
    w.End("AudioChannelList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// Names the same list and item elements as DVL_ParseAudioChannelList, which picks one of these
// items by index.
int32_t DVL_GetNumAudioChannelList(const char* text, uint32_t* count) {
    return CountList(text, "AudioChannelList", "AudioChannel", count);
}

int32_t DVL_ParseAudioChannelList(const char* text, int32_t index, _DVL_AUDIO_CHANNEL* channel) {
    return ParseListItem(text, "AudioChannelList", "AudioChannel", index, channel, ReadAudioChannel);
}

int32_t DVL_ParseAudioChannel(const char* text, _DVL_AUDIO_CHANNEL* channel) {
    return ParseText(text, "AudioChannel", channel, ReadAudioChannel);
}

int32_t DVL_MakeUpAudioChannel(_DVL_AUDIO_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAudioChannel, channel, buffer, capacity, length);
}

int32_t DVL_MakeUpAudioChanneList(const _DVL_AUDIO_CHANNEL* channels, uint32_t count, char* buffer, uint32_t capacity,
                                  uint32_t* length) {
    return MakeUpItems(channels, count, buffer, capacity, length, WriteAudioChannelList);
}
