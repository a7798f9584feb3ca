// EventTrigger and EventTriggerNotification, and their lists. A trigger's
// record only counts its notifications; its make-up takes them as an array.
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// These readers are loose: a missing id or word leaves the field zero.
void ReadEventTrigger(FieldReader& f, _DVL_EVENT_TRIGGER& r) {
    // Need::Keep makes neither the id nor the event type a condition for success, so a caller that
    // depends on them has to check the record itself.
    f.Text("id", r.id, Need::Keep);
    f.Word("eventType", r.eventType, kEventType, Need::Keep);
    // These three optional fields pair with the Opt calls in WriteEventTrigger. A field whose need
    // changes here has to change there as well.
    f.Text("eventDescription", r.eventDescription, Need::Optional);
    f.Text("inputIOPortID", r.inputIOPortID, Need::Optional);
    f.Number("intervalBetweenEvents", r.intervalBetweenEvents, Need::Optional);
    // The one part of a trigger that must be present. Just the number of notifications is stored;
    // their contents are not read here.
    f.CountItems("EventTriggerNotificationList", "EventTriggerNotification", r.notificationCount, Need::Required);
}

void ReadEventNotification(FieldReader& f, _DVL_EVENT_TRIGGER_NOTIFICATION& r) {
    f.Text("id", r.id, Need::Keep);
    f.Word("notificationMethod", r.notificationMethod, kNotificationMethod, Need::Keep);
    // The three optional fields of a notification, matched by the Opt calls in
    // WriteNotificationItem.
    f.Word("notificationRecurrence", r.notificationRecurrence, kNotificationRecurrence, Need::Optional);
    f.Number("notificationInterval", r.notificationInterval, Need::Optional);
    f.Text("outputIOPortID", r.outputIOPortID, Need::Optional);
}

// The item's lines up to its closing tag, which the callers end as they need.
void WriteNotificationItem(DocumentWriter& w, const _DVL_EVENT_TRIGGER_NOTIFICATION& r) {
    // Open puts the version and namespace on each item, also on those inside a list. No writer for
    // triggers or notifications sets an indent, so their lines start at the margin.
    w.Open("EventTriggerNotification");
    w.Text("id", r.id);
    // A method outside the word table leaves this line out, while the id above is written even
    // when empty.
    w.Word("notificationMethod", r.notificationMethod, kNotificationMethod);
    w.OptWord("notificationRecurrence", r.notificationRecurrence, kNotificationRecurrence);
    w.OptNumber("notificationInterval", r.notificationInterval);
    w.OptText("outputIOPortID", r.outputIOPortID);
    // Raw is used instead of End because End adds a line feed. A single notification must stop
    // right at its tag, while WriteNotificationItems adds the line feed between items itself.
    w.Raw("</EventTriggerNotification>");
}

void WriteNotificationItems(DocumentWriter& w, std::span<const _DVL_EVENT_TRIGGER_NOTIFICATION> items) {
    // With no items nothing is written, and the callers' list tags stand around an empty list.
    for (const auto& item : items) {
        WriteNotificationItem(w, item);
        w.Raw("\n");
    }
}

// The items written come from the span alone; r.notificationCount is not consulted, so a record
// whose count differs from the array changes nothing in the document.
void WriteEventTrigger(DocumentWriter& w, const _DVL_EVENT_TRIGGER& r,
                       std::span<const _DVL_EVENT_TRIGGER_NOTIFICATION> items) {
    w.Declaration().Open("EventTrigger");
    w.Text("id", r.id);
    w.Word("eventType", r.eventType, kEventType);
    w.OptText("eventDescription", r.eventDescription);
    w.OptText("inputIOPortID", r.inputIOPortID);
    w.OptNumber("intervalBetweenEvents", r.intervalBetweenEvents);
    w.Open("EventTriggerNotificationList");
    WriteNotificationItems(w, items);
    // Both closing tags go out in one piece so that the document ends without a line feed after
    // the root.
    w.Raw("</EventTriggerNotificationList>\n</EventTrigger>");
}

