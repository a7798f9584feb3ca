/*
 * Turns each camera operation into one query string, sends it through the shared HTTP client and
 * reads the answer as key=value lines or split fields. Text requests pass through Read, and those
 * that alter the camera go on through Change, which also needs an OK reply. The image of an active
 * event takes its own path, straight into a byte buffer. Port, event list and image stay in the
 * object between calls.
 */
#include "CEventCtrl.h"

#include "CgiText.h"
#include "HandleRegistry.h"
#include "Text.h"

#include <cstring>

namespace varkel::event {

namespace {

constexpr const char* kCustom = "/cgi-bin/httpapi/custom.cgi";
constexpr const char* kStorage = "/cgi-bin/httpapi/storage.cgi";

std::string Num(int32_t value)
{
    return std::to_string(value);
}

// N comes from the array type, so FieldText gets the true bound of the field; a plain pointer does
// not compile here. Percent-encoding keeps a '&' inside the text from starting a new query
// parameter.
template <size_t N>
std::string Encoded(const char (&field)[N])
{
    return cgi::PercentEncode(cgi::FieldText(field, N));
}

HandleRegistry<CEventCtrl>& Handles()
{
    // Never destroyed: a call may still run on another thread at exit.
    static auto* table = new HandleRegistry<CEventCtrl>(0x7);
    return *table;
}

} // namespace

uintptr_t CEventCtrl::Register(std::shared_ptr<CEventCtrl> ctrl)
{
    return Handles().Add(std::move(ctrl));
}

std::shared_ptr<CEventCtrl> CEventCtrl::Find(uintptr_t handle)
{
    return Handles().Find(handle);
}

// The caller receives the removed reference, so the object lives on until that reference and those
// still held from Find are dropped.
std::shared_ptr<CEventCtrl> CEventCtrl::Unregister(uintptr_t handle)
{
    return Handles().Remove(handle);
}

bool CEventCtrl::Read(const std::string& pathAndQuery, std::string& reply)
{
    // Set again on each request because FetchEventImage leaves -1 in the same client.
    cgiClient.SetTimeouts(kCgiTimeoutMs, kCgiTimeoutMs);
    return cgiClient.SendRequest(cgiClient.MakeUrl(pathAndQuery), reply);
}

// False does not prove that the camera kept its old setting: the request may have been carried out
// and its reply lost.
bool CEventCtrl::Change(const std::string& pathAndQuery)
{
    std::string reply;
    return Read(pathAndQuery, reply) && cgi::IsOkReply(reply);
}

bool CEventCtrl::ReadEventPort()
{
    // Cleared first, so a failed read leaves 0 and not the port of an earlier read.
    eventPort = 0;
    std::string reply;
    if (!Read(std::string(kCustom) + "?svc=portChange&action=gets", reply))
        return false;
    std::string_view value;
    if (!cgi::FirstValue(cgi::SplitLines(reply), "eventPortNum=", &value) || value.empty())
        return false;
    // Only the low 16 bits are kept: a parsed 65616 is stored as 80.
    eventPort = static_cast<uint16_t>(static_cast<uint32_t>(cgi::ParseNumber(value)) & 0xFFFF);
    return true;
}

bool CEventCtrl::WriteEventPort(int32_t port)
{
    return Change(std::string(kCustom) + "?svc=portChange&action=sets&eventPortNum=" + Num(port));
}

bool CEventCtrl::ReadSetupList()
{
    // After a failed request the list stays empty, which makes the next GetSetupInfo ask again.
    setupList.clear();
    std::string reply;
    if (!Read(std::string(kCustom) + "?svc=events&action=gets", reply))
        return false;
    bool total = false;
    bool read = false;
    for (std::string_view line : cgi::SplitLines(reply)) {
        if (!total) {
            // Entries begin after a "total=" line with a value; the number
            // itself is not a count.
            std::string_view value;
            if (cgi::FirstValue({line}, "total=", &value) && !value.empty())
                total = true;
            continue;
        }
        // Reaching the limit ends the parse but is no failure; the entries kept so far are
        // reported as read.
        if (setupList.size() >= kMaxSetupEntries)
            break;
        // The fixed indexes below need eight elements from SplitFields, for a short line too.
        const auto f = cgi::SplitFields(line, 8);
        ST_VARKEL_EVENT_SETUP_INFO entry;
        // Clears padding as well, since GetSetupInfo hands out the raw bytes of the whole struct.
        std::memset(&entry, 0, sizeof entry);
        entry.eId = cgi::ParseNumber(f[0]);
        varkel::text::CopyToField(entry.eventType, sizeof entry.eventType, f[1]);
        entry.inputIOPortID = cgi::ParseNumber(f[2]);
        varkel::text::CopyToField(entry.eventDescription, sizeof entry.eventDescription, f[3]);
        entry.nId = cgi::ParseNumber(f[4]);
        varkel::text::CopyToField(entry.notificationMethod, sizeof entry.notificationMethod, f[5]);
        entry.outputIOPortID = cgi::ParseNumber(f[6]);
        entry.notificationInterval = cgi::ParseNumber(f[7]);
        setupList.push_back(entry);
        read = true;
    }
    // False also when the reply was fine but held no entry after the "total=" line.
    return read;
}

bool CEventCtrl::GetSetupInfo(int32_t index, ST_VARKEL_EVENT_SETUP_INFO* setup)
{
    // Loaded on first use. The result can be ignored because the bounds check below fails on an
    // empty list; a list already held is not refreshed here.
    if (setupList.empty())
        ReadSetupList();
    if (index < 0 || static_cast<size_t>(index) >= setupList.size())
        return false;
    std::memcpy(setup, &setupList[static_cast<size_t>(index)], sizeof *setup);
    return true;
}

bool CEventCtrl::SendEventSetup(const ST_VARKEL_EVENT_SETUP_INFO& setup)
{
    // The input port goes out as 0 whatever setup.inputIOPortID holds.
    return Change(std::string(kCustom) + "?svc=events&action=sets&eId=" + Num(setup.eId) +
                  "&eventType=" + Encoded(setup.eventType) + "&inputIOPortID=0&eventDescription=" +
                  Encoded(setup.eventDescription));
}

bool CEventCtrl::DeleteEventSetup(int32_t eventId)
{
    return Change(std::string(kCustom) + "?svc=events&action=dels&eId=" + Num(eventId));
}

bool CEventCtrl::SendNotifySetup(int32_t eventId, const ST_VARKEL_EVENT_NOTIFY_INFO& notify)
{
    return Change(std::string(kCustom) + "?svc=events&action=sets&eId=" + Num(eventId) + "&nId=" +
                  Num(notify.nId) + "&notificationMethod=" + Encoded(notify.notificationMethod) +
                  "&outputIOPortID=0&notificationInterval=" + Num(notify.notificationInterval));
}

bool CEventCtrl::DeleteNotifySetup(int32_t eventId, int32_t notifyId)
{
    // The added nId is all that sets this request apart from DeleteEventSetup, which names the
    // event alone.
    return Change(std::string(kCustom) + "?svc=events&action=dels&eId=" + Num(eventId) + "&nId=" + Num(notifyId));
}

bool CEventCtrl::ReadCaptureOffsets(ST_VARKEL_EVENT_CAPTURE_OFFSET* pairs[3])
{
    std::string reply;
    if (!Read(std::string(kCustom) + "?svc=captureStreaming&action=gets", reply))
        return false;
    const auto lines = cgi::SplitLines(reply);
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        std::string_view horz, vert;
        // A later line with the same key replaces an earlier one.
        if (cgi::LastValue(lines, "horzOffset" + n + "=", &horz) && !horz.empty() &&
            cgi::LastValue(lines, "vertOffset" + n + "=", &vert) && !vert.empty()) {
            pairs[k]->horizontal = cgi::ParseNumber(horz);
            pairs[k]->vertical = cgi::ParseNumber(vert);
        }
    }
    return true;
}

