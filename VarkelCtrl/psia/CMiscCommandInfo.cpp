/*
 * Reads and writes small camera settings through a table that pairs each resource path with
 * Dorvel's reader and writer, so a getter or setter mostly picks its entry and adapts the value.
 * The talk mode uses its table entry through the cached document talkMode_ instead. A talk start
 * takes that kept mode and the camera's host, swaps the session under talkLock_, and does the slow
 * work after letting the lock go. A stop follows the same pattern, which lets it reach a start
 * that is still waiting.
 */
#include "CMiscCommandInfo.h"

#include "RecordConverters.h"

#include <string>

using namespace varkel::psia;

namespace {

// One misc command: its resource and Dorvel's reader and writer of its value.
template <typename Value>
struct MiscCommand {
    const char* path;
    int32_t (*parse)(const char* text, Value* value);
    // Takes the value by copy, matching Dorvel's writers, so their addresses can go straight into
    // the table.
    int32_t (*makeUp)(Value value, char* buffer, uint32_t capacity, uint32_t* length);
};

// Dorvel passes the auto clip's two numbers as separate arguments; joined here, they fit the
// table's single Value and its shared reader and writer.
struct AutoClip {
    int32_t enabled;
    int32_t nightClipValue;
};

int32_t ParseAutoClip(const char* text, AutoClip* clip)
{
    return DVL_ParseCustomMiscCmdAutoClip(text, &clip->enabled, &clip->nightClipValue);
}

int32_t MakeUpAutoClip(AutoClip clip, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpCustomMiscCmdAutoClip(clip.enabled, clip.nightClipValue, buffer, capacity, length);
}

// The table. Index values are 16-bit in the documents; switches 32-bit.
constexpr MiscCommand<uint16_t> kAspectRatio{"/PSIA/Custom/MiscCommand/aspectRatioControl",
                                             DVL_ParseCustomMiscCmdAspectRatio, DVL_MakeUpCustomMiscCmdAspectRatio};
constexpr MiscCommand<uint16_t> kLinkSpeed{"/PSIA/Custom/MiscCommand/linkSpeedControl",
                                           DVL_ParseCustomMiscCmdLinkSpeed, DVL_MakeUpCustomMiscCmdLinkSpeed};
constexpr MiscCommand<int32_t> kSuppressColorNightMode{"/PSIA/Custom/MiscCommand/suppressColorNightMode",
                                                       DVL_ParseCustomMiscCmdSuppressNightMode,
                                                       DVL_MakeUpCustomMiscCmdSuppressNightMode};
constexpr MiscCommand<AutoClip> kAutoClip{"/PSIA/Custom/MiscCommand/autoClip", ParseAutoClip, MakeUpAutoClip};
constexpr MiscCommand<int32_t> kDeimpulse{"/PSIA/Custom/MiscCommand/deimpulse", DVL_ParseCustomMiscCmdDeimpulse,
                                          DVL_MakeUpCustomMiscCmdDeimpulse};
constexpr MiscCommand<uint16_t> kDenoise{"/PSIA/Custom/MiscCommand/denoise", DVL_ParseCustomMiscCmdDenoise,
                                         DVL_MakeUpCustomMiscCmdDenoise};
constexpr MiscCommand<int32_t> kJpgQuality{"/PSIA/Custom/MiscCommand/captureJpgQuality",
                                           DVL_ParseCustomMiscCmdJpgQuality, DVL_MakeUpCustomMiscCmdJpgQuality};
// Not used with ReadCommand or WriteCommand: the talk mode is kept, so its path and functions
// reach talkMode_ through the two adapters further down.
constexpr MiscCommand<_DVL_AUDIO_TALK_MODE> kTalkMode{"/PSIA/Custom/MiscCommand/audioTalkMode",
                                                      DVL_ParseCustomMiscCmdAudioTalkMode,
                                                      DVL_MakeUpCustomMiscCmdAudioTalkMode};

// Start value of the de-noise type in both directions, distinct from index 0, which is a real
// setting.
constexpr uint16_t kAbsent16 = 0xFFFF;

// The one reader: GET, then Dorvel's reader into value, which holds what an
// element without a usable word leaves.
template <typename Value>
bool ReadCommand(CHttpClient& client, const MiscCommand<Value>& command, Value& value)
{
    return ReadLibraryRecord(client, command.path, value, command.parse);
}

// The one writer: make-up and PUT; the status from the ResponseStatus.
template <typename Value>
bool WriteCommand(CHttpClient& client, const MiscCommand<Value>& command, const Value& value, int32_t* status)
{
    // PutDocument supplies the buffer and this lambda adds only the value, so a new command needs
    // a table entry and no sending code of its own.
    return PutDocument(client, command.path, status, [&](char* buffer, uint32_t capacity, uint32_t* length) {
        return command.makeUp(value, buffer, capacity, length);
    });
}

// Indexes widen without sign; a switch reads 1 only for the camera's "true".
bool ReadIndex(CHttpClient& client, const MiscCommand<uint16_t>& command, int32_t* out)
{
    // Being unsigned, 65535 from the camera reaches the caller as 65535 and not as -1. On failure
    // out is left as it was.
    uint16_t value = 0;
    if (!ReadCommand(client, command, value))
        return false;
    if (out != nullptr)
        *out = value;
    return true;
}

bool ReadSwitch(CHttpClient& client, const MiscCommand<int32_t>& command, uint8_t* out)
{
    int32_t value = 0;
    if (!ReadCommand(client, command, value))
        return false;
    // Maps to exactly 0 or 1: a 2 or a -1 from the reader comes out as 0.
    if (out != nullptr)
        *out = value == 1 ? 1 : 0;
    return true;
}

int32_t ParseTalkMode(const char* text, _DVL_AUDIO_TALK_MODE* mode) { return kTalkMode.parse(text, mode); }

// The table's writer takes the mode by value; this form takes it by reference for CachedDocument's
// write.
int32_t MakeUpTalkMode(const _DVL_AUDIO_TALK_MODE& mode, char* buffer, uint32_t capacity, uint32_t* length)
{
    return kTalkMode.makeUp(mode, buffer, capacity, length);
}

} // namespace

