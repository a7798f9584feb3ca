// EventNotificationAlert: one event report as a camera sends it. A missing
// root gives DVL_ERR_MISSING here.
#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// An index into kEventType, so it has to follow any change in that table's order. The reader and
// the writer both test it to decide on the region list.
constexpr uint16_t kMotionEvent = 1;  // eventType "VMD"

void ReadAlert(FieldReader& f, _DVL_EVENT_NOTIFICATION_ALERT& r) {
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
    f.Word("protocolType", r.protocolType, kProtocolType, Need::Optional);
    f.Text("macAddress", r.macAddress, Need::Optional);
    f.Text("channelID", r.channelID, Need::Optional);
    f.Text("dateTime", r.dateTime, Need::Required);
    f.Number("activePostCount", r.activePostCount, Need::Required);
    // The test for the region list reads this field back from the record, so the event type has to
    // be read before it.
    f.Word("eventType", r.eventType, kEventType, Need::Required);
    f.Word("eventState", r.eventState, kEventState, Need::Required);
    f.Text("eventDescription", r.eventDescription, Need::Optional);
    f.Text("inputIOPortID", r.inputIOPortID, Need::Optional);
    // Only a motion event carries (and must carry) its regions.
    if (!f.Active() || r.eventType != kMotionEvent) return;
    // The list itself is required for a motion event, but a region's own fields are not: one that
    // is missing leaves its place in the record as it was.
    f.List("DetectionRegionList", "DetectionRegionEntry", r.detectionRegionCount, r.detectionRegion,
           [](FieldReader& entry, auto& region) {
               entry.Text("regionID", region.regionID, Need::Keep);
               entry.Number("sensitivityLevel", region.sensitivityLevel, Need::Keep);
               entry.Number("detectionThreshold", region.detectionThreshold, Need::Keep);
           },
           Need::Required);
}

// The sender's protocol is written as `protocol`, and the root closes one
// blank in.
void WriteAlert(DocumentWriter& w, const _DVL_EVENT_NOTIFICATION_ALERT& r) {
    // Open comes before Indent, so the root's opening tag starts at the margin and only the lines
    // after it move in by one blank.
    w.Declaration().Open("EventNotificationAlert").Indent(" ");
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    w.OptWord("protocol", r.protocolType, kProtocolType);
    w.OptText("macAddress", r.macAddress);
    w.OptText("channelID", r.channelID);
    // The four fields ReadAlert requires are written without an absent-value test. An eventType or
    // eventState outside its table still leaves its line out.
    w.Text("dateTime", r.dateTime);
    w.Number("activePostCount", r.activePostCount);
    w.Word("eventType", r.eventType, kEventType);
    w.Word("eventState", r.eventState, kEventState);
    w.OptText("eventDescription", r.eventDescription);
    w.OptText("inputIOPortID", r.inputIOPortID);
    // The list's tags are written even when there are no regions, because ReadAlert requires the
    // element for this event type.
    if (r.eventType == kMotionEvent) {
        w.Start("DetectionRegionList");
        for (const auto& region : Entries(r.detectionRegion, r.detectionRegionCount)) {
            // The indent goes to two blanks for the entry's tag and three for its fields. It must
            // go back to two before End, or the closing tag would line up with the fields.
            w.Indent("  ").Start("DetectionRegionEntry").Indent("   ");
            w.Text("regionID", region.regionID);
            w.Number("sensitivityLevel", region.sensitivityLevel);
            w.Number("detectionThreshold", region.detectionThreshold);
            w.Indent("  ").End("DetectionRegionEntry");
        }
        w.Indent(" ").End("DetectionRegionList");
    }
    w.Indent(" ").End("EventNotificationAlert");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The unnamed number is ignored, so the text has to carry its own terminator.
int32_t DVL_ParseEventNotificationAlertStream(const char* text, int32_t, _DVL_EVENT_NOTIFICATION_ALERT* alert) {
    return ParseText(text, "EventNotificationAlert", alert, ReadAlert, DVL_ERR_MISSING);
}

// The record is taken by value: the writer works on this call's copy, and the caller's record
// stays untouched.
int32_t DVL_MakeUpEventNotificationAlertStream(_DVL_EVENT_NOTIFICATION_ALERT alert, char* buffer, uint32_t capacity,
                                               uint32_t* length) {
    return MakeUpToBuffer(WriteAlert, alert, buffer, capacity, length);
}
