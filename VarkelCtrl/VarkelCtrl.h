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