bool CEventCtrl::WriteCaptureOffsets(const ST_VARKEL_EVENT_CAPTURE_OFFSET pairs[3])
{
    // All three pairs travel in one request; a pair 1 of 5 and -3 adds
    // "&horzOffset1=5&vertOffset1=-3".
    std::string path = std::string(kCustom) + "?svc=captureStreaming&action=sets";
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        path += "&horzOffset" + n + "=" + Num(pairs[k].horizontal) + "&vertOffset" + n + "=" + Num(pairs[k].vertical);
    }
    return Change(path);
}

bool CEventCtrl::ExecCaptureEvent(int32_t captureId)
{
    return Change(std::string(kCustom) + "?svc=captureStreaming&action=exec&id=" + Num(captureId));
}

bool CEventCtrl::PollEvent(ST_VARKEL_EVENT_POLLING_INFO* polling)
{
    pollImage.clear();
    // clear alone keeps the capacity, so this asks for the memory of the last image back.
    pollImage.shrink_to_fit();
    hasPollImage = false;
    std::string reply;
    if (!Read(std::string(kCustom) + "?svc=eventPolling&action=gets", reply))
        return false;
    const auto lines = cgi::SplitLines(reply);
    std::string_view active, event, imgType;
    // These results are not tested, so a reply that lacks a key does not by itself fail the poll.
    cgi::LastValue(lines, "active=", &active);
    cgi::LastValue(lines, "event=", &event);
    cgi::LastValue(lines, "imgType=", &imgType);
    polling->active = cgi::ParseNumber(active);
    polling->event = cgi::ParseNumber(event);
    polling->imgType = cgi::ParseNumber(imgType);
    // For an active event the image decides the result: on false the three fields above are
    // already filled, but imageSize is not.
    if (polling->active != 0)
        return FetchEventImage(polling);
    return true;
}

bool CEventCtrl::FetchEventImage(ST_VARKEL_EVENT_POLLING_INFO* polling)
{
    // With -1 the transport's default limits apply in place of the short ones that Read sets.
    cgiClient.SetTimeouts(-1, -1);
    if (!cgiClient.GetToBuffer(cgiClient.MakeUrl(std::string(kStorage) + "?svc=eventImg&action=exec"), pollImage))
        return false;
    hasPollImage = true;
    polling->imageSize = static_cast<int32_t>(pollImage.size());
    return true;
}

} // namespace varkel::event
