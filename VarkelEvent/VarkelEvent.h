/*
 * VarkelEvent.h - the camera event library of the Varkel camera kit.
 *
 * For one camera an event handle gives three things:
 *   - the camera's event setup over its CGI pages: the event port, the list
 *     of event definitions with their notifications, the trigger-capture
 *     offsets and the capture command;
 *   - a TCP connection to the camera's event port, on which the camera pushes
 *     events with snapshot attachments. A receiver thread queues them; the
 *     caller is told about each queued item by WM_EVENT_NOTIFY posted to its
 *     message window and by setting its event handle (both from
 *     VarkelPlatform.h), then drains the queue with VEvent_GetEventStatus and
 *     VEvent_GetAttachFileData;
 *   - event polling with the image of the last event.
 *
 * Results: every export but VEvent_CreateHandle returns a 32-bit code:
 *   0  success;
 *   1  a NULL, destroyed or unknown handle, a failed camera request, or
 *      nothing to take (and VEvent_DestroyHandle's result in every case);
 *   2  a required pointer is NULL, an index is out of range, or nothing to copy.
 * Each export's description gives its exact cases. No export throws; when
 * memory runs out an export returns 1.
 *
 * Texts: every text is zero-terminated UTF-8. Texts the camera sends are
 * checked: invalid UTF-8 is replaced, and a text longer than its field is cut
 * at a character boundary and always zero-terminated.
 *
 * Handles: a handle is an opaque value, never an address, and is not given
 * out twice. A handle that VEvent_DestroyHandle has freed, or any value that
 * VEvent_CreateHandle did not return, finds nothing: every export then
 * returns 1 (so a WM_EVENT_NOTIFY that arrives after the handle was
 * destroyed may be answered safely: its calls return 1).
 *
 * Threads: the CGI calls, the setup list, the polled image and the
 * parameters of one handle must be used from one thread at a time. The queue
 * calls (VEvent_GetEventStatus, VEvent_GetAttachFileData,
 * VEvent_GetQueueCount, VEvent_FlushQueue) may run on any thread while the
 * receiver adds items. A VEvent_DestroyHandle that overlaps another call on
 * the same handle frees it when that call returns. WM_EVENT_NOTIFY is
 * posted, so it may arrive after the handle was destroyed.
 */
#ifndef VARKELEVENT_H
#define VARKELEVENT_H

#include <stddef.h>
#include <stdint.h>

#include "VarkelPlatform.h"

#if defined(VARKELEVENT_BUILD)
#define VEVENT_API __attribute__((visibility("default")))
#else
#define VEVENT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The event records and codes below are shared, byte for byte, with the
 * event section of VarkelCtrl.h; whichever header comes first defines them.
 */
#ifndef VARKEL_EVENT_RECORDS_DEFINED
#define VARKEL_EVENT_RECORDS_DEFINED

#pragma pack(push, 1)

/**
 * One queued camera event, 529 bytes. The caller sets @c size before
 * VEvent_GetEventStatus to choose the layout: exactly 529 receives the whole
 * record; any other value receives the older 527-byte layout (this record
 * without @c param2), and then the caller's @c size is left as it was.
 */
typedef struct ST_VARKEL_EVENT_INFO {
    uint32_t size;          /**< 529 in every record the library builds (see above) */
    uint16_t code;          /**< message code, EVENT_TRIGGER ... EVENT_CONNECTION_LIMIT */
    uint16_t param;         /**< first parameter; meaning depends on @c code */
    uint16_t year;          /**< as the camera sent it */
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint8_t attachCount;    /**< attachments the camera's message carried (0..255) */
    uint8_t attachIndex;    /**< index, from 0, of the attachment this record announces */
    uint8_t attachFlag;     /**< 0 without attachment; 2 when the attachment entry is
                                 flagged, else bit 7 of the message's flag byte (0 or 1) */
    uint32_t dataLength;    /**< attachment bytes VEvent_GetAttachFileData will copy */
    char text[500];         /**< the attachment's text (its file name), zero-terminated;
                                 all zero without attachment */
    uint16_t param2;        /**< second parameter; only in the 529-byte layout */
} ST_VARKEL_EVENT_INFO;