void WriteEventNotification(DocumentWriter& w, const _DVL_EVENT_TRIGGER_NOTIFICATION& r) {
    w.Declaration();
    WriteNotificationItem(w, r);
}

// The same items as in a trigger's nested list, but as a document of its own: it starts with the
// declaration, and the list is the root.
void WriteEventNotificationList(DocumentWriter& w, std::span<const _DVL_EVENT_TRIGGER_NOTIFICATION> items) {
    w.Declaration().Open("EventTriggerNotificationList");
    WriteNotificationItems(w, items);
    w.Raw("</EventTriggerNotificationList>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumEventTrigger(const char* text, uint32_t* count) {
    // No codes are passed, so CountList's defaults decide what a text without the list returns.
    return CountList(text, "EventTriggerList", "EventTrigger", count);
}

int32_t DVL_GetIDEventTrigger(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "EventTriggerList", "EventTrigger", index, id, idSize);
}

int32_t DVL_ParseEventTrigger(const char* text, int32_t, _DVL_EVENT_TRIGGER* trigger) {
    // Passing null for the whole texts leaves the caller with what the record's fields hold;
    // everything else is shared with the whole-text call.
    return DVL_ParseEventTriggerWhole(text, trigger, nullptr);
}

int32_t DVL_ParseEventTriggerWhole(const char* text, _DVL_EVENT_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts) {
    // DVL_ERR_ROOT is the code for a text without an EventTrigger root. It has to be spelled out
    // because `texts` follows it in the argument list.
    return ParseText(text, "EventTrigger", trigger, ReadEventTrigger, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpEventTrigger(_DVL_EVENT_TRIGGER trigger, const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications,
                               uint32_t count, char* buffer, uint32_t capacity, uint32_t* length) {
    // The pointer is to this call's own copy of the record, which lives until the make-up has
    // returned.
    return DVL_MakeUpEventTriggerWhole(&trigger, notifications, count, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpEventTriggerWhole(const _DVL_EVENT_TRIGGER* trigger,
                                    const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications, uint32_t count,
                                    const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length) {
    // Must come before the call below, whose arguments already dereference the pointer for
    // PlaceOf.
    if (trigger == nullptr) return DVL_ERR_ARGUMENT;
    // The lambda captures the pointer and not a copy, so the fields handed to the writer lie in
    // the very record that PlaceOf is given. That record has to stay unchanged until the call
    // returns.
    return MakeUpItems(
        notifications, count, buffer, capacity, length,
        [trigger](DocumentWriter& w, auto items) { WriteEventTrigger(w, *trigger, items); }, texts, PlaceOf(*trigger));
}

int32_t DVL_GetNumEventNotification(const char* text, uint32_t* count) {
    return CountList(text, "EventTriggerNotificationList", "EventTriggerNotification", count);
}

int32_t DVL_GetIDEventNotification(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "EventTriggerNotificationList", "EventTriggerNotification", index, id, idSize);
}

int32_t DVL_ParseEventNotification(const char* text, int32_t, _DVL_EVENT_TRIGGER_NOTIFICATION* notification) {
    // A missing root gives DVL_ERR_MISSING here, but DVL_ERR_ROOT when a trigger is parsed, so
    // callers cannot test both for the same code.
    return ParseText(text, "EventTriggerNotification", notification, ReadEventNotification, DVL_ERR_MISSING);
}

int32_t DVL_MakeUpEventNotification(_DVL_EVENT_TRIGGER_NOTIFICATION notification, char* buffer, uint32_t capacity,
                                    uint32_t* length) {
    return MakeUpToBuffer(WriteEventNotification, notification, buffer, capacity, length);
}

// `count` must not exceed the records in the array: with no record alongside it, there is no
// second count to hold it against.
int32_t DVL_MakeUpEventNotificationList(const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications, uint32_t count,
                                        char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpItems(notifications, count, buffer, capacity, length, WriteEventNotificationList);
}
