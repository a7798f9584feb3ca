/*
 * VarkelCtrl.h — the camera-control library of the Varkel camera kit.
 *
 * A program creates a camera handle for a camera's address, port and
 * credentials and then reads and changes the camera's settings through the
 * VARKEL_* exports. Every export that reports an outcome returns a
 * VARKEL_RESULT; count exports return the count; create exports return a
 * handle or NULL. No export throws.
 *
 * Texts: every 8-bit text crossing these exports is zero-terminated UTF-8.
 * Records: packed, fixed-size structures that the caller allocates.
 * Threads: exports may be called from any thread, but one camera handle (and
 * everything it holds) must be used by one thread at a time.
 */
#ifndef VARKELCTRL_H
#define VARKELCTRL_H

#include <stddef.h>
#include <stdint.h>

#include "VarkelPlatform.h"

#if defined(VARKELCTRL_BUILD)
#define VARKEL_API __attribute__((visibility("default")))
#else
#define VARKEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Result codes
 * ------------------------------------------------------------------------ */

/** A 32-bit result: 0 success, otherwise one of the codes below. */
typedef int32_t VARKEL_RESULT;

#define VARKEL_SUCCESS                  0  /**< the operation succeeded */
#define VARKEL_INVALID_CAMERA_HANDLE    1  /**< a camera export got a NULL handle */
#define VARKEL_NULL_ID                  2  /**< defined for callers; never returned */
#define VARKEL_NULL_ARGUMENT            3  /**< a required pointer is NULL, or a length is not positive */
#define VARKEL_FAILED_FIND_ID           4  /**< defined for callers; never returned */
#define VARKEL_FAILED_FIND_INDEX        5  /**< a channel or item is not in the camera's list */
#define VARKEL_FAILED_SEND_PACKET       6  /**< defined for callers; never returned */
#define VARKEL_FAILED_PARSING_RESPONSE  7  /**< the camera could not parse what it was sent, or its reply was not a status document */
#define VARKEL_FAILED_AUTH_USER         8  /**< the camera answered 401 */
#define VARKEL_NOT_SUPPORTED            9  /**< the camera answered another status, or no usable reply body */
#define VARKEL_BAD_REQUEST             10  /**< defined for callers; never returned */
#define VARKEL_FAILED_UPDATE_CAMERA    11  /**< the camera refused a change (busy, device error, invalid operation or content) */
#define VARKEL_FAIL                    12  /**< any other failure */
#define VARKEL_INVALID_SERVER_HANDLE   13  /**< a NULL/zero stream, server or serial handle */
#define VARKEL_FAILED_CREATE_SOCK      14  /**< defined for callers; never returned */
#define VARKEL_NODATA                  15  /**< no frame or event waits */
#define VARKEL_FAILED_CONNECT          16  /**< no answer from the camera, or the connection was closed */
#define VARKEL_INVALID_EVENT_HANDLE    17  /**< unknown or NULL event handle */
#define VARKEL_FAILED_WAIT_RESPONSE    18  /**< a wait timed out */
#define VARKEL_BUFFER_TOO_SMALL        19  /**< the caller's buffer cannot hold the data; nothing was lost */

/* ------------------------------------------------------------------------
 * Camera handles
 * ------------------------------------------------------------------------ */

/**
 * Creates a camera handle. No request is sent. Only the low 16 bits of @p port
 * are used; port 443 selects HTTPS with the server certificate verified.
 * NULL texts are taken as empty. Returns NULL only when memory runs out.
 * The first live handle starts the talk-notification dispatcher.
 */
VARKEL_API void* VARKEL_CreateCameraHandle(const char* address, int32_t port,
                                           const char* user, const char* password);

/** Destroys a camera handle: 1 for NULL, else 0. The last live handle stops the
 *  talk-notification dispatcher, so never call it from a talk callback. */
VARKEL_API VARKEL_RESULT VARKEL_DestroyCameraHandle(void* handle);

