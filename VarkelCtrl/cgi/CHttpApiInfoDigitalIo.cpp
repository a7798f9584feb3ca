// Digital inputs and outputs.
#include "CHttpApiInfo.h"

#include "CgiExchange.h"
#include "CgiReplies.h"

#include <algorithm>
#include <cstddef>

using namespace varkel;
using cgi::Form;
using cgi::Omit;

namespace {

// A contact's active state: non-zero "NO" (normally open), 0 "NC".
constexpr cgi::WordEntry kClosedWord[] = {{0, "NC"}};
const cgi::WordTable kContactWords{kClosedWord, "NO"};

// Parameters and arguments are paired by position, so this order must stay that of the args array
// in SetDigitalInput.
const cgi::Param kInputParams[] = {
    {"id", Form::Number},
    {"InputEnable", Form::Word, &cgi::kFlagWords},
    {"InputActive", Form::Word, &kContactWords},
};
const cgi::Param kOutputParams[] = {
    {"id", Form::Number},
    {"OutputEnable", Form::Word, &cgi::kFlagWords},
    {"OutputActive", Form::Word, &kContactWords},
    {"Duration", Form::Number},
};
// The interval and the maximum go only with toggling on (see the member).
const cgi::Param kToggleParams[] = {
    {"id", Form::Number},
    {"togglingEnable", Form::Word, &cgi::kFlagWords},
    {"togglingInterval", Form::Number, nullptr, Omit::WhenMinusOne},
    {"secMaxDuration", Form::Number, nullptr, Omit::WhenMinusOne},
};
// Driving an output sends only the output and its contact word; enable and duration belong to
// SetDigitalOutput.
const cgi::Param kDriveParams[] = {
    {"id", Form::Number},
    {"OutputActive", Form::Word, &kContactWords},
};

constexpr cgi::Service kInputGet{"custom", "digitalInputs", "gets"};
const cgi::Service kInputSet{"custom", "digitalInputs", "sets", kInputParams};
constexpr cgi::Service kOutputGet{"custom", "digitalOutputs", "gets"};
const cgi::Service kOutputSet{"custom", "digitalOutputs", "sets", kOutputParams};
// Toggling and driving share the same page, service and verb. The parameters sent are all that
// tells the two requests apart.
const cgi::Service kToggle{"custom", "digitalOutputs", "exec", kToggleParams};
const cgi::Service kDrive{"custom", "digitalOutputs", "exec", kDriveParams};

constexpr int32_t kMinIntervalMs = 200;
constexpr int32_t kMaxIntervalMs = 5000;
// One day in seconds: 24 * 60 * 60 = 86400.
constexpr int32_t kMaxToggleSeconds = 86400;

// A "total=" list read into the caller's record (entries it names only).
bool ReadIoList(CHttpClient& client, const cgi::Service& service, const cgi::ItemList& lines, void* list,
                size_t entriesOffset)
{
    // Checked before the request, so a null list costs no exchange with the camera.
    if (list == nullptr)
        return false;
    std::string reply;
    if (!cgi::Query(client, service, reply))
        return false;
    auto* bytes = static_cast<unsigned char*>(list);
    // The entries begin at the given offset, while the record's own start is passed as the place
    // of the count. The thermal spot list, which has no count, passes null there instead.
    return cgi::ReadList(reply, lines, bytes + entriesOffset, bytes);
}

} // namespace

bool CHttpApiInfo::GetDigitalInput(ST_VARKEL_DIGITAL_INPUT_LIST_INFO* list)
{
    return ReadIoList(*client_, kInputGet, cgi::kDigitalInputLines, list,
                      offsetof(ST_VARKEL_DIGITAL_INPUT_LIST_INFO, inputs));
}

bool CHttpApiInfo::SetDigitalInput(const ST_VARKEL_DIGITAL_INPUT_INFO& input)
{
    const cgi::Arg args[] = {input.id, input.enable, input.active};
    return cgi::Send(*client_, kInputSet, args);
}

bool CHttpApiInfo::GetDigitalOutput(ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO* list)
{
    return ReadIoList(*client_, kOutputGet, cgi::kDigitalOutputLines, list,
                      offsetof(ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO, outputs));
}

bool CHttpApiInfo::SetDigitalOutput(const ST_VARKEL_DIGITAL_OUTPUT_INFO& output)
{
    const cgi::Arg args[] = {output.id, output.enable, output.active, output.duration};
    return cgi::Send(*client_, kOutputSet, args);
}

// With toggling on, an interval of 100 and a maximum of 90000 are sent as 200 and 86400. With
// toggling off, both are left out whatever the caller passed.
bool CHttpApiInfo::SetDigitalOutputToggling(int32_t id, bool enabled, int32_t intervalMs, int32_t maxSeconds)
{
    // -1 is the value that Omit::WhenMinusOne in kToggleParams leaves out, so a number that is not
    // set below does not reach the request.
    int32_t interval = -1;
    int32_t maximum = -1;
    if (enabled) {
        // An interval out of range is pulled to the nearer limit and not refused: 50 becomes 200
        // and 9000 becomes 5000.
        interval = std::clamp(intervalMs, kMinIntervalMs, kMaxIntervalMs);
        // Zero or a negative maximum keeps the -1, so the request then carries no maximum duration
        // at all.
        if (maxSeconds > 0)
            maximum = std::min(maxSeconds, kMaxToggleSeconds);
    }
    const cgi::Arg args[] = {id, enabled ? 1 : 0, interval, maximum};
    return cgi::Send(*client_, kToggle, args, true);
}

// Uses the contact words, not the flag words: active 0 is sent as "NC" and any other number as
// "NO".
bool CHttpApiInfo::ExeDigitalOutput(int32_t id, int32_t active)
{
    const cgi::Arg args[] = {id, active};
    return cgi::Send(*client_, kDrive, args);
}