// A null method is accepted: the request is still made and the result tells whether the value
// could be read.
bool CMiscCommandInfo::GetCustomAspectRatio(int32_t* method) { return ReadIndex(*client_, kAspectRatio, method); }

bool CMiscCommandInfo::SetCustomAspectRatio(int32_t method, int32_t* status)
{
    // Only the low 16 bits travel: 65537 is sent as 1, and -1 as 65535. Callers must keep to the
    // 16-bit range.
    return WriteCommand(*client_, kAspectRatio, static_cast<uint16_t>(method), status);
}

bool CMiscCommandInfo::GetCustomLinkSpeed(int32_t* speedDuplex) { return ReadIndex(*client_, kLinkSpeed, speedDuplex); }

bool CMiscCommandInfo::SetCustomLinkSpeed(int32_t speedDuplex, int32_t* status)
{
    return WriteCommand(*client_, kLinkSpeed, static_cast<uint16_t>(speedDuplex), status);
}

bool CMiscCommandInfo::GetCustomSuppressColorNightMode(uint8_t* enabled)
{
    return ReadSwitch(*client_, kSuppressColorNightMode, enabled);
}

bool CMiscCommandInfo::SetCustomSuppressColorNightMode(uint8_t enabled, int32_t* status)
{
    // Passed on unchanged: unlike the read, the write does not reduce other values to 0 or 1.
    return WriteCommand(*client_, kSuppressColorNightMode, static_cast<int32_t>(enabled), status);
}

bool CMiscCommandInfo::GetCustomAutoClip(ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* out)
{
    AutoClip clip{};
    if (!ReadCommand(*client_, kAutoClip, clip))
        return false;
    if (out != nullptr) {
        // The switch is reduced to 0 or 1 as in ReadSwitch; the clip value goes through unchanged.
        out->enabled = clip.enabled == 1 ? 1 : 0;
        out->nightClipValue = clip.nightClipValue;
    }
    return true;
}

bool CMiscCommandInfo::SetCustomAutoClip(const ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* record, int32_t* status)
{
    // One document carries both values, so a caller changing one of them must fill in the other,
    // for example from a read just before.
    return WriteCommand(*client_, kAutoClip, AutoClip{record->enabled, record->nightClipValue}, status);
}

bool CMiscCommandInfo::GetCustomDeimpulse(uint8_t* enabled) { return ReadSwitch(*client_, kDeimpulse, enabled); }

bool CMiscCommandInfo::SetCustomDeimpulse(uint8_t enabled, int32_t* status)
{
    return WriteCommand(*client_, kDeimpulse, static_cast<int32_t>(enabled), status);
}

bool CMiscCommandInfo::GetCustomDenoise(ST_VARKEL_CUSTOM_DENOISE_INFO* out)
{
    // Dorvel leaves the value for a type without text or with an unknown
    // word: starting at "absent" keeps such a type out of a later write
    // instead of switching the filter off.
    uint16_t type = kAbsent16;
    if (!ReadCommand(*client_, kDenoise, type))
        return false;
    if (out != nullptr)
        CustomDenoiseFromDVL(out, type);
    return true;
}

bool CMiscCommandInfo::SetCustomDenoise(const ST_VARKEL_CUSTOM_DENOISE_INFO* record, int32_t* status)
{
    // Starts at "absent" as the read does, so a conversion that sets nothing does not turn into
    // index 0.
    uint16_t type = kAbsent16;
    CustomDenoiseToDVL(record, &type);
    return WriteCommand(*client_, kDenoise, type, status);
}

bool CMiscCommandInfo::GetCustomJPGQuality(int32_t* quality)
{
    int32_t value = 0;
    if (!ReadCommand(*client_, kJpgQuality, value))
        return false;
    if (quality != nullptr)
        *quality = value;
    return true;
}

bool CMiscCommandInfo::SetCustomJPGQuality(int32_t quality, int32_t* status)
{
    // No range is applied here; the number goes to Dorvel's writer as given.
    return WriteCommand(*client_, kJpgQuality, quality, status);
}