/**
 * Copies the connection parameters given at creation into the outputs that
 * are not NULL (each text buffer must hold that text and its terminating
 * zero; the port is the unsigned 16-bit value). 1 for a NULL handle, else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetCameraConnectParameter(void* handle, char* address, int32_t* port,
                                                          char* user, char* password);

/**
 * Asks the camera for its device information with a 3 s connect time-out and
 * the given receive time-out (seconds). 0 when it answered 200 with a body;
 * otherwise 16 (no answer), 8 (401) or 9 (any other status). 1 for NULL.
 */
VARKEL_API VARKEL_RESULT VARKEL_IsConnectable(void* handle, int32_t receiveTimeoutSeconds);

/* ------------------------------------------------------------------------
 * Serial tunnel: a raw TCP connection to the camera's serial pass-through port
 * ------------------------------------------------------------------------ */

/**
 * Connects to a dotted IPv4 @p address and @p port with a 1 s connect limit.
 * @p receiveTimeoutSeconds bounds each VARKEL_ReadSerialData (0: none).
 * Returns the serial handle (never 0), or 0 on failure, a NULL address or a
 * port <= 0.
 */
VARKEL_API uintptr_t VARKEL_ConnectSerialPort(const char* address, int32_t port, int32_t receiveTimeoutSeconds);

/** Closes a serial connection: 13 for 0, else 0. */
VARKEL_API VARKEL_RESULT VARKEL_DisconnectSerialPort(uintptr_t serial);

/**
 * Receives once, up to @p size bytes, into @p buffer (which is zeroed first).
 * 13 for a 0 handle; 12 for a NULL buffer or a size <= 0; 18 when the receive
 * time-out expired (the connection stays usable); 16 when the camera closed
 * the connection; 12 for another socket error; else 0 with the count in
 * @p length (optional). The connection is never closed by this call.
 */
VARKEL_API VARKEL_RESULT VARKEL_ReadSerialData(uintptr_t serial, int32_t size, uint8_t* buffer, int32_t* length);

/**
 * Sends all @p length bytes. 13 for a 0 handle; 3 for a NULL buffer or a
 * length <= 0; 16 on a socket error or when nothing could be sent; else 0
 * with the count in @p sent (optional).
 */
VARKEL_API VARKEL_RESULT VARKEL_WriteSerialData(uintptr_t serial, const uint8_t* data, int32_t length, int32_t* sent);

/* ------------------------------------------------------------------------
 * PSIA settings areas (device, users, time, network, storage, serial ports, ...)
 *
 * Result forms shared by these exports:
 *  - reads ("Get"): 1 for a NULL handle, 3 for a NULL output, 0 on success;
 *    otherwise the outcome of the last HTTP exchange: 16 no answer, 8 for
 *    401, 9 for any other status (also a reply that could not be read, and an
 *    item that is not in the camera's list).
 *  - changes ("Set", "Add"): 1 for a NULL handle; otherwise the camera's
 *    PSIA statusCode mapped: 0, 1 and 7 give 0; 5 gives 7; 2, 3, 4 and 6 give
 *    11; others (also a reply without statusCode) give 12. A reply that is
 *    not a ResponseStatus gives 7. When the request itself failed, the HTTP
 *    outcome as for reads. An item whose record has an empty id, or that
 *    lies below an interface the camera does not list, is not sent: 11.
 *    "Add" is the same request as "Set": the item is written under the id
 *    inside the record, replacing an item of that id.
 *  - deletes and commands: 1 for a NULL handle, 0 on success, else as reads.
 *  - counts: 0 for a NULL handle, else the number of items read (the list is
 *    fetched again on every count; 0 when it cannot be read).
 * Items are named by their PSIA id as a number: the item whose id is the
 * decimal text of the number. The kit caches the lists it reads; item reads
 * are served from the cache once a list was read (a count refreshes it).
 * Texts in records are UTF-8, zero-terminated within their field.
 * ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------
 * Discovery, trigger-image and syslog servers, YUV conversion
 * ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------
 * Streaming (pass-through to libVarkelStreamer)
 * ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------
 * Camera events (pass-through to libVarkelEvent)
 *
 * An event handle (from VARKEL_Event_CreateHandle) reads and changes the
 * camera's event setup over its CGI pages and receives the events the camera
 * pushes on its event port. After VARKEL_Event_Start a receiver thread queues
 * each event (one item per attachment) and announces it by posting
 * WM_EVENT_NOTIFY (wParam the event handle, lParam 0) to the caller's message
 * window and by setting its event handle (VarkelPlatform.h); the caller then
 * drains the queue with VARKEL_Event_GetEventStatus and
 * VARKEL_Event_GetAttachFileData. Every call passes its arguments to the
 * event library unchanged (the event handle is not checked here) and maps
 * its result: 0 stays 0, 1 (NULL handle, failed camera request, nothing to
 * take) becomes VARKEL_INVALID_EVENT_HANDLE, 2 (NULL pointer, index out of
 * range, nothing to copy) becomes VARKEL_NULL_ARGUMENT.
 * The CGI calls of one handle must come from one thread at a time; the queue
 * calls may come from any thread. WM_EVENT_NOTIFY may arrive after the handle
 * was destroyed: ignore it then.
 * ------------------------------------------------------------------------ */