/** One event definition with one of its notifications: a line of the camera's list, 336 bytes. */
typedef struct ST_VARKEL_EVENT_SETUP_INFO {
    int32_t eId;                    /**< event id */
    char eventType[30];             /**< e.g. "IO", "trigger"; at most 29 bytes and a zero */
    int32_t inputIOPortID;          /**< as the camera lists it; never sent (0 is sent) */
    char eventDescription[256];     /**< at most 255 bytes and a zero */
    int32_t nId;                    /**< notification id */
    char notificationMethod[30];    /**< e.g. "email", "syslog", "FTP", "IO", "TCP" */
    int32_t outputIOPortID;         /**< as the camera lists it; never sent (0 is sent) */
    int32_t notificationInterval;
} ST_VARKEL_EVENT_SETUP_INFO;

/** One notification of an event, 42 bytes: the last 42 bytes of ST_VARKEL_EVENT_SETUP_INFO. */
typedef struct ST_VARKEL_EVENT_NOTIFY_INFO {
    int32_t nId;
    char notificationMethod[30];
    int32_t outputIOPortID;
    int32_t notificationInterval;
} ST_VARKEL_EVENT_NOTIFY_INFO;

/** The result of one event poll, 16 bytes. */
typedef struct ST_VARKEL_EVENT_POLLING_INFO {
    int32_t active;     /**< non-zero while an event is active on the camera */
    int32_t event;      /**< the camera's event number */
    int32_t imgType;    /**< 0: raw YUV picture; any other value: JPEG */
    int32_t imageSize;  /**< bytes of the fetched image; written only when one was fetched */
} ST_VARKEL_EVENT_POLLING_INFO;

/** One trigger-capture offset pair, 8 bytes; the capture calls take pairs 0, 1 and 2. */
typedef struct ST_VARKEL_EVENT_CAPTURE_OFFSET {
    int32_t horizontal;
    int32_t vertical;
} ST_VARKEL_EVENT_CAPTURE_OFFSET;

#pragma pack(pop)

/* Status of a queued item, from VEvent_GetEventStatus. */
/** A camera event; its record is copied to the caller. */
#define STATUS_EVENT 0
/** More than 10 items were waiting when an item was queued, or the queue's
 *  memory bound (64 MiB of records and attachments) was reached and camera
 *  events were dropped: the item marks the gap, so a loss is never silent;
 *  no record. */
#define STATUS_BUFFER_FULL 1
/** The event connection ended without a stop request; no record. */
#define STATUS_DISCONNECTED 2

/* Message codes (ST_VARKEL_EVENT_INFO.code). */
#define EVENT_KEEP_ALIVE 0x1000        /**< echoed by the library; never queued */
#define EVENT_TRIGGER 0x1100           /**< a trigger */
#define EVENT_MOTION 0x1200            /**< param: bit mask of the motion regions that fired */
#define EVENT_ALARM 0x1300             /**< param: the input port number */
#define EVENT_CLOSE 0x1400             /**< the camera ends the connection; never queued */
#define EVENT_RECORD_FAIL 0x1500       /**< the camera failed to record */
#define EVENT_THERMAL_ALARM 0x1600     /**< param: regions where the alarm started; param2: where it stopped */
#define EVENT_CONNECTION_LIMIT 0x2000  /**< too many connections; no STATUS_DISCONNECTED follows the close */

#endif /* VARKEL_EVENT_RECORDS_DEFINED */