bool CMiscCommandInfo::GetTalkInfo(ST_VARKEL_TALK_INFO* out)
{
    // Besides filling out, a successful read renews the kept mode; KeptTalkMode passes null to get
    // that effect alone.
    return talkMode_.Read(*client_, kTalkMode.path, out, ParseTalkMode, TalkInfoFromDVL);
}

bool CMiscCommandInfo::SetTalkInfo(const ST_VARKEL_TALK_INFO* record, int32_t* status)
{
    // The reader and its converter are handed over too, because a write with no kept mode reads
    // the camera first.
    return talkMode_.Write(*client_, kTalkMode.path, *record, status, ParseTalkMode, TalkInfoToDVL, MakeUpTalkMode,
                           TalkInfoFromDVL);
}

// Runs before the members are destroyed, while talk_ and talkLock_ can still be used to close the
// session.
CMiscCommandInfo::~CMiscCommandInfo()
{
    StopTalking();
}

const ST_VARKEL_TALK_INFO* CMiscCommandInfo::KeptTalkMode()
{
    if (talkMode_.Cached() == nullptr)
        GetTalkInfo(nullptr);
    // Asked again because the read may have failed. The pointer leads into talkMode_, so it should
    // not be held across another read or write of the mode.
    return talkMode_.Cached();
}

bool CMiscCommandInfo::GetTalkTarget(uint16_t* method, uint16_t* port)
{
    // Both out pointers must be valid here, unlike in the getters above. With method 1 and portNo
    // 8000 the port is 8000; with another method it is 5060.
    const ST_VARKEL_TALK_INFO* mode = KeptTalkMode();
    if (mode == nullptr)
        return false;
    *method = mode->method;
    *port = static_cast<uint16_t>(CAudioTalk::TalkPort(mode->method, mode->portNo));
    return true;
}

VARKEL_RESULT CMiscCommandInfo::StartTalking(void* camera, const char* fileName)
{
    const ST_VARKEL_TALK_INFO* kept = KeptTalkMode();
    if (kept == nullptr)
        return VARKEL_FAIL;
    // Copied so that the values stay fixed through the long start, even if the talk mode is read
    // or written again meanwhile.
    const ST_VARKEL_TALK_INFO mode = *kept;
    std::string host;
    client_->GetConnectParameter(&host, nullptr, nullptr, nullptr);

    std::shared_ptr<CAudioTalk> old;
    std::shared_ptr<CAudioTalk> session;
    uintptr_t user = 0;
    VARKEL_TALK_NOTIFY_CALLBACK callback = nullptr;
    {
        std::lock_guard<std::mutex> guard(talkLock_);
        // Taking the old session and storing the new one under one lock leaves no gap: a stop or a
        // second start coming next finds this session in talk_ and closes it.
        old = std::move(talk_);
        session = std::make_shared<CAudioTalk>(microphone_);
        talk_ = session;
        // Value and callback are copied together, so a change at the same time cannot pair an old
        // value with a new callback.
        user = talkNotifyUser_;
        callback = talkNotifyCallback_;
    }
    // The old talk ends before the new one starts; neither holds the lock,
    // since a SIP start waits seconds for the camera and a talk callback
    // may stop the talk or set the notification meanwhile. A stop in that
    // time closes the new session, and its start then fails at once.
    if (old)
        old->Close();
    // Gives up this call's share. The session is freed here unless another start still in progress
    // holds it.
    old.reset();
    // The local shared_ptr keeps the session alive for the whole call, even when a stop has
    // already taken it out of talk_.
    const int32_t started = session->StartTalking(camera, host, mode.method,
                                                  CAudioTalk::TalkPort(mode.method, mode.portNo), mode.audioFormat,
                                                  user, callback, fileName);
    return started == 0 ? VARKEL_SUCCESS : VARKEL_FAIL;
}

bool CMiscCommandInfo::StopTalking()
{
    std::shared_ptr<CAudioTalk> old;
    {
        std::lock_guard<std::mutex> guard(talkLock_);
        // The move leaves talk_ null, so a second stop finds nothing to close and returns true as
        // well.
        old = std::move(talk_);
    }
    // Closed after the lock is released: a talk callback may call SetTalkNotify or StopTalking,
    // and waiting for it while holding this non-recursive mutex could block both threads for good.
    if (old)
        old->Close();   // also ends a start that waits for the camera or has not begun
    return true;
}

void CMiscCommandInfo::SetTalkNotify(uintptr_t user, VARKEL_TALK_NOTIFY_CALLBACK callback)
{
    // Locked so that a start sees both values from the same call.
    std::lock_guard<std::mutex> guard(talkLock_);
    talkNotifyUser_ = user;
    talkNotifyCallback_ = callback;
}

void CMiscCommandInfo::SetMicrophone(CAudioCapture::Microphone microphone)
{
    // Sessions get the microphone when they are made, so this takes effect with the next start.
    std::lock_guard<std::mutex> guard(talkLock_);
    microphone_ = std::move(microphone);
}