/*
 * The event records and codes are shared, byte for byte, with VarkelEvent.h;
 * whichever header comes first defines them.
 */
#ifndef VARKEL_EVENT_RECORDS_DEFINED
#define VARKEL_EVENT_RECORDS_DEFINED

#pragma pack(push, 1)

/**
 * One queued camera event, 529 bytes. The caller sets @c size before
 * VARKEL_Event_GetEventStatus: 529 or more receives the whole record; a
 * smaller value receives the older 527-byte layout (without @c param2).
 */
typedef struct ST_VARKEL_EVENT_INFO {
    uint32_t size;          /**< the layout the caller holds (see above) */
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
    uint32_t dataLength;    /**< attachment bytes VARKEL_Event_GetAttachFileData will copy */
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

/* Status of a queued item, from VARKEL_Event_GetEventStatus. */
/** A camera event; its record is copied to the caller. */
#define STATUS_EVENT 0
/** More than 10 items were waiting when an item was queued, or the queue's
 *  memory bound was reached and camera events were dropped; no record. */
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
static_assert(offsetof(ST_VARKEL_EVENT_INFO, dataLength) == 23, "ST_VARKEL_EVENT_INFO.dataLength offset");
static_assert(offsetof(ST_VARKEL_EVENT_INFO, param2) == 527, "ST_VARKEL_EVENT_INFO.param2 offset");
static_assert(sizeof(ST_VARKEL_EVENT_SETUP_INFO) == 336, "ST_VARKEL_EVENT_SETUP_INFO size");
static_assert(offsetof(ST_VARKEL_EVENT_SETUP_INFO, nId) == 294, "ST_VARKEL_EVENT_SETUP_INFO.nId offset");
static_assert(sizeof(ST_VARKEL_EVENT_NOTIFY_INFO) == 42, "ST_VARKEL_EVENT_NOTIFY_INFO size");
static_assert(sizeof(ST_VARKEL_EVENT_POLLING_INFO) == 16, "ST_VARKEL_EVENT_POLLING_INFO size");
static_assert(sizeof(ST_VARKEL_EVENT_CAPTURE_OFFSET) == 8, "ST_VARKEL_EVENT_CAPTURE_OFFSET size");
#else
_Static_assert(sizeof(ST_VARKEL_EVENT_INFO) == 529, "ST_VARKEL_EVENT_INFO size");
_Static_assert(offsetof(ST_VARKEL_EVENT_INFO, param2) == 527, "ST_VARKEL_EVENT_INFO.param2 offset");
_Static_assert(sizeof(ST_VARKEL_EVENT_SETUP_INFO) == 336, "ST_VARKEL_EVENT_SETUP_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_NOTIFY_INFO) == 42, "ST_VARKEL_EVENT_NOTIFY_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_POLLING_INFO) == 16, "ST_VARKEL_EVENT_POLLING_INFO size");
_Static_assert(sizeof(ST_VARKEL_EVENT_CAPTURE_OFFSET) == 8, "ST_VARKEL_EVENT_CAPTURE_OFFSET size");
#endif