#ifdef __cplusplus
static_assert(sizeof(ST_VARKEL_EVENT_INFO) == 529, "ST_VARKEL_EVENT_INFO size");
static_assert(offsetof(ST_VARKEL_EVENT_INFO, attachCount) == 20, "attachCount offset");
static_assert(offsetof(ST_VARKEL_EVENT_INFO, dataLength) == 23, "dataLength offset");
static_assert(offsetof(ST_VARKEL_EVENT_INFO, text) == 27, "text offset");
static_assert(offsetof(ST_VARKEL_EVENT_INFO, param2) == 527, "param2 offset");
static_assert(sizeof(ST_VARKEL_EVENT_SETUP_INFO) == 336, "ST_VARKEL_EVENT_SETUP_INFO size");
static_assert(offsetof(ST_VARKEL_EVENT_SETUP_INFO, eventDescription) == 38, "eventDescription offset");
static_assert(offsetof(ST_VARKEL_EVENT_SETUP_INFO, nId) == 294, "nId offset");
static_assert(offsetof(ST_VARKEL_EVENT_SETUP_INFO, notificationInterval) == 332, "notificationInterval offset");
static_assert(sizeof(ST_VARKEL_EVENT_NOTIFY_INFO) == 42, "ST_VARKEL_EVENT_NOTIFY_INFO size");
static_assert(offsetof(ST_VARKEL_EVENT_NOTIFY_INFO, notificationInterval) == 38, "notify interval offset");
static_assert(sizeof(ST_VARKEL_EVENT_POLLING_INFO) == 16, "ST_VARKEL_EVENT_POLLING_INFO size");
static_assert(sizeof(ST_VARKEL_EVENT_CAPTURE_OFFSET) == 8, "ST_VARKEL_EVENT_CAPTURE_OFFSET size");
#else
_Static_assert(sizeof(ST_VARKEL_EVENT_INFO) == 529, "ST_VARKEL_EVENT_INFO size");
_Static_assert(offsetof(ST_VARKEL_EVENT_INFO, param2) == 527, "param2 offset");
_Static_assert(sizeof(ST_VARKEL_EVENT_SETUP_INFO) == 336, "ST_VARKEL_EVENT_SETUP_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_NOTIFY_INFO) == 42, "ST_VARKEL_EVENT_NOTIFY_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_POLLING_INFO) == 16, "ST_VARKEL_EVENT_POLLING_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_CAPTURE_OFFSET) == 8, "ST_VARKEL_EVENT_CAPTURE_OFFSET size");
#endif

/* ------------------------------------------------------------------------
 * Handles and parameters
 * ------------------------------------------------------------------------ */

/**
 * Creates an event handle for the camera at @p address (dotted IPv4 text for
 * the event connection) whose CGI pages answer on HTTP port @p port (low 16
 * bits; 443 selects HTTPS with the certificate verified), then sets the
 * parameters as VEvent_SetParameter does, ignoring its result. Returns NULL
 * for a NULL or empty address (or when memory runs out); otherwise a handle,
 * also when the camera cannot be reached (it then cannot connect its event
 * port until a later VEvent_SetParameter succeeds).
 */
VEVENT_API void* VEvent_CreateHandle(const char* address, int32_t port, const char* user,
                                     const char* password);

/**
 * Stops the receiver, frees every queued item, the item taken last, the setup
 * list and the polled image, and frees the handle, which is invalid
 * afterwards. Returns 1 in every case, also after freeing a handle (callers
 * of earlier versions rely on that value).
 */
VEVENT_API int32_t VEvent_DestroyHandle(void* handle);

/**
 * Copies the CGI host, HTTP port (0..65535), user and password into the
 * outputs that are not NULL. No sizes are passed: each buffer must hold the
 * text as it was set, with its terminating zero. 0; 1 for a NULL handle.
 */
VEVENT_API int32_t VEvent_GetParameter(void* handle, char* address, int32_t* port, char* user,
                                       char* password);

/**
 * Stores host, port (low 16 bits), user and password for the CGI requests
 * (NULL texts are empty), then reads the camera's event port. Only when that
 * read succeeds is @p address also taken for the event connection.
 * 0 when the event port was read; 1 when it was not (the CGI values are
 * still replaced) or for a NULL handle.
 */
