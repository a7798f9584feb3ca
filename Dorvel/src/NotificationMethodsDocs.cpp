// EventNotificationMethods: the reader counts the three target lists; the
// make-up writes the targets from the record's arrays.
#include <algorithm>
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "NotificationItems.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Under a group that is there, a missing child leaves its field zero; a
// group that is missing gives its fields their absent values.
Need KeptInPresentGroup(const FieldReader& group) {
    // Reads and writes the EventNotificationMethods document, which joins the three target lists
    // with the FTP, mail and media settings. Reading only counts the targets and then fills the
    // settings group by group, using this helper to tell an incomplete group from a missing one.
    // Writing goes through the item writers shared with the single documents and leaves out the
    // FTP or mail group when its deciding field is absent. The helper must be given the same group
    // reader that the field is read from.
    return group.Present() ? Need::Keep : Need::Optional;
}

void ReadNotificationMethods(FieldReader& f, _DVL_EVENT_NOTIFICATION_METHODS& r) {
    // Only the counts are stored, and the target arrays are left as they were. The writer pairs
    // these same counts with the arrays, so a caller that writes a parsed record back has to fill
    // the arrays first.
    f.CountItems("MailingNotificationList", "MailingNotification", r.mailingNotificationCount, Need::Keep);
    f.CountItems("FTPNotificationList", "FTPNotification", r.ftpNotificationCount, Need::Keep);
    f.CountItems("HttpHostNotificationList", "HttpHostNotification", r.httpHostNotificationCount, Need::Keep);

    FieldReader ftp = f.Group("FTPFormat");
    // With FTPFormat present but this child missing, the switch stays 0 and the group is written
    // again later. With FTPFormat missing, the switch gets its absent value and the writer skips
    // the group.
    ftp.Boolean("uploadSnapShotEnabled", r.uploadSnapShotEnabled, KeptInPresentGroup(ftp));
    ftp.Boolean("uploadVideoClipEnabled", r.uploadVideoClipEnabled, KeptInPresentGroup(ftp));

    FieldReader email = f.Group("EmailFormat");
    email.Text("senderEmailAddress", r.senderEmailAddress, KeptInPresentGroup(email));
    email.Text("receiverEmailAddress", r.receiverEmailAddress, KeptInPresentGroup(email));
    email.Text("subject", r.subject, KeptInPresentGroup(email));
    // BodySetting is judged by its own presence, so a mail group without it keeps its texts while
    // these three switches become absent.
    FieldReader body = email.Group("BodySetting");
    body.Boolean("attachedVideoURLEnabled", r.attachedVideoURLEnabled, KeptInPresentGroup(body));
    body.Boolean("attachedSnapShotEnabled", r.attachedSnapShotEnabled, KeptInPresentGroup(body));
    body.Boolean("attachedVideoClipEnabled", r.attachedVideoClipEnabled, KeptInPresentGroup(body));

    FieldReader media = f.Group("MediaFormat");
    // Plain Optional is used whether or not MediaFormat is there, because the writer decides on
    // these fields one by one and not as a group.
    media.Word("snapShotImageType", r.snapShotImageType, kSnapShotImageType, Need::Optional);
    media.Word("videoClipFormatType", r.videoClipFormatType, kVideoClipFormatType, Need::Optional);
    media.Number("preCaptureLength", r.preCaptureLength, Need::Optional);
    media.Number("postCaptureLength", r.postCaptureLength, Need::Optional);
}

void WriteNotificationMethods(DocumentWriter& w, const _DVL_EVENT_NOTIFICATION_METHODS& r) {
    w.Declaration().Open("EventNotificationMethods");
    w.Open("MailingNotificationList");
    // The item writers leave the indent at one blank, hence the reset before the closing tag
    // below. With a count of 0 the loop does nothing and an empty list element is still written.
    for (const auto& item : Entries(r.mailingNotification, r.mailingNotificationCount)) WriteMailingItem(w, item);
    w.Indent("").End("MailingNotificationList").Open("FTPNotificationList");
    for (const auto& item : Entries(r.ftpNotification, r.ftpNotificationCount)) WriteFtpItem(w, item);
    w.Indent("").End("FTPNotificationList").Open("HttpHostNotificationList");
    for (const auto& item : Entries(r.httpHostNotification, r.httpHostNotificationCount)) WriteHttpHostItem(w, item);
    w.Indent("").End("HttpHostNotificationList");

    // This one switch decides for the whole group. A value of 0 means switched off, not absent, so
    // the group is written for it.
    if (r.uploadSnapShotEnabled != kAbsent16) {
        w.Start("FTPFormat").Indent(" ");
        w.Boolean("uploadSnapShotEnabled", r.uploadSnapShotEnabled);
        w.Boolean("uploadVideoClipEnabled", r.uploadVideoClipEnabled);
        w.Indent("").End("FTPFormat");
    }
    // The sender address alone decides whether the mail format is written.
    if (!IsAbsentText(r.senderEmailAddress, sizeof r.senderEmailAddress)) {
        w.Start("EmailFormat").Indent(" ");
        w.Text("senderEmailAddress", r.senderEmailAddress);
        w.Text("receiverEmailAddress", r.receiverEmailAddress);
        w.Text("subject", r.subject);
        w.Start("BodySetting").Indent("  ");
        w.Boolean("attachedVideoURLEnabled", r.attachedVideoURLEnabled);
        w.Boolean("attachedSnapShotEnabled", r.attachedSnapShotEnabled);
        w.Boolean("attachedVideoClipEnabled", r.attachedVideoClipEnabled);
        // The indent steps back one level before each closing tag: one blank for BodySetting, none
        // for EmailFormat.
        w.Indent(" ").End("BodySetting").Indent("").End("EmailFormat");
    }
    // MediaFormat has no condition around it, so a record with all four fields absent still gets
    // the element, without children.
    w.Start("MediaFormat").Indent(" ");
    w.OptWord("snapShotImageType", r.snapShotImageType, kSnapShotImageType);
    w.OptWord("videoClipFormatType", r.videoClipFormatType, kVideoClipFormatType);
    w.OptNumber("preCaptureLength", r.preCaptureLength);
    w.OptNumber("postCaptureLength", r.postCaptureLength);
    w.Indent("").End("MediaFormat").End("EventNotificationMethods");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The unnamed number is accepted but has no effect, since the document holds a single record.
int32_t DVL_ParseEventNotificationMethod(const char* text, int32_t, _DVL_EVENT_NOTIFICATION_METHODS* methods) {
    return DVL_ParseEventNotificationMethodWhole(text, methods, nullptr);
}

int32_t DVL_ParseEventNotificationMethodWhole(const char* text, _DVL_EVENT_NOTIFICATION_METHODS* methods,
                                              const _DVL_WHOLE_TEXTS* texts) {
    // The error code stands before texts in the argument list, so it has to be spelled out here,
    // while the shorter ParseText calls stop after the reader.
    return ParseText(text, "EventNotificationMethods", methods, ReadNotificationMethods, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpEventNotificationMethod(_DVL_EVENT_NOTIFICATION_METHODS methods, char* buffer, uint32_t capacity,
                                          uint32_t* length) {
    return DVL_MakeUpEventNotificationMethodWhole(&methods, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpEventNotificationMethodWhole(const _DVL_EVENT_NOTIFICATION_METHODS* methods,
                                               const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity,
                                               uint32_t* length) {
    // The writer is passed without WriteAlone because it writes the XML declaration itself.
    return MakeUpToBuffer(WriteNotificationMethods, methods, buffer, capacity, length, texts);
}