/**
 * Creates an event handle for the camera at @p address (dotted IPv4 for the
 * event connection) whose CGI pages answer on HTTP @p port (low 16 bits; 443
 * selects HTTPS), and reads the camera's event port. Returns NULL for a NULL
 * or empty address; otherwise a handle, also when the camera is unreachable
 * (it then cannot connect until VARKEL_Event_SetParameter succeeds).
 */
VARKEL_API void* VARKEL_Event_CreateHandle(const char* address, int32_t port, const char* user,
                                           const char* password);

/** Stops the receiver and frees the handle with its queue, list and image. 0; 17 for NULL. */
VARKEL_API VARKEL_RESULT VARKEL_Event_DestroyHandle(void* eventHandle);

/**
 * Copies the CGI host, HTTP port (0..65535), user and password into the
 * outputs that are not NULL (each buffer must hold the text as it was set).
 * 0; 17 for a NULL handle.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetParameter(void* eventHandle, char* address, int32_t* port,
                                                   char* user, char* password);

/**
 * Replaces the CGI host, port, user and password and reads the event port;
 * only when that read succeeds does @p address become the event connection's
 * address. 0 when the port was read; 17 when not or for a NULL handle.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetParameter(void* eventHandle, const char* address, int32_t port,
                                                   const char* user, const char* password);

/** Reads the event port from the camera again into the handle and @p port (may be NULL). 0; 17 on failure. */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventPortNumber(void* eventHandle, int32_t* port);

/** Asks the camera to use event port @p port. 0 when it answered OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetEventPortNumber(void* eventHandle, int32_t port);

/** Reads the camera's event list again and writes its number of entries. 0; 17 on failure (or no entry); 3 for NULL @p count. */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetSetupCount(void* eventHandle, int32_t* count);

/**
 * Copies list entry @p index (the list is read first when the handle holds
 * none) into @p setup when that is not NULL; after a failure @p setup is
 * zeroed. 0; 3 for an index out of range or a list that stays empty; 17 for
 * a NULL handle.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetSetupInfo(void* eventHandle, int32_t index,
                                                   ST_VARKEL_EVENT_SETUP_INFO* setup);

/** Sends an event definition (eId, eventType, eventDescription); list re-read on OK. 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetSetupInfo(void* eventHandle, ST_VARKEL_EVENT_SETUP_INFO setup);

/** The same request and result as VARKEL_Event_SetSetupInfo. */
VARKEL_API VARKEL_RESULT VARKEL_Event_AddSetupInfo(void* eventHandle, ST_VARKEL_EVENT_SETUP_INFO setup);

/** Deletes event definition @p eventId; list re-read on OK. 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_DeleteSetupInfo(void* eventHandle, int32_t eventId);

/** Sends notification (nId, notificationMethod, notificationInterval) of event @p eventId. 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetSetupNotify(void* eventHandle, int32_t eventId,
                                                     ST_VARKEL_EVENT_NOTIFY_INFO notify);

/** The same request and result as VARKEL_Event_SetSetupNotify. */
VARKEL_API VARKEL_RESULT VARKEL_Event_AddSetupNotify(void* eventHandle, int32_t eventId,
                                                     ST_VARKEL_EVENT_NOTIFY_INFO notify);

/** Deletes notification @p notifyId of event @p eventId (the event stays). 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_DeleteSetupNotify(void* eventHandle, int32_t eventId, int32_t notifyId);

/**
 * Starts the receiver (a running one is stopped first): it connects within
 * 1 s to the handle's address and event port, echoes keep-alives and queues
 * each event, announcing every queued item to @p window and @p event (each
 * may be NULL). A failed connect queues nothing; a connection that ends later
 * without a stop queues STATUS_DISCONNECTED (not after
 * EVENT_CONNECTION_LIMIT). 0 when the thread started; 17 otherwise.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_Start(void* eventHandle, VK_HWND window, VK_HANDLE event);

/** Stops the receiver and waits for it; waiting items stay. 0; 17 for a NULL handle. */
VARKEL_API VARKEL_RESULT VARKEL_Event_Stop(void* eventHandle);