VEVENT_API int32_t VEvent_SetParameter(void* handle, const char* address, int32_t port,
                                       const char* user, const char* password);

/**
 * Reads the event port from the camera again (the handle's port is 0 after a
 * failed read) and writes it (0..65535) to @p port when that is not NULL.
 * 0 on success; 1 when the read failed or for a NULL handle.
 */
VEVENT_API int32_t VEvent_GetEventPortNumber(void* handle, int32_t* port);

/**
 * Asks the camera to use event port @p port. The handle's port changes only
 * with the next VEvent_GetEventPortNumber. 0 when the camera answered OK;
 * 1 otherwise or for a NULL handle.
 */
VEVENT_API int32_t VEvent_SetEventPortNumber(void* handle, int32_t port);

/* ------------------------------------------------------------------------
 * Event setup
 * ------------------------------------------------------------------------ */

/**
 * Reads the camera's event list again and writes the number of entries.
 * 0; 1 for a NULL handle or a failed read (a list without entries counts as
 * failed; @p count is then not written); 2 for a NULL @p count (nothing read).
 */
VEVENT_API int32_t VEvent_GetSetupCount(void* handle, int32_t* count);

/**
 * Copies entry @p index (from 0, in the camera's order) of the list, reading
 * the list first only when the handle holds none. 0; 2 for a NULL @p setup,
 * an index out of range or a list that stays empty; 1 for a NULL handle.
 */
VEVENT_API int32_t VEvent_GetSetupInfo(void* handle, int32_t index, ST_VARKEL_EVENT_SETUP_INFO* setup);

/**
 * Sends an event definition (eId, eventType, eventDescription; texts are read
 * only within their fields). When the camera answers OK the list is read
 * again (its outcome does not change the result). 0 when the camera answered
 * OK; 1 otherwise or for a NULL handle.
 */
VEVENT_API int32_t VEvent_SetSetupInfo(void* handle, ST_VARKEL_EVENT_SETUP_INFO setup);

/** The same request and result as VEvent_SetSetupInfo. */
VEVENT_API int32_t VEvent_AddSetupInfo(void* handle, ST_VARKEL_EVENT_SETUP_INFO setup);

/** Deletes event definition @p eventId; list re-read on OK. Results as VEvent_SetSetupInfo. */
VEVENT_API int32_t VEvent_DeleteSetupInfo(void* handle, int32_t eventId);

/**
 * Sends notification (nId, notificationMethod, notificationInterval) of event
 * @p eventId; list re-read on OK. Results as VEvent_SetSetupInfo.
 */
VEVENT_API int32_t VEvent_SetSetupNotify(void* handle, int32_t eventId, ST_VARKEL_EVENT_NOTIFY_INFO notify);

/** The same request and result as VEvent_SetSetupNotify. */
VEVENT_API int32_t VEvent_AddSetupNotify(void* handle, int32_t eventId, ST_VARKEL_EVENT_NOTIFY_INFO notify);

/** Deletes notification @p notifyId of event @p eventId; list re-read on OK. Results as VEvent_SetSetupInfo. */
VEVENT_API int32_t VEvent_DeleteSetupNotify(void* handle, int32_t eventId, int32_t notifyId);

/**
 * Reads the three trigger-capture offset pairs. A pair the camera does not
 * report with both values is left as the caller had it. 0 when the request
 * succeeded; 1 when it failed or for a NULL handle; 2 when a pointer is NULL.
 */
VEVENT_API int32_t VEvent_GetTriggerCaptureInfo(void* handle, ST_VARKEL_EVENT_CAPTURE_OFFSET* offset0,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET* offset1,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET* offset2);

/** Writes the three offset pairs. 0 when the camera answered OK; 1 otherwise or for a NULL handle. */
VEVENT_API int32_t VEvent_SetTriggerCaptureInfo(void* handle, ST_VARKEL_EVENT_CAPTURE_OFFSET offset0,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET offset1,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET offset2);