/**
 * Frees the item taken last, takes the oldest waiting item, writes its status
 * (STATUS_*) and copies the event record into @p info: 529 bytes when
 * @p info->size is 529 or more, else 527 bytes (the caller's size field then
 * stays). The copy is made whatever the outcome (a zeroed record when no
 * event record was taken). 0 when an item was taken; 17 when none waits or
 * for a NULL handle; 3 for a NULL pointer (nothing taken).
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventStatus(void* eventHandle, int32_t* status, ST_VARKEL_EVENT_INFO* info);

/**
 * Copies the attachment of the item taken last, exactly its record's
 * dataLength bytes (the buffer must hold them), and frees the item.
 * 0; 17 when no item is held; 3 for a NULL buffer.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetAttachFileData(void* eventHandle, uint8_t* buffer);

/** Writes the number of waiting items. 0; 3 for NULL @p count; 17 for a NULL handle. */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetQueueCount(void* eventHandle, int32_t* count);

/** Frees every waiting item and the item taken last. 0; 17 for a NULL handle. */
VARKEL_API VARKEL_RESULT VARKEL_Event_FlushQueue(void* eventHandle);

/** Reads the three trigger-capture offset pairs (a pair not reported stays). 0; 17 on failure; 3 for a NULL pointer. */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetTriggerCaptureInfo(void* eventHandle, ST_VARKEL_EVENT_CAPTURE_OFFSET* offset0,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET* offset1,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET* offset2);

/** Writes the three trigger-capture offset pairs. 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetTriggerCaptureInfo(void* eventHandle, ST_VARKEL_EVENT_CAPTURE_OFFSET offset0,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET offset1,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET offset2);

/** Makes the camera execute capture @p captureId. 0 on OK; 17 otherwise. */
VARKEL_API VARKEL_RESULT VARKEL_Event_SetTriggerCaptureEvent(void* eventHandle, int32_t captureId);

/**
 * Polls the camera's event state into @p polling and, when an event is active,
 * fetches its image (at most 16 MiB) into the handle and sets imageSize.
 * 0; 17 when the poll or the fetch failed; 3 for NULL @p polling.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventPolling(void* eventHandle, ST_VARKEL_EVENT_POLLING_INFO* polling);

/**
 * Copies the polled image, at most @p size bytes, and frees it (also when
 * nothing was copied). 0 when an image was held; 3 when none is or for a NULL
 * buffer; 17 for a NULL handle.
 */
VARKEL_API VARKEL_RESULT VARKEL_Event_GetPollingData(void* eventHandle, uint8_t* buffer, int32_t size);

/* ------------------------------------------------------------------------
 * Talk notifications
 * ------------------------------------------------------------------------ */

/** Talk notification codes passed to VARKEL_TALK_NOTIFY_CALLBACK. */
#define VARKEL_TALK_NOTIFY_CONNECT_FAILED 0  /**< the TCP talk connection failed */
#define VARKEL_TALK_NOTIFY_CAMERA_ENDED   1  /**< the camera ended the talk */
#define VARKEL_TALK_NOTIFY_FILE_END       2  /**< file talking reached the end of the file */

/**
 * Called on the kit's talk-notification thread, one notification at a time,
 * with the user value given to VARKEL_SetTalkNotify, the camera handle and a
 * code above. The result is not used. Must not destroy the last camera handle.
 */
typedef int32_t (*VARKEL_TALK_NOTIFY_CALLBACK)(uintptr_t user, void* camera, int32_t code);

#ifdef __cplusplus
} /* extern "C" */

/** An empty class; only its copy assignment is exported (it returns *this). */
class VARKEL_API CVarkelCtrl {
public:
    CVarkelCtrl& operator=(const CVarkelCtrl& other);
};
#endif

#endif /* VARKELCTRL_H */