/** Makes the camera execute capture @p captureId. 0 when it answered OK; 1 otherwise or for a NULL handle. */
VEVENT_API int32_t VEvent_SetTriggerCaptureEvent(void* handle, int32_t captureId);

/* ------------------------------------------------------------------------
 * Event connection and queue
 * ------------------------------------------------------------------------ */

/**
 * Starts the receiver thread, which connects (within 1 s) to the address and
 * event port the handle holds now; a receiver still running is stopped
 * first. Keep-alives are echoed; every other message becomes one queued item
 * per attachment (or one item when it has none). Each queued item is
 * announced by posting WM_EVENT_NOTIFY (wParam the handle, lParam 0) to
 * @p window and by setting @p event, each when not NULL.
 * The connection ends after 10 s without data, on a malformed message, on
 * EVENT_CLOSE or when the camera closes it; a STATUS_DISCONNECTED item then
 * follows, unless the last event was EVENT_CONNECTION_LIMIT or a stop was
 * requested. A failed connect queues nothing.
 * 0 when the thread was started (the connect is not awaited); 1 when it could
 * not be started or for a NULL handle.
 */
VEVENT_API int32_t VEvent_Start(void* handle, VK_HWND window, VK_HANDLE event);

/**
 * Stops the receiver and waits for it; queues nothing. Waiting items stay
 * and can still be taken. 0; 1 for a NULL handle.
 */
VEVENT_API int32_t VEvent_Stop(void* handle);

/**
 * Frees the item taken last (its attachment can no longer be fetched), then
 * takes the oldest waiting item and writes its status (STATUS_*); for a
 * STATUS_EVENT item also copies its record in the layout @p info->size asks
 * for (see ST_VARKEL_EVENT_INFO); other items leave @p info alone.
 * 0 when an item was taken; 1 when none waits (nothing written) or for a NULL
 * handle; 2 when a pointer is NULL (nothing taken).
 */
VEVENT_API int32_t VEvent_GetEventStatus(void* handle, int32_t* status, ST_VARKEL_EVENT_INFO* info);

/**
 * Copies the attachment of the item taken last: exactly its record's
 * dataLength bytes, so @p buffer must hold that many; then frees the item (the
 * data can be fetched once). 0 after the copy; 1 when no item is held or for a
 * NULL handle; 2 for a NULL buffer.
 */
VEVENT_API int32_t VEvent_GetAttachFileData(void* handle, uint8_t* buffer);

/** Writes the number of waiting items (the item taken last is not counted). 0; 2 for NULL @p count; 1 for a NULL handle. */
VEVENT_API int32_t VEvent_GetQueueCount(void* handle, int32_t* count);

/** Frees every waiting item and the item taken last. 0; 1 for a NULL handle. */
VEVENT_API int32_t VEvent_FlushQueue(void* handle);

/* ------------------------------------------------------------------------
 * Event polling
 * ------------------------------------------------------------------------ */

/**
 * Drops an image fetched before, polls the camera's event state into
 * @p polling and, when an event is active, fetches the event image (at most
 * 16 MiB) into the handle and sets @p polling->imageSize.
 * 0 when the poll succeeded and either no event was active or the image was
 * fetched; 1 when the poll or the fetch failed or for a NULL handle; 2 for a
 * NULL @p polling.
 */
VEVENT_API int32_t VEvent_GetPollingEvent(void* handle, ST_VARKEL_EVENT_POLLING_INFO* polling);

/**
 * Copies the fetched image into @p buffer, at most @p size bytes (nothing when
 * @p size is not positive), then frees the image, also when nothing was
 * copied, so it can be fetched once. 0 when an image was held; 2 when none is
 * held or for a NULL buffer; 1 for a NULL handle.
 */
VEVENT_API int32_t VEvent_GetPollingData(void* handle, uint8_t* buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* VARKELEVENT_H */
