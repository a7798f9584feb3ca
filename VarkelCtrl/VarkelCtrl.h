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

/* Message windows (VK_HWND), event handles (VK_HANDLE) and message numbers. */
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
#define VARKEL_INVALID_SERVER_HANDLE   13  /**< a NULL/zero stream or server handle; a serial handle that is 0 or disconnected */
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
 * @p address is a host name, an IPv4 address, or an IPv6 address in square
 * brackets as in a URL ("[::1]"): it goes into the camera's URLs as given,
 * so a bare "::1" makes no valid URL and every request fails with
 * VARKEL_FAILED_CONNECT (16).
 * NULL texts are taken as empty. Returns NULL only when memory runs out.
 * The first live handle starts the talk-notification dispatcher.
 */
VARKEL_API void* VARKEL_CreateCameraHandle(const char* address, int32_t port,
                                           const char* user, const char* password);

/** Destroys a camera handle: 1 for NULL, else 0. Its talk session is stopped
 *  first, and talk notifications of the handle not yet delivered are dropped.
 *  The last live handle stops the talk-notification dispatcher; this may be
 *  done from inside a talk callback too. */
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
 * the given receive time-out (seconds; 0 or less: 30): a silence of the
 * receive time-out ends it, and so does a camera that trickles (the rate
 * floor of the PSIA settings below). 0 when it answered 200 with a body;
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
 * port <= 0. A serial handle is an opaque value, not a descriptor; values are
 * not reused, so a handle used after its disconnect gets 13.
 */
VARKEL_API uintptr_t VARKEL_ConnectSerialPort(const char* address, int32_t port, int32_t receiveTimeoutSeconds);

/**
 * Closes a serial connection: 13 for 0 or a handle already disconnected, else
 * 0. A read or write on the handle that blocks in another thread ends at once
 * with 16.
 */
VARKEL_API VARKEL_RESULT VARKEL_DisconnectSerialPort(uintptr_t serial);

/**
 * Receives once, up to @p size bytes, into @p buffer (which is zeroed first).
 * 13 for a 0 or disconnected handle; 12 for a NULL buffer or a size <= 0; 18
 * when the receive time-out expired (the connection stays usable); 16 when the
 * camera closed the connection or the handle was disconnected meanwhile; 12
 * for another socket error; else 0 with the count in
 * @p length (optional). The connection is never closed by this call.
 */
VARKEL_API VARKEL_RESULT VARKEL_ReadSerialData(uintptr_t serial, int32_t size, uint8_t* buffer, int32_t* length);

/**
 * Sends all @p length bytes. 13 for a 0 or disconnected handle; 3 for a NULL buffer or a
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
 *    not a ResponseStatus gives 7 (the serial port's write excepted). When
 *    the request itself failed, the HTTP outcome as for reads. An item whose
 *    record has an empty id, that lies below an interface the camera does
 *    not list, that the camera no longer has when the kit reads it again
 *    before the write (404), or with a text of the caller's the kit could
 *    not send whole (see "Texts" below for both), is not sent: 11.
 *    "Add" is the same request as "Set": the item is written under the id
 *    inside the record, replacing an item of that id.
 *  - deletes and commands: 1 for a NULL handle, 0 on success, else as reads.
 *  - counts: 0 for a NULL handle, else the number of items read (the list is
 *    fetched again on every count; 0 when it cannot be read).
 * Items are named by their PSIA id as a number: the item whose id is the
 * decimal text of the number. The kit caches the lists it reads; item reads
 * are served from the cache once a list was read (a count refreshes it).
 * Texts in records are UTF-8, zero-terminated within their field. No text
 * is cut on its way to a camera:
 *  - The camera's texts are read whole, however long. A record shows as much
 *    of each as its field holds: a descriptive text (a description, path,
 *    file or channel name, subject, facility) cut to the field's width less
 *    one, a text that names something (an address, host, user or account
 *    name, URL, password) whole or, when it does not fit, as "NA". While the
 *    caller leaves such a field as the kit filled it, a write sends the
 *    camera's whole text back, also one longer than the kit's own field
 *    widths below (an IPv6 address of 28 characters, a description of 68, a
 *    subject or upload path of 96 bytes or more), for the device identity,
 *    users, NTP servers, the network interfaces' IP address, discovery,
 *    syslog servers and IP filter addresses, streaming channels, event
 *    triggers and the notification methods with their mail, FTP and HTTP
 *    hosts. The kit keeps up to 4096 bytes of such a text; a longer one goes
 *    back as the element left out, so the camera keeps its own. A handle
 *    keeps such texts within 4 MiB in all (4,194,304 bytes of heap, the
 *    newest record's always): past that the texts of the records read
 *    longest ago are dropped first, and a write of such a record reads it
 *    again first, as a fresh handle would (an item of a list alone, one GET;
 *    an item of a list that carries its items, or a whole list, with the
 *    list), then sends its texts whole. A field the caller left as the record
 *    showed it when read then goes as the camera holds it now: whole, the
 *    text read before when the camera still has it, else the camera's new
 *    text, when another client has changed it since (a field the camera now
 *    leaves empty or absent is left out of the document, so the camera keeps
 *    it); never the cut or mark of a text the camera no longer has. A field
 *    the caller changed goes as the caller wrote it. When that read fails
 *    nothing is sent: the write reports 11 when the camera answers 404 for
 *    an item of a list (the item is gone), else the read's outcome. A list
 *    of 65,000 items with four texts of 4 KiB each so keeps 4 MiB of them,
 *    not 1.1 GB.
 *  - A text the caller gives (one that differs from what the kit filled in)
 *    goes to the camera whole, as long as its field in the record holds it
 *    with its zero, also where that is longer than the kit's own field for it
 *    (IPv4 addresses 15 bytes, IPv6 addresses 23, host names 19, user and
 *    account names 23, passwords 15, channel names 19, the device name 31,
 *    an IP filter's bit mask 31): such a text goes beside the kit's record,
 *    as the camera's long texts do. A field filled to its last byte with no
 *    zero is taken for a longer text cut to the field: where it is longer
 *    than the kit's own field it is refused with 11 and nothing is sent.
 *    What the camera itself refuses is reported as for any write.
 *  - An IPv6 address has many texts. A camera's that does not fit its field
 *    as written reads in its RFC 5952 form when that fits (2001:db8::1 for
 *    2001:0db8:0000:0000:0000:0000:0000:0001) and goes back as the camera
 *    wrote it while left alone. A caller's longer than 23 characters goes in
 *    its RFC 5952 form when that has at most 23, else as written, as does
 *    one that fills its field (it may be a longer text cut to the field, so
 *    it is not rewritten). An address with a zone ("%eth0") is taken as it
 *    is written.
 *  - A text that reads "NA" is one the camera did not report or whose text
 *    did not fit the record: a write sends the camera's own text back when
 *    the kit holds it, and otherwise leaves the element out, so "NA" never
 *    reaches the camera; an empty password is one not set and is never sent.
 * After a successful write the texts the kit holds for a record are those
 * written: a field the caller changed no longer brings the camera's back.
 * Time: reads and deletes wait 3 s to connect and 3 s to receive, writes
 * 10 s and 30 s. No exchange has a total time: a long list (50,000
 * recordings, 9.8 MB, at 1 MB/s; 100 recordings, 19 KB, at 2 KB/s) comes
 * whole at the camera's pace, as a large file does through
 * VARKEL_GetStorageVolumeFileData. Two limits end an exchange as no answer
 * (16): a silence of the receive time-out (no byte moving either way), and
 * the rate floor: once connect plus receive time-out have passed (6 s for a
 * read, 40 s for a write), fewer than 1 KiB moving in one receive time-out
 * (341 bytes/s for a read) is a camera that trickles. Replies held in
 * memory (every read, write and delete here) are at most 16 MiB. The limits
 * are checked about once a second, so an exchange may run up to a second
 * past them. A 200 reply cut short of its Content-Length is no answer
 * either (16), never a shorter list; an error status whose page is cut
 * keeps its status (401: 8).
 * ------------------------------------------------------------------------ */

#ifdef __cplusplus
#define VARKEL_PSIA_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VARKEL_PSIA_CHECK(cond, msg) _Static_assert(cond, msg)
#endif

#pragma pack(push, 1)

/** The camera's identity ("/PSIA/System/deviceInfo"). 380 bytes. */
typedef struct ST_VARKEL_DEVICE_INFO {
    char deviceName[100];     /**< the camera's name (a caller's goes whole, up to 99 bytes) */
    char deviceID[100];
    char model[50];
    char serialNumber[50];
    char macAddress[30];
    char firmwareVersion[50];
} ST_VARKEL_DEVICE_INFO;

/** One serial port ("/PSIA/System/Serial/ports/<id>"). 30 bytes. */
typedef struct ST_VARKEL_SERIAL_PORT_INFO {
    char id[10];               /**< the port's id */
    uint16_t enabled;          /**< 0 off, 1 on */
    uint16_t serialPortType;   /**< 0 "RS485", 1 "RS422", 2 "RS232" */
    uint16_t duplexMode;       /**< 0 "half", 1 "full" */
    uint16_t direction;        /**< 0 "monodirectional", 1 "bdirectional" */
    uint32_t baudRate;
    uint32_t dataBits;
    uint16_t parityType;       /**< 0 "none", 1 "even", 2 "odd", 3 "mark", 4 "space" */
    uint16_t stopBits;         /**< 0 "1", 1 "1.5", 2 "2" */
} ST_VARKEL_SERIAL_PORT_INFO;

/** One user account ("/PSIA/Security/AAA/users/<id>"). 90 bytes. A caller's
 *  name and password go to the camera whole, up to the 49 and 19 bytes the
 *  fields hold (also past the 23 and 15 of the kit's own fields): a cut name
 *  or password would be credentials nobody set. */
typedef struct ST_VARKEL_USER_ACCOUNT_INFO {
    char id[10];
    char userName[50];
    char password[20];
    char protocolID[10];
} ST_VARKEL_USER_ACCOUNT_INFO;

/** The camera's clock ("/PSIA/System/time"). 202 bytes. The camera stores at
 *  most 63 bytes of each text. */
typedef struct ST_VARKEL_TIME_INFO {
    uint16_t timeMode;   /**< 0 "NTP", 1 "manual" */
    char localTime[100];
    char timeZone[100];
} ST_VARKEL_TIME_INFO;

/** One NTP server ("/PSIA/System/time/ntpServers/<id>"). 104 bytes. */
typedef struct ST_VARKEL_NTP_SERVER_INFO {
    char id[10];
    uint16_t addressingFormatType;   /**< 0 "ipaddress", 1 "hostname" */
    uint16_t portNo;
    char hostName[50];               /**< the caller's and the camera's whole */
    char ipAddress[20];
    char ipv6Address[20];            /**< a longer camera address reads in its RFC 5952 form or "NA"; goes back whole */
} ST_VARKEL_NTP_SERVER_INFO;

/** The IP settings of one network interface (".../interfaces/<id>/ipAddress"). 228 bytes.
 *  A camera's IPv6 address of up to 29 characters reads whole and goes back
 *  whole while left alone; a caller's goes whole too, in its RFC 5952 form
 *  when that has at most 23 characters. A gateway or name server goes to the
 *  camera with whichever of its two addresses it has, also one with only an
 *  IPv6 address. */
typedef struct ST_VARKEL_NETWORK_IP_ADDR_INFO {
    uint16_t ipVersion;        /**< 0 "v4", 1 "v6", 2 "dual" */
    uint16_t addressingType;   /**< 0 "static", 1 "dynamic", 2 "apipa" */
    char ipAddress[20];
    char subnetMask[20];
    char ipv6Address[30];
    uint32_t bitMask;
    char defaultGatewayIPAddress[20];
    char defaultGatewayIPv6Address[30];
    char primaryDNSIPAddress[20];
    char primaryDNSIPv6Address[30];
    char secondaryDNSIPAddress[20];
    char secondaryDNSIPv6Address[30];
} ST_VARKEL_NETWORK_IP_ADDR_INFO;

/** The discovery settings of one interface (".../interfaces/<id>/discovery"). 66 bytes. */
typedef struct ST_VARKEL_NETWORK_DISCOVERY_INFO {
    int32_t upnpEnabled;                /**< 0 off, 1 on (also when the camera omits it) */
    int32_t zeroconfEnabled;            /**< as upnpEnabled */
    int32_t multicastDiscoveryEnabled;  /**< as upnpEnabled */
    char ipAddress[20];                 /**< multicast discovery address */
    char ipv6Address[30];
    uint16_t portNo;
    uint16_t ttl;
} ST_VARKEL_NETWORK_DISCOVERY_INFO;

/** One syslog server of an interface (".../syslog/servers/<id>"). 214 bytes. */
typedef struct ST_VARKEL_SYSLOG_SERVER_INFO {
    char id[10];
    uint16_t addressingFormatType;   /**< 0 "ipaddress", 1 "hostname" */
    uint16_t portNo;
    char hostName[50];               /**< the caller's and the camera's whole */
    char ipAddress[20];
    char ipv6Address[30];            /**< a caller's goes whole (see "Texts" above) */
    char facilityType[50];
    char severity[50];
} ST_VARKEL_SYSLOG_SERVER_INFO;

/** One IP filter address of an interface (".../ipFilter/filterAddresses/<id>"). 199 bytes. */
typedef struct ST_VARKEL_IP_FILTER_ADDRESS_INFO {
    char id[10];
    uint16_t permissionType;      /**< 0 "deny", 1 "allow" */
    uint16_t addressFilterType;   /**< 0 "mask", 1 "range" */
    char startIPAddress[20];      /**< range */
    char endIPAddress[20];
    char startIPv6Address[30];
    char endIPv6Address[30];
    char maskIPAddress[20];       /**< mask */
    char maskIPv6Address[30];
    char bitMask[35];
} ST_VARKEL_IP_FILTER_ADDRESS_INFO;

/** One storage volume ("/PSIA/System/Storage/volumes"). 594 bytes. A text the
 *  camera left out reads "NA". A volume whose capacity the camera left out is
 *  not listed: the count skips it and its id reads as unknown. */
typedef struct ST_VARKEL_STORAGE_VOLUME_INFO {
    char id[30];
    char volumeName[80];
    char volumePath[80];
    char volumeDescription[80];
    char volumeType[80];
    char storageDescription[80];
    char storageLocation[80];
    char storageType[80];
    float capacity;
} ST_VARKEL_STORAGE_VOLUME_INFO;

/** One file of a volume (".../volumes/<id>/files"). 194 bytes. */
typedef struct ST_VARKEL_STORAGE_FILE_INFO {
    char id[30];
    char fileName[80];
    char fileTimeStamp[80];
    float fileSize;   /**< as the camera states it; 4294967296.0 when it does not */
} ST_VARKEL_STORAGE_FILE_INFO;

/** One audio channel ("/PSIA/System/Audio/channels/<id>"). 44 bytes. A value
 *  the camera did not send reads 65535. */
typedef struct ST_VARKEL_AUDIO_INFO {
    char id[30];                 /**< the camera stores at most 19 bytes; a longer id is refused */
    uint16_t enabled;            /**< 0 off, 1 on */
    uint16_t audioMode;          /**< 0 "listenonly", 1 "talkonly", 2 "talkorlisten", 3 "talkandlisten" */
    uint16_t microphoneEnabled;
    uint16_t microphoneSource;   /**< 0 "internal", 1 "external" */
    uint16_t microphoneVolume;
    uint16_t speakerEnabled;
    uint16_t speakerVolume;
} ST_VARKEL_AUDIO_INFO;

/** The picture settings of a video input channel
 *  ("/PSIA/System/Video/inputs/channels/<id>"). 138 bytes. The 32-bit fields
 *  marked 16 travel as 16-bit values: a read zero-extends, a write keeps the
 *  low 16 bits. A value the camera did not send reads 65535 (16-bit travel)
 *  or 4294967295. The lens focus mode is not carried: a write leaves it as
 *  the camera has it. */
typedef struct ST_VARKEL_FEATURE_INFO {
    char id[10];                      /**< channel id */
    char inputPort[10];
    uint32_t powerLineFrequencyMode;  /**< 16; 0 "50hz", 1 "60hz" */
    uint32_t whiteBalanceMode;        /**< 16; 0 "manual", 1 "auto", 2 "indoor", 3 "outdoor" */
    uint32_t whiteBalanceLevel;       /**< 16 */
    uint32_t exposureMode;            /**< 16; 0 "manual", 1 "auto" */
    uint32_t exposureTarget;
    uint32_t exposureAutoMin;
    uint32_t exposureAutoMax;
    uint32_t gainLevel;               /**< 16 */
    uint32_t gammaCorrectionLevel;    /**< 16 */
    uint32_t brightnessLevel;         /**< 16 */
    uint32_t contrastLevel;           /**< 16 */
    uint32_t sharpnessLevel;          /**< 16 */
    uint32_t saturationLevel;         /**< 16 */
    uint32_t hueLevel;                /**< 16 */
    uint32_t dayNightFilterType;      /**< 16; 0 "day", 1 "night", 2 "auto" */
    uint32_t switchScheduleEnabled;   /**< 16; 0 false, 1 true */
    char beginTime[20];               /**< day/night switch time */
    char endTime[20];
    uint16_t irisMode;                /**< 0 "manual", 1 "auto", 2 "override" */
    uint32_t reserved1;               /**< not read or written by the kit */
    uint32_t reserved2;               /**< not read or written by the kit */
    uint32_t gammaCorrectionEnabled;  /**< 16; 0 false, 1 true */
} ST_VARKEL_FEATURE_INFO;

/** A text overlay of the first video input channel
 *  (".../channels/<ch>/overlays/text/<id>"). 122 bytes. */
typedef struct ST_VARKEL_TEXT_INFO {
    char id[10];                   /**< overlay id */
    uint16_t enabled;              /**< 0 false, 1 true */
    uint16_t timeStampEnabled;     /**< 0 false, 1 true */
    char dateTimeFormat[20];
    char backgroundColor[8];
    char fontColor[8];
    uint16_t fontSize;
    uint16_t reserved;             /**< carried unchanged; no document holds it */
    char displayText[64];          /**< a longer text from the camera is cut to 63 characters */
    uint16_t horizontalAlignType;  /**< 0 "left", 1 "right", 2 "center" */
    uint16_t verticalAlignType;    /**< 0 "top", 1 "bottom" */
} ST_VARKEL_TEXT_INFO;

/** One point of a region outline. */
typedef struct ST_VARKEL_REGION_COORDINATE {
    int32_t positionX;
    int32_t positionY;
} ST_VARKEL_REGION_COORDINATE;

/** A privacy-mask region of the first video input channel
 *  (".../channels/<ch>/privacyMask/regions/<id>"). 142 bytes. */
typedef struct ST_VARKEL_PRIVACY_MASK_REGION_INFO {
    char id[10];                                 /**< region id */
    uint16_t enabled;                            /**< 0 false, 1 true */
    uint16_t coordinateCount;                    /**< points in use */
    ST_VARKEL_REGION_COORDINATE coordinates[16]; /**< copied whole whatever the count */
} ST_VARKEL_PRIVACY_MASK_REGION_INFO;

/** The first motion detection ("/PSIA/Custom/MotionDetection/<id>"). 54 bytes. */
typedef struct ST_VARKEL_MOTION_INFO {
    char id[10];
    uint16_t enabled;                  /**< 0 false, 1 true */
    uint16_t regionCount;              /**< regions the camera listed; a write sends at most the regions the kit holds */
    uint32_t samplingInterval;
    uint32_t startTriggerTime;
    uint32_t endTriggerTime;
    uint16_t directionSensitivity;     /**< 0 "left-right", 1 "right-left", 2 "up-down", 3 "down-up" */
    uint16_t regionType;               /**< 0 "grid", 1 "roi" */
    uint32_t minObjectSize;
    uint32_t maxObjectSize;
    uint32_t rowGranularity;           /**< grid */
    uint32_t columnGranularity;        /**< grid */
    uint32_t minHorizontalResolution;  /**< ROI */
    uint32_t minVerticalResolution;    /**< ROI */
} ST_VARKEL_MOTION_INFO;

/** A region of the first motion detection
 *  ("/PSIA/Custom/MotionDetection/<m>/regions/<id>"). 148 bytes. */
typedef struct ST_VARKEL_MOTION_REGION_INFO {
    char id[10];
    uint16_t enabled;                            /**< 0 false, 1 true */
    uint16_t maskEnabled;                        /**< 0 false, 1 true */
    uint16_t sensitivityLevel;
    uint16_t detectionThreshold;
    uint16_t coordinateCount;                    /**< points in use */
    ST_VARKEL_REGION_COORDINATE coordinates[16]; /**< copied whole whatever the count */
} ST_VARKEL_MOTION_REGION_INFO;

/** The transport part of a streaming channel: bytes 62 to 149 of
 *  ST_VARKEL_STREAM_INFO, 88 bytes. */
typedef struct ST_VARKEL_STREAM_TRANSPORT_INFO {
    uint16_t rtspPortNo;
    int32_t maxPacketSize;
    int32_t audioPacketLength;
    int32_t audioInboundPacketLength;
    uint16_t audioInboundPortNo;
    uint16_t audioSourcePortNo;
    uint16_t videoSourcePortNo;
    uint16_t controlProtocols;     /**< bit 0 (1) "HTTP" listed, bit 1 (2) "RTSP" listed */
    uint16_t unicastEnabled;
    uint16_t rtpTransportType;     /**< 0 "RTP/UDP", 1 "RTP/TCP" */
    char interfaceID[10];          /**< "NA" when the camera's id does not fit */
    uint16_t multicastEnabled;
    uint16_t userTriggerThreshold;
    char destIPAddress[20];        /**< a caller's goes whole, also past the kit's own 15 bytes */
    uint16_t videoDestPortNo;
    uint16_t audioDestPortNo;
    char destIPv6Address[20];      /**< "NA" when the camera's address does not fit */
    uint16_t ttl;
    uint16_t securityEnabled;
} ST_VARKEL_STREAM_TRANSPORT_INFO;

/** The video part of a streaming channel: bytes 150 to 201 of
 *  ST_VARKEL_STREAM_INFO, 52 bytes. */
typedef struct ST_VARKEL_STREAM_VIDEO_INFO {
    char videoInputChannelID[10];  /**< "NA" when the camera's id does not fit */
    uint16_t videoEnabled;
    uint16_t videoCodecType;       /**< 0 "MPEG4", 1 "MJPEG", 2 "3GP", 3 "H.264", 4 "MPNG" */
    uint16_t videoScanType;        /**< 0 "progressive", 1 "interlaced" */
    uint16_t videoQualityControlType; /**< 0 "cbr", 1 "vbr" */
    int32_t videoResolutionWidth;
    int32_t videoResolutionHeight;
    int32_t videoPositionX;
    int32_t videoPositionY;
    uint16_t constantBitRate;
    uint16_t fixedQuality;
    uint16_t vbrUpperCap;
    uint16_t vbrLowerCap;
    uint16_t maxFrameRate;
    uint16_t keyFrameInterval;
    uint16_t rotationDegree;
    uint16_t mirrorEnabled;
    uint16_t snapShotImageType;    /**< 0 "JPEG", 1 "GIF", 2 "PNG" */
} ST_VARKEL_STREAM_VIDEO_INFO;

/** The audio part of a streaming channel: bytes 202 to 223 of
 *  ST_VARKEL_STREAM_INFO, 22 bytes. */
typedef struct ST_VARKEL_STREAM_AUDIO_INFO {
    char audioInputChannelID[10];  /**< "NA" when the camera's id does not fit */
    uint16_t audioEnabled;
    uint16_t audioCompressionType; /**< 0 "G.711alaw", 1 "G.711ulaw", 2 "G.726", 3 "G.729", 4 "G.729a",
                                        5 "G.729b", 6 "PCM", 7 "MP3", 8 "AC3", 9 "AAC", 10 "ADPCM" */
    uint16_t audioInboundCompressionType; /**< same words */
    uint16_t audioBitRate;
    uint16_t audioSamplingRate;
    uint16_t audioResolution;
} ST_VARKEL_STREAM_AUDIO_INFO;

/** One streaming channel ("/PSIA/Streaming/channels/<id>"). 224 bytes. Bytes
 *  62 to 149 (rtspPortNo to securityEnabled), 150 to 201 (videoInputChannelID
 *  to snapShotImageType) and 202 to 223 (audioInputChannelID to
 *  audioResolution) are the transport, video and audio records above, which
 *  the slice exports read and write on their own. Texts that name something
 *  (interfaceID, destIPv6Address, the input channel ids) read "NA" when the
 *  camera's text does not fit, and writing the record back sends the
 *  camera's text whole; so does a channelName the record shows cut. A
 *  caller's texts go whole up to what their fields hold (channelName 49
 *  bytes, destIPAddress 19, destIPv6Address 19, the ids 9), also past the
 *  kit's own 19 of a channel name and 15 of an address. */
typedef struct ST_VARKEL_STREAM_INFO {
    char id[10];
    char channelName[50];
    uint16_t enabled;
    uint16_t rtspPortNo;
    int32_t maxPacketSize;
    int32_t audioPacketLength;
    int32_t audioInboundPacketLength;
    uint16_t audioInboundPortNo;
    uint16_t audioSourcePortNo;
    uint16_t videoSourcePortNo;
    uint16_t controlProtocols;
    uint16_t unicastEnabled;
    uint16_t rtpTransportType;
    char interfaceID[10];
    uint16_t multicastEnabled;
    uint16_t userTriggerThreshold;
    char destIPAddress[20];
    uint16_t videoDestPortNo;
    uint16_t audioDestPortNo;
    char destIPv6Address[20];
    uint16_t ttl;
    uint16_t securityEnabled;
    char videoInputChannelID[10];
    uint16_t videoEnabled;
    uint16_t videoCodecType;
    uint16_t videoScanType;
    uint16_t videoQualityControlType;
    int32_t videoResolutionWidth;
    int32_t videoResolutionHeight;
    int32_t videoPositionX;
    int32_t videoPositionY;
    uint16_t constantBitRate;
    uint16_t fixedQuality;
    uint16_t vbrUpperCap;
    uint16_t vbrLowerCap;
    uint16_t maxFrameRate;
    uint16_t keyFrameInterval;
    uint16_t rotationDegree;
    uint16_t mirrorEnabled;
    uint16_t snapShotImageType;
    char audioInputChannelID[10];
    uint16_t audioEnabled;
    uint16_t audioCompressionType;
    uint16_t audioInboundCompressionType;
    uint16_t audioBitRate;
    uint16_t audioSamplingRate;
    uint16_t audioResolution;
} ST_VARKEL_STREAM_INFO;

/** The numeric capabilities of a streaming channel (".../channels/<id>/capabilities").
 *  128 bytes, read only. A range word holds the minimum in its low 16 bits
 *  and the maximum in its high 16 bits (0 where the camera gave none); an
 *  "EnabledDefault" word is 1 when the element's default is present and not
 *  "false"; an "OptionLength" is the length of the element's option text.
 *  All zero when the channel's capabilities could not be read. */
typedef struct ST_VARKEL_STREAM_CAPA_RANGE_INFO {
    uint32_t reserved;
    uint32_t idOptionLength;
    uint32_t channelName;
    uint32_t enabledDefault;
    uint32_t rtspPortNo;
    int32_t rtspPortNoDefault;
    uint32_t maxPacketSize;
    uint32_t audioPacketLength;
    uint32_t audioInboundPacketLength;
    uint32_t audioInboundPortNo;
    uint32_t videoSourcePortNo;
    uint32_t audioSourcePortNo;
    uint32_t unicastEnabledDefault;
    uint32_t multicastEnabledDefault;
    uint32_t videoDestPortNo;
    uint32_t audioDestPortNo;
    uint32_t destIPAddress;
    uint32_t destIPv6Address;
    uint32_t ttl;
    uint16_t ttlDefault;
    uint16_t ttlReserved;          /**< always 0 */
    uint32_t securityEnabledDefault;
    uint32_t videoEnabledDefault;
    uint32_t videoInputChannelIDOptionLength;
    uint32_t videoResolutionWidth;
    uint32_t videoResolutionHeight;
    uint32_t videoPositionX;
    uint32_t videoPositionY;
    uint32_t constantBitRate;
    uint32_t fixedQuality;
    uint32_t keyFrameInterval;
    uint32_t mirrorEnabledDefault;
    uint32_t audioEnabledDefault;
} ST_VARKEL_STREAM_CAPA_RANGE_INFO;

/** An event trigger ("/PSIA/Custom/Event/triggers/<id>"). 82 bytes. */
typedef struct ST_VARKEL_EVENT_TRIGGER_INFO {
    char id[20];                     /**< a longer id is refused on a write */
    char eventDescription[30];       /**< a longer camera text is cut; it goes back whole while unchanged */
    char inputIOPortID[20];
    uint16_t eventType;              /**< 0 "IO", 1 "VMD", 2 "videoloss", 3 "raidfailure", 4 "recordingfailure",
                                          5 "badvideo", 6 "POS", 7 "analytics", 8 "fanfailure", 9 "overheat" */
    uint16_t reserved;               /**< carried both ways, in no document */
    uint32_t intervalBetweenEvents;
    uint32_t notificationCount;      /**< notifications the trigger document listed */
} ST_VARKEL_EVENT_TRIGGER_INFO;

/** One notification of a trigger (".../triggers/<id>/notifications/<id>"). 48 bytes. */
typedef struct ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO {
    char id[20];                     /**< at most 19 bytes; a longer id is refused */
    char outputIOPortID[20];
    uint16_t notificationMethod;     /**< 0 "email", 1 "IM", 2 "IO", 3 "syslog", 4 "HTTP", 5 "FTP" */
    uint16_t notificationRecurrence; /**< 0 "beginning", 1 "beginningandend", 2 "recurring" */
    uint32_t notificationInterval;
} ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO;

/** The event schedule ("/PSIA/Custom/Event/schedule"). 134 bytes. */
typedef struct ST_VARKEL_EVENT_SCHEDULE_INFO {
    char beginDateTime[65];          /**< the camera stores 63 bytes; longer texts are cut */
    char endDateTime[65];
    uint32_t timeBlockCount;         /**< time blocks the schedule document listed */
} ST_VARKEL_EVENT_SCHEDULE_INFO;

/** One time block of the schedule. 169 bytes. */
typedef struct ST_VARKEL_EVENT_SCHEDULE_TIME_INFO {
    uint32_t dayOfWeek;              /**< as the camera sends it; blocks above 7 are left out */
    char bitString[35];              /**< at most 31 bytes; a longer text is refused */
    char beginTime[65];              /**< at most 63 bytes are sent */
    char endTime[65];
} ST_VARKEL_EVENT_SCHEDULE_TIME_INFO;

/** The notification methods ("/PSIA/Custom/Event/notification"). 238 bytes. */
typedef struct ST_VARKEL_NOTIFICATION_INFO {
    uint16_t mailingCount;           /**< entries of each destination list (at most 16 are written) */
    uint16_t ftpCount;
    uint16_t httpHostCount;
    uint16_t uploadSnapShotEnabled;  /**< FTP format, 0 or 1 */
    uint16_t uploadVideoClipEnabled;
    uint16_t attachedVideoURLEnabled; /**< e-mail body, 0 or 1 */
    uint16_t attachedSnapShotEnabled;
    uint16_t attachedVideoClipEnabled;
    uint16_t snapShotImageType;      /**< 0 "JPEG", 1 "GIF", 2 "PNG" */
    uint16_t videoClipFormatType;    /**< 0 "ASF", 1 "MP4", 2 "3GP", 3 "264" */
    uint32_t preCaptureLength;
    uint32_t postCaptureLength;
    char senderEmailAddress[70];     /**< a longer camera address reads "NA"; a longer caller's one is refused */
    char receiverEmailAddress[70];
    char subject[70];                /**< a longer camera text is cut; it goes back whole while unchanged */
} ST_VARKEL_NOTIFICATION_INFO;

/** A mail server (".../notification/mailing/<id>"). 238 bytes. Names that
 *  the camera would cut (id 19, addresses 15 / 23, account 23, password 15
 *  bytes) are refused on a write; the camera's own, however long, go back
 *  whole while left alone. */
typedef struct ST_VARKEL_NOTIFICATION_MAILING_INFO {
    char id[30];
    char hostName[20];
    char ipAddress[20];
    char ipv6Address[30];
    char popServerHostName[20];
    char popServerIPAddress[20];
    char popServerIPv6Address[30];
    char accountName[30];
    char password[30];
    uint16_t authenticationMode;     /**< 0 "none", 1 "SMTP", 2 "POP/SMTP" */
    uint16_t addressingFormatType;   /**< 0 "ipaddress", 1 "hostname" */
    uint16_t portNo;
    uint16_t popAddressingFormatType;
} ST_VARKEL_NOTIFICATION_MAILING_INFO;

/** An FTP server (".../notification/ftp/<id>"). 296 bytes. Names are refused
 *  as for the mail server; a camera's upload path and file name longer than
 *  63 bytes read cut and go back whole while left alone. */
typedef struct ST_VARKEL_NOTIFICATION_FTP_INFO {
    char id[30];
    char hostName[20];
    char ipAddress[20];
    char ipv6Address[30];
    char userName[30];
    char password[30];
    char uploadPath[64];
    char baseFileName[64];
    uint16_t addressingFormatType;   /**< 0 "ipaddress", 1 "hostname" */
    uint16_t portNo;
    uint16_t passiveModeEnabled;
    uint16_t reserved;               /**< carried both ways, in no document */
} ST_VARKEL_NOTIFICATION_FTP_INFO;

/** An HTTP host (".../notification/httpHost/<id>"). 236 bytes. Names are
 *  refused as for the mail server; a camera's URL longer than 63 bytes reads
 *  "NA" and goes back whole while left alone. */
typedef struct ST_VARKEL_NOTIFICATION_HTTP_INFO {
    char id[30];
    char url[64];
    char hostName[20];
    char ipAddress[20];
    char ipv6Address[30];
    char userName[30];
    char password[30];
    uint16_t protocolType;           /**< 0 "HTTP", 1 "HTTPS" */
    uint16_t parameterFormatType;    /**< 0 "XML", 1 "querystring" */
    uint16_t addressingFormatType;   /**< 0 "ipaddress", 1 "hostname" */
    uint16_t portNo;
    uint16_t httpAuthenticationMethod; /**< 0 "none", 1 "MD5digest" */
    uint16_t reserved;               /**< carried both ways, in no document */
} ST_VARKEL_NOTIFICATION_HTTP_INFO;

#pragma pack(pop)

VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_DEVICE_INFO) == 380, "ST_VARKEL_DEVICE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_DEVICE_INFO, deviceID) == 100, "deviceID offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_DEVICE_INFO, macAddress) == 300, "macAddress offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_DEVICE_INFO, firmwareVersion) == 330, "firmwareVersion offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_SERIAL_PORT_INFO) == 30, "ST_VARKEL_SERIAL_PORT_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_SERIAL_PORT_INFO, baudRate) == 18, "baudRate offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_SERIAL_PORT_INFO, stopBits) == 28, "stopBits offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_USER_ACCOUNT_INFO) == 90, "ST_VARKEL_USER_ACCOUNT_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_USER_ACCOUNT_INFO, password) == 60, "password offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_USER_ACCOUNT_INFO, protocolID) == 80, "protocolID offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_TIME_INFO) == 202, "ST_VARKEL_TIME_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_TIME_INFO, timeZone) == 102, "timeZone offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NTP_SERVER_INFO) == 104, "ST_VARKEL_NTP_SERVER_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NTP_SERVER_INFO, hostName) == 14, "hostName offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NTP_SERVER_INFO, ipv6Address) == 84, "ipv6Address offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NETWORK_IP_ADDR_INFO) == 228, "ST_VARKEL_NETWORK_IP_ADDR_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NETWORK_IP_ADDR_INFO, bitMask) == 74, "bitMask offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NETWORK_IP_ADDR_INFO, secondaryDNSIPv6Address) == 198, "DNS offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NETWORK_DISCOVERY_INFO) == 66, "ST_VARKEL_NETWORK_DISCOVERY_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NETWORK_DISCOVERY_INFO, ipAddress) == 12, "ipAddress offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NETWORK_DISCOVERY_INFO, portNo) == 62, "portNo offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_SYSLOG_SERVER_INFO) == 214, "ST_VARKEL_SYSLOG_SERVER_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_SYSLOG_SERVER_INFO, facilityType) == 114, "facilityType offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_SYSLOG_SERVER_INFO, severity) == 164, "severity offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_IP_FILTER_ADDRESS_INFO) == 199, "ST_VARKEL_IP_FILTER_ADDRESS_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_IP_FILTER_ADDRESS_INFO, maskIPAddress) == 114, "maskIPAddress offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_IP_FILTER_ADDRESS_INFO, bitMask) == 164, "bitMask offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STORAGE_VOLUME_INFO) == 594, "ST_VARKEL_STORAGE_VOLUME_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STORAGE_VOLUME_INFO, volumeName) == 30, "volumeName offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STORAGE_VOLUME_INFO, capacity) == 590, "capacity offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STORAGE_FILE_INFO) == 194, "ST_VARKEL_STORAGE_FILE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STORAGE_FILE_INFO, fileSize) == 190, "fileSize offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_AUDIO_INFO) == 44, "ST_VARKEL_AUDIO_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_AUDIO_INFO, speakerVolume) == 42, "speakerVolume offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_FEATURE_INFO) == 138, "ST_VARKEL_FEATURE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_FEATURE_INFO, gammaCorrectionLevel) == 52, "gammaCorrectionLevel offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_FEATURE_INFO, irisMode) == 124, "irisMode offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_FEATURE_INFO, gammaCorrectionEnabled) == 134, "gammaCorrectionEnabled offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_TEXT_INFO) == 122, "ST_VARKEL_TEXT_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_TEXT_INFO, displayText) == 54, "displayText offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_PRIVACY_MASK_REGION_INFO) == 142, "ST_VARKEL_PRIVACY_MASK_REGION_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_MOTION_INFO) == 54, "ST_VARKEL_MOTION_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_MOTION_INFO, regionCount) == 12, "regionCount offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_MOTION_INFO, minVerticalResolution) == 50, "minVerticalResolution offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_MOTION_REGION_INFO) == 148, "ST_VARKEL_MOTION_REGION_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_MOTION_REGION_INFO, coordinates) == 20, "motion coordinates offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_TRANSPORT_INFO) == 88, "ST_VARKEL_STREAM_TRANSPORT_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_VIDEO_INFO) == 52, "ST_VARKEL_STREAM_VIDEO_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_AUDIO_INFO) == 22, "ST_VARKEL_STREAM_AUDIO_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_INFO) == 224, "ST_VARKEL_STREAM_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, rtspPortNo) == 62, "transport slice offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, interfaceID) == 88, "interfaceID offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, destIPv6Address) == 126, "destIPv6Address offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, videoInputChannelID) == 150, "video slice offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, videoResolutionWidth) == 168, "videoResolutionWidth offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, audioInputChannelID) == 202, "audio slice offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_INFO, audioResolution) == 222, "audioResolution offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_CAPA_RANGE_INFO) == 128, "ST_VARKEL_STREAM_CAPA_RANGE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_CAPA_RANGE_INFO, ttlDefault) == 76, "ttlDefault offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_CAPA_RANGE_INFO, videoInputChannelIDOptionLength) == 88,
                  "videoInputChannelIDOptionLength offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_CAPA_RANGE_INFO, audioEnabledDefault) == 124, "audioEnabledDefault offset");

VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_EVENT_TRIGGER_INFO) == 82, "ST_VARKEL_EVENT_TRIGGER_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_EVENT_TRIGGER_INFO, eventType) == 70, "eventType offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO) == 48, "ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_EVENT_SCHEDULE_INFO) == 134, "ST_VARKEL_EVENT_SCHEDULE_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO) == 169, "ST_VARKEL_EVENT_SCHEDULE_TIME_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO, endTime) == 104, "endTime offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NOTIFICATION_INFO) == 238, "ST_VARKEL_NOTIFICATION_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NOTIFICATION_INFO, senderEmailAddress) == 28, "senderEmailAddress offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NOTIFICATION_MAILING_INFO) == 238, "ST_VARKEL_NOTIFICATION_MAILING_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NOTIFICATION_MAILING_INFO, password) == 200, "mailing password offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NOTIFICATION_FTP_INFO) == 296, "ST_VARKEL_NOTIFICATION_FTP_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NOTIFICATION_FTP_INFO, uploadPath) == 160, "uploadPath offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_NOTIFICATION_HTTP_INFO) == 236, "ST_VARKEL_NOTIFICATION_HTTP_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_NOTIFICATION_HTTP_INFO, protocolType) == 224, "protocolType offset");

/* --- Device ------------------------------------------------------------- */

/** Reads the camera's identity into @p info (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetDeviceInfo(void* handle, ST_VARKEL_DEVICE_INFO* info);

/**
 * Renames the camera (change form). @p name is read to its zero and goes
 * whole when the record's field holds it (99 bytes), also past the kit's
 * own 31: a longer one is refused (11) and nothing is sent. @p length is only checked: 3 for a NULL name or
 * a length <= 0. The identity is read first when none is cached; the
 * document sent carries the cached identity with the new name (its id,
 * model, serial number, MAC address and firmware as the camera sent them,
 * whole) and leaves the camera's other descriptive fields as they are.
 */
VARKEL_API VARKEL_RESULT VARKEL_SetDeviceName(void* handle, const char* name, int32_t length);

/** Asks the camera to restart (command form). A camera that drops the
 *  connection without answering counts as having accepted. */
VARKEL_API VARKEL_RESULT VARKEL_Reboot(void* handle);

/** Reads the serial ports and copies the first (least id, text order: "10"
 *  before "2") into @p port (read form; 9 when the camera lists none). */
VARKEL_API VARKEL_RESULT VARKEL_GetSerialPortInfo(void* handle, ST_VARKEL_SERIAL_PORT_INFO* port);

/** Writes the serial port named by @p port.id (change form). Unlike other
 *  writes, a reply that is not a ResponseStatus counts as success (0). */
VARKEL_API VARKEL_RESULT VARKEL_SetSerialPortInfo(void* handle, ST_VARKEL_SERIAL_PORT_INFO port);

/* --- User accounts ------------------------------------------------------- */

/** Reads the camera's user list; returns the number of accounts (count form). */
VARKEL_API int32_t VARKEL_GetUserAccountCount(void* handle);

/** Copies the account whose id is @p userId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetUserAccountInfo(void* handle, int32_t userId, ST_VARKEL_USER_ACCOUNT_INFO* user);

/** Writes the account named by @p user.id (change form). The kit keeps the
 *  record as sent; records holding passwords are wiped when the kit frees them. */
VARKEL_API VARKEL_RESULT VARKEL_SetUserAccountInfo(void* handle, ST_VARKEL_USER_ACCOUNT_INFO user);

/** Adds (or replaces) the account named by @p user.id: as VARKEL_SetUserAccountInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddUserAccountInfo(void* handle, ST_VARKEL_USER_ACCOUNT_INFO user);

/** Deletes the account whose id is @p userId (delete form; an id not in the
 *  list sends nothing and fails). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteUserAccountInfo(void* handle, int32_t userId);

/* --- Time and NTP servers ------------------------------------------------ */

/** Reads the clock settings into @p time (read form; nothing is cached). */
VARKEL_API VARKEL_RESULT VARKEL_GetTimeInfo(void* handle, ST_VARKEL_TIME_INFO* time);

/** Writes the clock settings (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetTimeInfo(void* handle, ST_VARKEL_TIME_INFO time);

/** Reads the NTP server list; returns the number of servers (count form). */
VARKEL_API int32_t VARKEL_GetTimeNTPServerCount(void* handle);

/** Copies the NTP server whose id is @p serverId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetTimeNTPServerInfo(void* handle, int32_t serverId, ST_VARKEL_NTP_SERVER_INFO* server);

/** Writes the NTP server named by @p server.id (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetTimeNTPServerInfo(void* handle, ST_VARKEL_NTP_SERVER_INFO server);

/** Adds (or replaces) an NTP server: as VARKEL_SetTimeNTPServerInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddTimeNTPServerInfo(void* handle, ST_VARKEL_NTP_SERVER_INFO server);

/** Deletes the NTP server whose id is @p serverId (delete form). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteTimeNTPServerInfo(void* handle, int32_t serverId);

/* --- Network interfaces ---------------------------------------------------
 * Every call below names an interface by @p interfaceId; the interface list
 * is read first when the kit holds none. An interface the camera does not
 * list fails without a request (changes: 11). The documents lie under
 * "/PSIA/System/Network/interfaces": the list there, one interface's
 * settings under "/PSIA/System/Network/interfaces/<id>" ("/ipAddress",
 * "/discovery", "/syslog", "/syslog/servers", "/ipFilter",
 * "/ipFilter/filterAddresses"), <id> being the decimal text of the id. */

/** Bytes VARKEL_GetNetworkInfo writes at most: the decimal text of a 32-bit
 *  id ("-2147483648" is 11 characters) and its zero. */
#define VARKEL_NETWORK_ID_TEXT_SIZE 12

/** An interface's IP filter switch and general permission, 4 bytes. The
 *  filter exports pass it as one 32-bit value that holds these bytes:
 *  enabled in the low 16 bits, permissionType in the high 16 bits. */
typedef struct ST_VARKEL_IP_FILTER_INFO {
    uint16_t enabled;        /**< 1 on, 0 off; 65535 not reported */
    uint16_t permissionType; /**< 0 "deny", 1 "allow"; 65535 not reported */
} ST_VARKEL_IP_FILTER_INFO;
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_IP_FILTER_INFO) == 4, "ST_VARKEL_IP_FILTER_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_IP_FILTER_INFO, permissionType) == 2, "permissionType offset");

/** Reads the interface list; returns the number of interfaces (count form). */
VARKEL_API int32_t VARKEL_GetNetworkCount(void* handle);

/** Writes the decimal text of @p interfaceId and its zero into @p idText when
 *  the camera lists that interface (read form). @p idText must hold
 *  VARKEL_NETWORK_ID_TEXT_SIZE (12) bytes. */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkInfo(void* handle, int32_t interfaceId, char* idText);

/** Reads the interface's IP settings (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPAddrInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO* info);

/** Writes the interface's IP settings (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPAddrInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO info);

/** Reads the interface's discovery settings (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkDiscoveryInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_DISCOVERY_INFO* info);

/** Writes the interface's discovery settings (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkDiscoveryInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_DISCOVERY_INFO info);

/** Reads the interface's syslog switch (0 off, 1 on) into @p enabled (read
 *  form). This also drops the kit's copy of the interface's syslog servers. */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkSyslogInfo(void* handle, int32_t interfaceId, uint16_t* enabled);

/**
 * Writes the syslog switch (its low 16 bits) (change form). The document
 * carries the interface's syslog servers as the kit holds them, read from
 * the camera first unless the kit holds the whole list. The document
 * replaces the camera's list, so when the list cannot be read whole (the
 * read fails, an item fails, or an id does not fit a record) nothing is sent
 * and the result is VARKEL_FAILED_PARSING_RESPONSE; so too when the document
 * with every server does not fit the kit's 20,000-byte write buffer.
 */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkSyslogInfo(void* handle, int32_t interfaceId, int32_t enabled);

/** Reads the interface's syslog server list; returns the number of servers (count form). */
VARKEL_API int32_t VARKEL_GetNetworkSyslogServerCount(void* handle, int32_t interfaceId);

/** Copies the syslog server whose id is @p serverId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkSyslogServerInfo(void* handle, int32_t interfaceId, int32_t serverId,
                                                           ST_VARKEL_SYSLOG_SERVER_INFO* server);

/** Writes the syslog server named by @p server.id (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkSyslogServerInfo(void* handle, int32_t interfaceId, ST_VARKEL_SYSLOG_SERVER_INFO server);

/** Adds (or replaces) a syslog server: as VARKEL_SetNetworkSyslogServerInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddNetworkSyslogServerInfo(void* handle, int32_t interfaceId, ST_VARKEL_SYSLOG_SERVER_INFO server);

/** Deletes the syslog server whose id is @p serverId (delete form). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteNetworkSyslogServerInfo(void* handle, int32_t interfaceId, int32_t serverId);

/** Reads the interface's IP filter setting into @p setting: the bytes of an
 *  ST_VARKEL_IP_FILTER_INFO, enabled (0/1) in the low 16 bits,
 *  permissionType (0 "deny", 1 "allow") in the high 16 bits (read form).
 *  @p setting may point at an ST_VARKEL_IP_FILTER_INFO. This also drops the
 *  kit's copy of the filter addresses. */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPFilterInfo(void* handle, int32_t interfaceId, int32_t* setting);

/** Writes the IP filter setting, packed as VARKEL_GetNetworkIPFilterInfo
 *  gives it (an ST_VARKEL_IP_FILTER_INFO copied into the int32_t) (change form). The document carries the interface's filter
 *  addresses as the kit holds them, read first unless the kit holds the
 *  whole list; as with VARKEL_SetNetworkSyslogInfo, a list that cannot be
 *  read whole sends nothing and gives VARKEL_FAILED_PARSING_RESPONSE. */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPFilterInfo(void* handle, int32_t interfaceId, int32_t setting);

/** Reads the interface's filter address list; returns the number of addresses (count form). */
VARKEL_API int32_t VARKEL_GetNetworkIPFilterAddressCount(void* handle, int32_t interfaceId);

/** Copies the filter address whose id is @p addressId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId, int32_t addressId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO* address);

/** Writes the filter address named by @p address.id (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO address);

/** Adds (or replaces) a filter address: as VARKEL_SetNetworkIPFilterAddressInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO address);

/** Deletes the filter address whose id is @p addressId (delete form). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId, int32_t addressId);

/* --- Storage ---------------------------------------------------------------
 * Volumes and files are named by their ids; the volume list (and a volume's
 * file list) is read first when the kit holds none. */

/** Reads the volume list; returns the number of volumes (count form). */
VARKEL_API int32_t VARKEL_GetStorageVolumeCount(void* handle);

/** Copies the volume whose id is @p volumeId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeInfo(void* handle, int32_t volumeId, ST_VARKEL_STORAGE_VOLUME_INFO* volume);

/** Reads the volume's status and writes the free space it reports, as a
 *  whole number (fraction dropped, held to the 32-bit range; 0 when the
 *  camera states none), into @p status (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeStatus(void* handle, int32_t volumeId, int32_t* status);

/** Reads the volume's file list afresh; returns the number of files (count
 *  form). The list comes as one document of at most 16 MiB and at most
 *  1,048,576 markup (its '<' and '=' bytes, DVL_MAX_DOCUMENT_MARKUP): a list
 *  as cameras send it, some 250 bytes and 12 markup a file, reads whole up
 *  to some 65,000 files (50,000 files are 12.7 MB), in time linear in its
 *  size (about two parses of it). No parsed list outlives the call: the
 *  calling thread keeps only Dorvel's index of it, 8 bytes a file (400 KB
 *  for 50,000 files, at most 8 MiB), and 4 KiB for a list of none, such as
 *  4.16 MB of elements that are no files. A larger list cannot be read:
 *  the count is 0. */
VARKEL_API int32_t VARKEL_GetStorageVolumeFileCount(void* handle, int32_t volumeId);

/** Copies the file whose id is @p fileId on the volume @p volumeId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeFileInfo(void* handle, int32_t volumeId, int32_t fileId,
                                                         ST_VARKEL_STORAGE_FILE_INFO* file);

/**
 * Downloads a file's bytes into @p buffer, never more than @p size bytes, and
 * returns the number stored. 0 for a NULL handle or buffer, for a volume or
 * file the camera does not list (nothing is sent), and when the download
 * fails. A file larger than the buffer fills it, whatever its size, with
 * the start of the file (a count equal to @p size means the file may be
 * longer).
 */
VARKEL_API uint64_t VARKEL_GetStorageVolumeFileData(void* handle, int32_t volumeId, int32_t fileId, void* buffer,
                                                    uint64_t size);

/** Deletes a file of a volume (delete form). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteStorageVolumeFile(void* handle, int32_t volumeId, int32_t fileId);

/* --- Audio channels --------------------------------------------------------
 * "/PSIA/System/Audio/channels": the list carries its channels in full. */

/** Reads the audio channel list; returns the number of channels (count form). */
VARKEL_API int32_t VARKEL_GetAudioCount(void* handle);

/** Copies the audio channel whose id is @p audioId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetAudioInfo(void* handle, int32_t audioId, ST_VARKEL_AUDIO_INFO* info);

/** Writes the audio channel named by @p info.id (change form). A channel the
 *  kit had not listed is kept as written, so a later read needs no request. */
VARKEL_API VARKEL_RESULT VARKEL_SetAudioInfo(void* handle, ST_VARKEL_AUDIO_INFO info);

/* --- Event triggers, schedule and notification methods ---------------------
 * "/PSIA/Custom/Event". Triggers and destinations are named by the decimal
 * text of their id, time blocks by their 0-based position in the schedule
 * the kit holds. A NULL notification or time-block array with a positive
 * count gives 3 and sends nothing. */

/** Reads the trigger list; returns the number of triggers (count form). */
VARKEL_API int32_t VARKEL_GetEventTriggerCount(void* handle);
/** Copies the trigger @p triggerId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetEventTriggerInfo(void* handle, int32_t triggerId, ST_VARKEL_EVENT_TRIGGER_INFO* info);
/** Writes a trigger with exactly the @p count notifications of the array,
 *  which replace the trigger's list (change form). Set and Add are one
 *  request; a trigger new to the kit is listed by the next count. */
VARKEL_API VARKEL_RESULT VARKEL_SetEventTriggerInfo(void* handle, ST_VARKEL_EVENT_TRIGGER_INFO info, int32_t count,
                                                    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications);
VARKEL_API VARKEL_RESULT VARKEL_AddEventTriggerInfo(void* handle, ST_VARKEL_EVENT_TRIGGER_INFO info, int32_t count,
                                                    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications);
/** Deletes a trigger the kit lists (delete form). */
VARKEL_API VARKEL_RESULT VARKEL_DeleteEventTriggerInfo(void* handle, int32_t triggerId);

/** Reads a trigger's notification list; 0 for a trigger not listed (count form). */
VARKEL_API int32_t VARKEL_GetEventTriggerNotifyCount(void* handle, int32_t triggerId);
/** Copies one notification of a trigger (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetEventTriggerNotifyInfo(void* handle, int32_t triggerId, int32_t notifyId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info);
/** Writes one notification of a listed trigger (change form; Add is the same). */
VARKEL_API VARKEL_RESULT VARKEL_SetEventTriggerNotifyInfo(void* handle, int32_t triggerId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_AddEventTriggerNotifyInfo(void* handle, int32_t triggerId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO info);
/** Deletes a notification the kit lists for the trigger (delete form); one
 *  it does not list fails without a request. */
VARKEL_API VARKEL_RESULT VARKEL_DeleteEventTriggerNotifyInfo(void* handle, int32_t triggerId, int32_t notifyId);

/** Reads the schedule afresh with its time blocks, in the document's order (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetEventScheduleInfo(void* handle, ST_VARKEL_EVENT_SCHEDULE_INFO* info);
/** Writes the schedule with exactly @p count time blocks; the record's own
 *  count is not used (change form). A refused write leaves the kit holding
 *  no schedule, so the next read asks the camera. */
VARKEL_API VARKEL_RESULT VARKEL_SetEventScheduleInfo(void* handle, ST_VARKEL_EVENT_SCHEDULE_INFO info, int32_t count,
                                                     ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks);
/** The number of time blocks of the schedule the kit holds (read first when none; count form). */
VARKEL_API int32_t VARKEL_GetEventScheduleTimeCount(void* handle);
/** Copies the time block at @p position (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetEventScheduleTimeInfo(void* handle, int32_t position,
                                                         ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info);
/** Writes the held schedule's date range with exactly these time blocks (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetEventScheduleTimeInfo(void* handle, int32_t count,
                                                         const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks);

/** Reads the notification methods afresh; the destination lists are read
 *  again when next used (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetNotificationInfo(void* handle, ST_VARKEL_NOTIFICATION_INFO* info);
/** Writes the notification methods with min(count, listed) entries of each
 *  destination list as the kit holds them (change form). Nothing is sent
 *  unless every list whose count is above 0 could be read whole and holds at
 *  most 16 entries (the most one write carries): 7 (status 5). The whole
 *  document must also fit the kit's 20,000-byte write buffer: 16 entries of
 *  each list fit with 200-byte upload paths and URLs, not with 1,000-byte
 *  ones, and a document that does not fit gives 7 with nothing sent. */
VARKEL_API VARKEL_RESULT VARKEL_SetNotificationInfo(void* handle, ST_VARKEL_NOTIFICATION_INFO info);

/** The destination lists, read item by item from each list document up to
 *  the count the notification methods give (count, read, change, add and
 *  delete forms). An id differing only in letter case names the same entry. */
VARKEL_API int32_t VARKEL_GetNotificationMailingCount(void* handle);
VARKEL_API VARKEL_RESULT VARKEL_GetNotificationMailingInfo(void* handle, int32_t id, ST_VARKEL_NOTIFICATION_MAILING_INFO* info);
VARKEL_API VARKEL_RESULT VARKEL_SetNotificationMailingInfo(void* handle, ST_VARKEL_NOTIFICATION_MAILING_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_AddNotificationMailingInfo(void* handle, ST_VARKEL_NOTIFICATION_MAILING_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_DeleteNotificationMailingInfo(void* handle, int32_t id);
VARKEL_API int32_t VARKEL_GetNotificationFTPCount(void* handle);
VARKEL_API VARKEL_RESULT VARKEL_GetNotificationFTPInfo(void* handle, int32_t id, ST_VARKEL_NOTIFICATION_FTP_INFO* info);
VARKEL_API VARKEL_RESULT VARKEL_SetNotificationFTPInfo(void* handle, ST_VARKEL_NOTIFICATION_FTP_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_AddNotificationFTPInfo(void* handle, ST_VARKEL_NOTIFICATION_FTP_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_DeleteNotificationFTPInfo(void* handle, int32_t id);
VARKEL_API int32_t VARKEL_GetNotificationHTTPCount(void* handle);
VARKEL_API VARKEL_RESULT VARKEL_GetNotificationHTTPInfo(void* handle, int32_t id, ST_VARKEL_NOTIFICATION_HTTP_INFO* info);
VARKEL_API VARKEL_RESULT VARKEL_SetNotificationHTTPInfo(void* handle, ST_VARKEL_NOTIFICATION_HTTP_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_AddNotificationHTTPInfo(void* handle, ST_VARKEL_NOTIFICATION_HTTP_INFO info);
VARKEL_API VARKEL_RESULT VARKEL_DeleteNotificationHTTPInfo(void* handle, int32_t id);
/* --- Video input, text overlays, privacy mask ------------------------------
 * "/PSIA/System/Video/inputs/channels". Overlays and the privacy mask belong
 * to the first channel the kit holds (least id as text; the channel list is
 * read when none is held). Item numbers are the camera's ids, not positions. */

/** Reads the channel list afresh and copies the first channel's settings (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetFeatureInfo(void* handle, ST_VARKEL_FEATURE_INFO* info);

/** Writes the channel named by @p info.id (change form). The lens focus
 *  mode is left out of the document, so the camera keeps its own. */
VARKEL_API VARKEL_RESULT VARKEL_SetFeatureInfo(void* handle, ST_VARKEL_FEATURE_INFO info);

/* Text overlays from C: VARKEL_SetTextOverlayInfo changes an overlay the
 * camera lists. Adding and deleting are VARKEL_AddTextOverlayInfo and
 * VARKEL_DeleteTextOverlayInfo at the end of this header, which have C++
 * linkage and cannot be called from C: a C program calls them through a C++
 * file of its own, for instance
 *   extern "C" long AppDeleteOverlay(void* h, int id)
 *   { return VARKEL_DeleteTextOverlayInfo(h, id); }
 */

/** Reads the first channel's overlays afresh; returns the number the list
 *  states, which may exceed the overlays that could be read (count form). */
VARKEL_API int32_t VARKEL_GetTextOverlayCount(void* handle);

/** Copies the overlay whose id is @p overlayId. Returns 1 for a NULL handle,
 *  3 for a NULL @p info, 5 (VARKEL_FAILED_FIND_INDEX) when no channel is
 *  known or no overlay has that id, otherwise 0: never the HTTP mapping. */
VARKEL_API VARKEL_RESULT VARKEL_GetTextOverlayInfo(void* handle, int32_t overlayId, ST_VARKEL_TEXT_INFO* info);

/** Changes the overlay named by @p info.id (change form). Only an overlay
 *  the camera lists can be changed: for any other id nothing is sent and the
 *  HTTP mapping of the last exchange is returned. */
VARKEL_API VARKEL_RESULT VARKEL_SetTextOverlayInfo(void* handle, ST_VARKEL_TEXT_INFO info);

/** Reads the privacy-mask switch afresh into @p enabled (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetPrivacyMaskInfo(void* handle, uint16_t* enabled);

/** Writes the privacy-mask switch (0 off; 65535 or -1, a switch the camera
 *  did not report, is left out of the document so the camera keeps its own;
 *  any other value on) with the regions the kit holds (change form). The
 *  document replaces the camera's regions, so nothing is sent, and 7 is
 *  returned, unless every listed region was read. */
VARKEL_API VARKEL_RESULT VARKEL_SetPrivacyMaskInfo(void* handle, int32_t enabled);

/** Reads the privacy-mask regions afresh; returns the number read (count form). */
VARKEL_API int32_t VARKEL_GetPrivacyMaskRegionCount(void* handle);

/** Copies the region whose id is @p regionId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetPrivacyMaskRegionInfo(void* handle, int32_t regionId,
                                                         ST_VARKEL_PRIVACY_MASK_REGION_INFO* info);

/** Writes the region named by @p info.id, new or not (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetPrivacyMaskRegionInfo(void* handle, ST_VARKEL_PRIVACY_MASK_REGION_INFO info);

/** As VARKEL_SetPrivacyMaskRegionInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddPrivacyMaskRegionInfo(void* handle, ST_VARKEL_PRIVACY_MASK_REGION_INFO info);

/** Deletes a held region (delete form); an id not held sends nothing. */
VARKEL_API VARKEL_RESULT VARKEL_DeletePrivacyMaskRegionInfo(void* handle, int32_t regionId);

/* --- Motion detection --------------------------------------------------------
 * "/PSIA/Custom/MotionDetection". Every call but VARKEL_SetMotionInfo acts on
 * the first detection the kit holds (least id as text). */

/** Reads the detections afresh and copies the first one (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetMotionInfo(void* handle, ST_VARKEL_MOTION_INFO* info);

/** Writes @p info to the detection named by its id, with that detection's
 *  own regions, read whole first (none for a detection the camera does not
 *  list) (change form). Nothing is sent, and 7 is returned, unless every
 *  listed region was read; at most the held regions are sent whatever
 *  @p info.regionCount says. */
VARKEL_API VARKEL_RESULT VARKEL_SetMotionInfo(void* handle, ST_VARKEL_MOTION_INFO info);

/** Reads the first detection's regions afresh, at most its regionCount;
 *  returns the number read (count form). */
VARKEL_API int32_t VARKEL_GetMotionRegionCount(void* handle);

/** Copies the region whose id is @p regionId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetMotionRegionInfo(void* handle, int32_t regionId, ST_VARKEL_MOTION_REGION_INFO* info);

/** Writes the region named by @p info.id, new or not (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetMotionRegionInfo(void* handle, ST_VARKEL_MOTION_REGION_INFO info);

/** As VARKEL_SetMotionRegionInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddMotionRegionInfo(void* handle, ST_VARKEL_MOTION_REGION_INFO info);

/** Deletes a held region (delete form); an id not held sends nothing. */
VARKEL_API VARKEL_RESULT VARKEL_DeleteMotionRegionInfo(void* handle, int32_t regionId);

/* --- Streaming channels ------------------------------------------------------
 * "/PSIA/Streaming/channels". A count reads every channel with its
 * capabilities; reads, slice writes and the URL use what the kit holds (the
 * list is read first when it holds none). A write never adds a channel. */

/** Size of the buffer VARKEL_GetStreamingURL fills: the longest URL and its zero. */
#define VARKEL_STREAMING_URL_SIZE 320
/** Size of the buffer the two channel-id capability exports fill. */
#define VARKEL_STREAM_CHANNEL_ID_SIZE 10

/**
 * Writes "rtsp://HOST:PORT/PSIA/Streaming/channels/CHANNEL" into @p url, a
 * buffer of VARKEL_STREAMING_URL_SIZE bytes: the camera handle's host as
 * given, the channel's rtspPortNo as the kit holds it (a successful write
 * updates it; no request is made for it) and the channel number (read
 * form; 3 for a NULL @p url). A URL that would not fit, or a host holding
 * "/", "?", "#", "@", "\", blanks or control characters, fails and writes
 * nothing. The
 * URL is made for VARKEL_CreateStreamingHandle.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamingURL(void* handle, int32_t channel, char* url);

/** Reads the channel list with each channel and its capabilities; returns
 *  the number of channels (count form). */
VARKEL_API int32_t VARKEL_GetStreamCount(void* handle);

/** Copies the channel whose id is @p channel (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_INFO* info);

/** Writes the channel named by @p info.id (change form); a channel the kit
 *  holds takes the record as sent. */
VARKEL_API VARKEL_RESULT VARKEL_SetStreamInfo(void* handle, ST_VARKEL_STREAM_INFO info);

/** Copy one part of a channel (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamTransportInfo(void* handle, int32_t channel,
                                                       ST_VARKEL_STREAM_TRANSPORT_INFO* transport);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamVideoInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO* video);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamAudioInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO* audio);

/** Write one part of a channel (change form): the whole channel is sent, the
 *  part as given and the rest as the kit holds it. A channel the kit does
 *  not hold sends nothing: 11. */
VARKEL_API VARKEL_RESULT VARKEL_SetStreamTransportInfo(void* handle, int32_t channel,
                                                       ST_VARKEL_STREAM_TRANSPORT_INFO transport);
VARKEL_API VARKEL_RESULT VARKEL_SetStreamVideoInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO video);
VARKEL_API VARKEL_RESULT VARKEL_SetStreamAudioInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO audio);

/* --- Streaming capabilities ------------------------------------------------
 * Read with the channels (VARKEL_GetStreamCount). A channel whose
 * capabilities could not be read is still listed: its ranges are zero and
 * its lists empty. Each list keeps the camera's order and repeats; option
 * words the kit does not know are left out. Counts: 0 for a channel the kit
 * does not hold. Values (read form, 3 for a NULL @p value): the value at the
 * 0-based @p position; a position outside the list or an unknown channel
 * fails like an item that is not listed. The channel-id values are texts
 * written with their zero into a buffer of VARKEL_STREAM_CHANNEL_ID_SIZE
 * bytes; an id that would not fit fails and writes nothing. */

/** Copies the channel's numeric capabilities (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapabilityRangeInfo(void* handle, int32_t channel,
                                                             ST_VARKEL_STREAM_CAPA_RANGE_INFO* range);

/** The control protocols: 1 "HTTP", 2 "RTSP" (the bits of controlProtocols). */
VARKEL_API int32_t VARKEL_GetStreamCapaProtocolCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaProtocolInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The RTP transports: 0 "RTP/UDP", 1 "RTP/TCP". */
VARKEL_API int32_t VARKEL_GetStreamCapaRTPTransportTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaRTPTransportTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The video input channel ids, as texts. */
VARKEL_API int32_t VARKEL_GetStreamCapaVideoInputChIDCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaVideoInputChIDInfo(void* handle, int32_t channel, int32_t position, char* value);

/** The video codecs, as videoCodecType ("H264" and "H.264" both give 3). */
VARKEL_API int32_t VARKEL_GetStreamCapaVideoCodecTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaVideoCodecTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The scan types, as videoScanType. */
VARKEL_API int32_t VARKEL_GetStreamCapaVideoScanTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaVideoScanTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The quality controls: 0 "CBR", 1 "VBR". */
VARKEL_API int32_t VARKEL_GetStreamCapaVideoQualityTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaVideoQualityTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The frame rates. */
VARKEL_API int32_t VARKEL_GetStreamCapaMaxFrameRateCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaMaxFrameRateInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The rotations, in degrees. */
VARKEL_API int32_t VARKEL_GetStreamCapaRotationCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaRotationInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The snapshot types, as snapShotImageType. */
VARKEL_API int32_t VARKEL_GetStreamCapaSnapImageTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaSnapImageTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The audio input channel ids, as texts. */
VARKEL_API int32_t VARKEL_GetStreamCapaAudioInputChIDCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaAudioInputChIDInfo(void* handle, int32_t channel, int32_t position, char* value);

/** The audio codecs, as audioCompressionType. */
VARKEL_API int32_t VARKEL_GetStreamCapaAudioCompressTypeCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaAudioCompressTypeInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The audio bit rates. */
VARKEL_API int32_t VARKEL_GetStreamCapaAudioBitRateCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaAudioBitRateInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The audio sampling rates. */
VARKEL_API int32_t VARKEL_GetStreamCapaAudioSampleRateCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaAudioSampleRateInfo(void* handle, int32_t channel, int32_t position, int32_t* value);

/** The audio resolutions. */
VARKEL_API int32_t VARKEL_GetStreamCapaAudioResolutionCount(void* handle, int32_t channel);
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaAudioResolutionInfo(void* handle, int32_t channel, int32_t position, int32_t* value);


/* ------------------------------------------------------------------------
 * Vendor settings under "/PSIA/Custom/": image processing, SD card, product
 * type, camera trigger and its gain/shutter tables, strobe ports, the misc
 * commands and the talk mode. Result forms as for the PSIA areas above.
 * Enumerations are indexes of the camera's words (listed per field); 65535
 * (16 bits) stands for a value the camera did not send and is left out of
 * what the kit writes.
 * ------------------------------------------------------------------------ */

#pragma pack(push, 1)

/** The camera trigger ("/PSIA/Custom/Trigger"). 46 bytes. */
typedef struct ST_VARKEL_CUSTOM_TRIGGER_INFO {
    char ipAddress[20];                    /**< trigger-image server; a caller's goes whole, also past the kit's own 15 characters */
    int32_t triggerDelay;
    uint16_t triggerOnOff;                 /**< 0 "off", 1 "on" */
    uint16_t portNo;                       /**< trigger-image server port */
    uint16_t triggerPolarity;              /**< 0 "high", 1 "low" */
    uint16_t triggerSource;                /**< 0 "software", 1 "hardware", 2 "periodic", 3 "filterCtrl" */
    uint16_t triggerMode;
    uint16_t triggerParameter;
    uint16_t triggerNoiseFilter;
    uint16_t capturedFileSaving;           /**< 0 "network", 1 "sdStorageWithCyclic", 2 "sdStorageWithoutCyclic" */
    uint16_t periodicInterval;
    uint16_t triggerImageFormat;           /**< 0 "yuv", 1 "jpg" */
    uint16_t triggerGainShutterTableOnOff; /**< 0 "off", 1 "on" */
} ST_VARKEL_CUSTOM_TRIGGER_INFO;

/** One gain/shutter table ("/PSIA/Custom/Trigger/tables/<id>"). 20 bytes. */
typedef struct ST_VARKEL_TRIGGER_PARAM_INFO {
    char id[10];
    int32_t gain;
    int32_t shutter;
    uint16_t increment;
} ST_VARKEL_TRIGGER_PARAM_INFO;

/** One strobe output ("/PSIA/Custom/Strobe/ports/<id>"). 42 bytes. */
typedef struct ST_VARKEL_STROBE_INFO {
    char id[20];                 /**< at most 19 characters; a longer id is refused (11) */
    uint16_t strobeOnOff;        /**< 0 "off", 1 "on" */
    uint16_t strobePolarity;     /**< 0 "high", 1 "low" */
    uint16_t strobeMode;         /**< 0 "triggerOnly", 1 "triggerAndLiveMode" */
    int32_t strobeDelayMin;
    int32_t strobeDelayMax;
    int32_t strobeDelay;
    int32_t strobeDuration;
} ST_VARKEL_STROBE_INFO;

/** Image-processing miscellany ("/PSIA/Custom/ispMisc"). 20 bytes. */
typedef struct ST_VARKEL_CUSTOM_MISC_INFO {
    uint16_t autoGainMin;
    uint16_t autoGainMax;
    uint16_t autoGainReference;
    uint16_t redGainValue;
    uint16_t greenGainValue;
    uint16_t blueGainValue;
    uint16_t autoIrisModeOnOff;    /**< 3 "off", 4 "on" */
    uint16_t autoIrisModeSelector; /**< 0 "manual", 1 "auto" */
    uint16_t irisTargetValue;
    uint16_t autoIrisSpeedControl;
} ST_VARKEL_CUSTOM_MISC_INFO;

/** The SD card ("/PSIA/Custom/Storage/volume"), read only. 20 bytes. */
typedef struct ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO {
    uint16_t status;   /**< 0 "SD_OK", 1 "detached", 2 "storageFull", 3 "writeProtected", 4 "unMounted" */
    uint16_t reserved; /**< carried by no document; 0 */
    float capacity;
    float freeSize;
    float usedSize;
    float usePercentage;
} ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO;

/** Recording to the SD card ("/PSIA/Custom/Storage/control"). 48 bytes. */
typedef struct ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO {
    char savePrefix[32];  /**< at most 31 characters; longer ones are cut */
    int32_t cyclicEnable; /**< 0 false, 1 true */
    int32_t record;       /**< 0 false, 1 true */
    int32_t audioEnable;  /**< 0 false, 1 true */
    int32_t saveTime;
} ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO;

/** The product type ("/PSIA/Custom/productType"), read only. 72 bytes. */
typedef struct ST_VARKEL_PRODUCT_TYPE_INFO {
    char type[64];            /**< the model type, at most 63 characters */
    int32_t resolutionWidth;  /**< sensor resolution */
    int32_t resolutionHeight;
} ST_VARKEL_PRODUCT_TYPE_INFO;

/** The same record under its other name. */
typedef ST_VARKEL_PRODUCT_TYPE_INFO ST_VARKEL_CUSTOM_PRODUCT_TYPE_INFO;

/** The auto-exposure window ("/PSIA/Custom/autoExposureArea"). 16 bytes. */
typedef struct ST_VARKEL_CUSTOM_AE_AREA_INFO {
    int32_t startX;
    int32_t startY;
    int32_t width;
    int32_t height;
} ST_VARKEL_CUSTOM_AE_AREA_INFO;

/** The customised ISP preset ("/PSIA/Custom/customizedIsp"). 8 bytes. */
typedef struct ST_VARKEL_CUSTOM_ISP_INFO {
    int32_t enabled;   /**< 0 false, 1 true */
    uint16_t type;     /**< 0 "general", 1 "indoor", 2 "outdoor", 3 "indoorLowLux" */
    uint16_t reserved; /**< carried both ways, in no document */
} ST_VARKEL_CUSTOM_ISP_INFO;

/** Automatic clipping (misc command "autoClip"). 8 bytes. */
typedef struct ST_VARKEL_CUSTOM_AUTO_CLIP_INFO {
    int32_t enabled; /**< 1 when the camera says "true", else 0 */
    int32_t nightClipValue;
} ST_VARKEL_CUSTOM_AUTO_CLIP_INFO;

/** De-noise filtering (misc command "denoise"). 8 bytes; the kit reads and
 *  writes only @c type, the other bytes stay as the caller had them. */
typedef struct ST_VARKEL_CUSTOM_DENOISE_INFO {
    int32_t reserved1;
    uint16_t type;      /**< 0 "off", 1 "low", 2 "middle", 3 "high"; 65535 for no or another word (then not written) */
    uint16_t reserved2;
} ST_VARKEL_CUSTOM_DENOISE_INFO;

/** The talk mode ("/PSIA/Custom/MiscCommand/audioTalkMode"). 6 bytes. */
typedef struct ST_VARKEL_TALK_INFO {
    uint16_t method;      /**< 0 "sipRtp" (SIP call, RTP audio), 1 "tcpDirect" (raw TCP to portNo) */
    uint16_t portNo;      /**< the camera's TCP talk port; 65535 when the camera names none */
    uint16_t audioFormat; /**< 0 "g711u", 1 "pcmUncompressed"; 65535 when the camera names none */
} ST_VARKEL_TALK_INFO;

#pragma pack(pop)

VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_TRIGGER_INFO) == 46, "ST_VARKEL_CUSTOM_TRIGGER_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_TRIGGER_INFO, triggerOnOff) == 24, "triggerOnOff offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_TRIGGER_INFO, triggerGainShutterTableOnOff) == 44,
                  "triggerGainShutterTableOnOff offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_TRIGGER_PARAM_INFO) == 20, "ST_VARKEL_TRIGGER_PARAM_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_TRIGGER_PARAM_INFO, increment) == 18, "increment offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STROBE_INFO) == 42, "ST_VARKEL_STROBE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STROBE_INFO, strobeDelayMin) == 26, "strobeDelayMin offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STROBE_INFO, strobeDuration) == 38, "strobeDuration offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_MISC_INFO) == 20, "ST_VARKEL_CUSTOM_MISC_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO) == 20, "ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO, usePercentage) == 16, "usePercentage offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO) == 48, "ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO, saveTime) == 44, "saveTime offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_PRODUCT_TYPE_INFO) == 72, "ST_VARKEL_PRODUCT_TYPE_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_PRODUCT_TYPE_INFO) == 72, "ST_VARKEL_CUSTOM_PRODUCT_TYPE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_PRODUCT_TYPE_INFO, resolutionHeight) == 68, "resolutionHeight offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_AE_AREA_INFO) == 16, "ST_VARKEL_CUSTOM_AE_AREA_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_ISP_INFO) == 8, "ST_VARKEL_CUSTOM_ISP_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_ISP_INFO, type) == 4, "ISP type offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_AUTO_CLIP_INFO) == 8, "ST_VARKEL_CUSTOM_AUTO_CLIP_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_CUSTOM_DENOISE_INFO) == 8, "ST_VARKEL_CUSTOM_DENOISE_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_CUSTOM_DENOISE_INFO, type) == 4, "denoise type offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_TALK_INFO) == 6, "ST_VARKEL_TALK_INFO size");

/* --- Camera trigger and gain/shutter tables ------------------------------- */

/** Fires one software trigger: a PUT without a body, waiting at most
 *  @p receiveTimeoutSeconds for the reply (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerSoftwareEvent(void* handle, int32_t receiveTimeoutSeconds);
/** Reads the trigger settings (read form); they are kept for the next write. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomTriggerInfo(void* handle, ST_VARKEL_CUSTOM_TRIGGER_INFO* info);
/** Writes the trigger settings (change form). When none were read yet they
 *  are read first; nothing is sent when that read fails. */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerInfo(void* handle, ST_VARKEL_CUSTOM_TRIGGER_INFO info);
/** Reads the gain/shutter table list; returns the number of tables (count form). */
VARKEL_API int32_t VARKEL_GetCustomTriggerParamCount(void* handle);
/** Copies the table whose id is @p tableId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomTriggerParamInfo(void* handle, int32_t tableId, ST_VARKEL_TRIGGER_PARAM_INFO* info);
/** Writes the table named by @p info.id (change form); a table the kit had
 *  not listed is kept as written. */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerParamInfo(void* handle, ST_VARKEL_TRIGGER_PARAM_INFO info);
/** As VARKEL_SetCustomTriggerParamInfo. */
VARKEL_API VARKEL_RESULT VARKEL_AddCustomTriggerParamInfo(void* handle, ST_VARKEL_TRIGGER_PARAM_INFO info);
/** Deletes a listed table (delete form); a table not listed is not asked for. */
VARKEL_API VARKEL_RESULT VARKEL_DeleteCustomTriggerParamInfo(void* handle, int32_t tableId);

/* --- Strobe ports --------------------------------------------------------- */

/** Reads the strobe port list; returns the number of ports (count form). */
VARKEL_API int32_t VARKEL_GetCustomStrobeCount(void* handle);
/** Copies the port whose id is @p portId (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomStrobeInfo(void* handle, int32_t portId, ST_VARKEL_STROBE_INFO* info);
/** Writes the port named by @p info.id (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomStrobeInfo(void* handle, ST_VARKEL_STROBE_INFO info);

/* --- Image and storage settings, product type ------------------------------ */

/** Reads the ispMisc settings (read form); kept for the next write. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomMisc(void* handle, ST_VARKEL_CUSTOM_MISC_INFO* info);
/** Writes the ispMisc settings (change form); read first when none were read,
 *  nothing sent when that read fails. */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomMisc(void* handle, ST_VARKEL_CUSTOM_MISC_INFO info);
/**
 * Measures the bright level of a window (read form): the window is PUT to
 * "/PSIA/Custom/brightLevel" and the camera's brightLevel is written to
 * @p level. Waits at most @p receiveTimeoutSeconds for the reply. A reply
 * without a brightLevel element gives 9.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomBright(void* handle, int32_t horizontalStart, int32_t verticalStart,
                                                int32_t horizontalWidth, int32_t verticalWidth, int32_t* level,
                                                int32_t receiveTimeoutSeconds);
/** Reads the SD card state (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomStorageVolume(void* handle, ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* info);
/** Reads the SD-card recording control (read form); kept for the next write. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomStorageCtrl(void* handle, ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* info);
/** Writes the SD-card recording control (change form), as VARKEL_SetCustomMisc. */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomStorageCtrl(void* handle, ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO info);
/** Reads the product type (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomProductType(void* handle, ST_VARKEL_PRODUCT_TYPE_INFO* info);
/** Reads the auto-exposure area (read form); not kept. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomAutoExposureArea(void* handle, ST_VARKEL_CUSTOM_AE_AREA_INFO* info);
/** Writes the auto-exposure area (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomAutoExposureArea(void* handle, ST_VARKEL_CUSTOM_AE_AREA_INFO info);
/** Reads the customised ISP preset (read form); not kept. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomISP(void* handle, ST_VARKEL_CUSTOM_ISP_INFO* info);
/** Writes the customised ISP preset (change form). */
VARKEL_API VARKEL_RESULT VARKEL_SetCustomISP(void* handle, ST_VARKEL_CUSTOM_ISP_INFO info);

/* --- Misc commands ("/PSIA/Custom/MiscCommand/...") and talk mode ---------
 * Not kept: every call asks the camera. Switches read 1 only for the exact
 * word "true"; of a written switch only the low 8 bits count. */

/** Aspect-ratio method: 0 "cropping", 1 "squeezing" (read form). */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomAspectRatio(void* handle, int32_t* method);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomAspectRatio(void* handle, int32_t method);
/** Link speed and duplex: 0 "autoNego", 1 "100Mfull", 2 "100Mhalf", 3 "10Mfull", 4 "10Mhalf". */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomLinkSpeed(void* handle, int32_t* speedDuplex);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomLinkSpeed(void* handle, int32_t speedDuplex);
/** Colour suppression in night mode, one byte: 0 off, 1 on. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomSuppressColorNightMode(void* handle, uint8_t* enabled);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomSuppressColorNightMode(void* handle, uint8_t enabled);
/** Automatic clipping. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomAutoClip(void* handle, ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* info);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomAutoClip(void* handle, ST_VARKEL_CUSTOM_AUTO_CLIP_INFO info);
/** De-impulse filter, one byte: 0 off, 1 on. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomDeimpulse(void* handle, uint8_t* enabled);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomDeimpulse(void* handle, uint8_t enabled);
/** De-noise filter: only @c type is read and written. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomDenoise(void* handle, ST_VARKEL_CUSTOM_DENOISE_INFO* info);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomDenoise(void* handle, ST_VARKEL_CUSTOM_DENOISE_INFO info);
/** JPEG quality of captured pictures. */
VARKEL_API VARKEL_RESULT VARKEL_GetCustomJPGQuality(void* handle, int32_t* quality);
VARKEL_API VARKEL_RESULT VARKEL_SetCustomJPGQuality(void* handle, int32_t quality);
/** Reads the talk mode (read form); kept, and used by the next talk start. */
VARKEL_API VARKEL_RESULT VARKEL_GetTalkInfo(void* handle, ST_VARKEL_TALK_INFO* info);
/** Writes the talk mode (change form); read first when none was read, nothing
 *  sent when that read fails. A port or format of 65535 is left out. */
VARKEL_API VARKEL_RESULT VARKEL_SetTalkInfo(void* handle, ST_VARKEL_TALK_INFO info);

/* ------------------------------------------------------------------------
 * Discovery, trigger-image and syslog servers, YUV conversion
 * ------------------------------------------------------------------------ */

/* VK_HWND (the caller's message window) and the message numbers
 * WM_TRIGGER_SERVER_EVENT (1761) and WM_SYSLOG_SERVER_EVENT (1760) come from
 * VarkelPlatform.h. */

/** Bits of ST_VARKEL_DISCOVERY_INFO.discoveryProtocol. */
#define VARKEL_DISCOVERY_UPNP    0x01
#define VARKEL_DISCOVERY_BONJOUR 0x02
#define VARKEL_DISCOVERY_ONVIF   0x04

#pragma pack(push, 1)
/**
 * One camera found by VARKEL_InitDiscovery (710 bytes, packed). Every text is
 * zero-terminated UTF-8 of at most 63 bytes; bytes not named below are 0.
 */
typedef struct ST_VARKEL_DISCOVERY_INFO {
    char deviceName[64];        /**< the camera's device name */
    char modelName[64];         /**< its model name */
    char infoText[64];          /**< a further text the camera reports */
    char macAddress[64];        /**< "00:1A:2B:3C:4D:5E": upper-case hex, ':'-separated */
    char vendorName[64];        /**< always "Quenta-Vare" */
    char reservedText1[64];     /**< empty */
    char reservedText2[64];     /**< empty */
    int32_t reservedValue;      /**< 0 */
    char reservedText3[64];     /**< empty */
    uint8_t discoveryProtocol;  /**< VARKEL_DISCOVERY_* bits; 0 from a LAN discovery */
    uint8_t discoveryKind;      /**< 1 for a LAN discovery */
    char ipAddress[64];         /**< the camera's first IPv4 address, dotted */
    char ipAddress2[64];        /**< its second IPv4 address, dotted */
    char ipAddress3[64];        /**< its third IPv4 address, dotted */
} ST_VARKEL_DISCOVERY_INFO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ST_VARKEL_DISCOVERY_INFO) == 710, "ST_VARKEL_DISCOVERY_INFO size");
static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, reservedValue) == 448, "reservedValue offset");
static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, reservedText3) == 452, "reservedText3 offset");
static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, discoveryProtocol) == 516, "discoveryProtocol offset");
static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, ipAddress) == 518, "ipAddress offset");
static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, ipAddress3) == 646, "ipAddress3 offset");
#else
_Static_assert(sizeof(ST_VARKEL_DISCOVERY_INFO) == 710, "ST_VARKEL_DISCOVERY_INFO size");
_Static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, reservedValue) == 448, "reservedValue offset");
_Static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, reservedText3) == 452, "reservedText3 offset");
_Static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, discoveryProtocol) == 516, "discoveryProtocol offset");
_Static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, ipAddress) == 518, "ipAddress offset");
_Static_assert(offsetof(ST_VARKEL_DISCOVERY_INFO, ipAddress3) == 646, "ipAddress3 offset");
#endif

/**
 * Runs one discovery pass: the list of the previous pass is discarded, then a
 * request is broadcast to UDP port 4079 from each local IPv4 adapter except
 * loopback ones and the replies are collected until none has come for
 * @p timeoutMs (raised to 1000 when lower). A datagram that is not a
 * 108-byte reply (a longer one included) is ignored and listening goes on,
 * so a stray or hostile packet cannot end the pass early. Blocks the caller for at least one time-out per adapter.
 * At most 1024 cameras are listed per pass. @p reserved is neither read nor
 * written. Returns 0 when at least one camera answered, else 1.
 * The four discovery exports share one list: call them from one thread at a
 * time.
 */
VARKEL_API VARKEL_RESULT VARKEL_InitDiscovery(void* reserved, uint32_t timeoutMs);

/** Empties the list of found cameras (the count becomes 0). Returns 0. */
VARKEL_API VARKEL_RESULT VARKEL_UninitDiscovery(void);

/** The number of cameras the last discovery pass found (0 after VARKEL_UninitDiscovery). */
VARKEL_API int32_t VARKEL_GetDiscoveryCameraCount(void);

/**
 * Copies the record of camera @p index (0-based, in the order the replies
 * arrived) into @p info. Returns 1, leaving @p info untouched, for a NULL
 * @p info or an index that is negative or not below the count; else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetDiscoveryCameraInfo(int32_t index, ST_VARKEL_DISCOVERY_INFO* info);

/*
 * Trigger-image and syslog servers.
 *
 * A trigger-image server listens on a TCP port; a camera connects, sends a
 * file name beginning with "Cap" and ending in ".yuv" or ".jpg", then the
 * image, and closes. A syslog server receives syslog datagrams on a UDP port.
 * Each received image or line becomes a record in the server's queue and is
 * announced by sending (synchronously, from a library thread)
 * WM_TRIGGER_SERVER_EVENT or WM_SYSLOG_SERVER_EVENT to the window given at
 * start, with wParam the server handle and lParam one of the codes below.
 * For lParam VARKEL_SERVER_RECORD the announced record stays readable through
 * the getters until the handler returns; then it is removed. At most 11
 * records wait; when more arrive, the waiting ones (never the one being
 * handled) are dropped.
 *
 * A trigger-image server names a push from its first 1,024 bytes, however
 * TCP splits them: the name is what those bytes hold up to ".yuv" or ".jpg".
 * The buffers of its unfinished pushes and its waiting images hold at most
 * 256 MiB together (counted as allocated): a push that would take them past
 * that is closed and its image dropped, as is an image over 64 MiB.
 *
 * Each kind has a clean-up thread, started by its init export, that deletes
 * stopped servers. A server handle, and every pointer a getter gave for it,
 * is invalid once its stop export has returned.
 */

/** lParam: a record waits; read it with the getters inside the handler. */
#define VARKEL_SERVER_RECORD          0
/** lParam: accepting (trigger-image) or receiving (syslog) failed. The
 *  trigger-image server has stopped listening; the syslog server goes on. */
#define VARKEL_SERVER_RECEIVE_FAILED  1
/** lParam: the socket could not be created; the server receives nothing. */
#define VARKEL_SERVER_SOCKET_FAILED   2
/** lParam: the port could not be bound (in use?); the server receives nothing. */
#define VARKEL_SERVER_BIND_FAILED     3
/** lParam: the server was started a second time; nothing changed. */
#define VARKEL_SERVER_ALREADY_STARTED 4

/** Starts the trigger-image clean-up thread; later calls do nothing while it runs. */
VARKEL_API void VARKEL_InitTriggerServer(void);

/**
 * Ends the trigger-image clean-up thread after it has deleted every stopped
 * server. Servers still running are left alone. VARKEL_StartTriggerServer
 * fails until the next VARKEL_InitTriggerServer.
 */
VARKEL_API void VARKEL_UninitTriggerServer(void);

/**
 * Starts a trigger-image server on TCP @p port (1..65535) that reports to
 * @p window. Returns the server handle, or NULL when the clean-up thread is
 * not running, @p window is NULL, the port is out of range or held by
 * another running trigger-image server, or resources run out. Socket and bind
 * failures arrive later as messages (lParam 2 and 3). Up to 16 cameras' pushes
 * are received at once; a further connection displaces the one that has been
 * silent longest, and one silent for 10 s is closed with its image dropped.
 */
VARKEL_API void* VARKEL_StartTriggerServer(VK_HWND window, int32_t port);

/**
 * Stops a trigger-image server and hands it to the clean-up thread, which
 * deletes it within about a second. Returns at once, also when called from
 * the server's own message handler. 13 for NULL or a handle that is not a
 * running trigger-image server (e.g. already stopped), else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_StopTriggerServer(void* server);

/** The server's TCP port into @p port. 13 for an unknown server, 3 for a NULL @p port, else 0. */
VARKEL_API VARKEL_RESULT VARKEL_GetTriggerPortNumber(void* server, int32_t* port);

/**
 * Describes the announced trigger image (or, outside a handler, the oldest
 * waiting one). Each output may be NULL. @p address (20 bytes) receives the
 * sender's dotted IPv4 address, @p fileName (500 bytes) the file name (empty
 * when none was sent), each zero-terminated; @p length the image size in
 * bytes; @p data the address of the image bytes inside the library, valid
 * until the handler that announced the image returns, also when the server is
 * stopped meanwhile (do not write through it). Nothing is written when no image waits. 13 for an unknown server,
 * else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetTriggerPointer(void* server, char* address, char* fileName,
                                                  int32_t* length, void** data);

/**
 * As VARKEL_GetTriggerPointer, but copies the image into @p data when it is
 * not NULL; the buffer must hold *length bytes as a first call with a NULL
 * @p data reports. Both calls made in one handler see the same image.
 * 13 for an unknown server, else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetTriggerImage(void* server, char* address, char* fileName,
                                                int32_t* length, uint8_t* data);

/** Starts the syslog clean-up thread; later calls do nothing while it runs. */
VARKEL_API void VARKEL_InitSyslogServer(void);

/** Ends the syslog clean-up thread as VARKEL_UninitTriggerServer does for its kind. */
VARKEL_API void VARKEL_UninitSyslogServer(void);

/**
 * Starts a syslog server on UDP @p port (1..65535) that reports to @p window.
 * Returns the handle, or NULL as VARKEL_StartTriggerServer does for its kind.
 * A trigger-image and a syslog server may share a port number.
 */
VARKEL_API void* VARKEL_StartSyslogServer(VK_HWND window, int32_t port);

/** Stops a syslog server as VARKEL_StopTriggerServer does for its kind. */
VARKEL_API VARKEL_RESULT VARKEL_StopSyslogServer(void* server);

/** The server's UDP port into @p port. 13 for an unknown server, 3 for a NULL @p port, else 0. */
VARKEL_API VARKEL_RESULT VARKEL_GetSyslogPortNumber(void* server, int32_t* port);

/**
 * Reads the announced syslog line (or, outside a handler, the oldest waiting
 * one). Each output may be NULL. @p sender (20 bytes) receives the sender's
 * dotted IPv4 address, zero-terminated; @p facility and @p severity the
 * line's PRI / 8 and PRI % 8 (PRI 0 when the line had no digits after "<");
 * @p length the text length (0..499 bytes); @p text the address of the text
 * inside the library: UTF-8, NOT zero-terminated, valid until the handler
 * returns, also when the server is stopped meanwhile (do not write through it). The text runs from "syslog:" on when the
 * line holds that word, else it is the whole line. Nothing is written when no
 * line waits. 13 for an unknown server, else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetSyslogData(void* server, char* sender, int32_t* facility, int32_t* severity,
                                              int32_t* length, char** text);

/**
 * Converts a planar YUV 4:2:0 picture (Y plane of width x height, then the Cb
 * and Cr planes of (width / 2) x (height / 2)) to 24-bit pixels in B, G, R
 * order with the JFIF (full-range BT.601) coefficients, rows bottom-up, each
 * row padded to a multiple of 4 bytes (the layout of a 24-bit BMP); padding
 * bytes are not written. When @p length holds fewer than
 * width * height * 3 / 2 bytes, only the rows it holds are converted (as a
 * picture of that smaller height). @p rgb must hold
 * height * ((3 * width + 3) & ~3) bytes.
 * Returns 3 for NULL @p yuv or @p rgb, or a @p length, @p width or @p height
 * that is not positive or a picture too large to address; else 0.
 */
VARKEL_API VARKEL_RESULT VARKEL_ConvertYUV420ToRGB24(const uint8_t* yuv, int32_t length, int32_t width,
                                                     int32_t height, uint8_t* rgb);

/* ------------------------------------------------------------------------
 * Streaming (pass-through to libVarkelStreamer)
 * ------------------------------------------------------------------------ */

/*
 * Live video and G.711 audio of a camera. Call VARKEL_InitStreaming once at
 * start-up and VARKEL_UninitStreaming at exit. Method 2 reads the camera's
 * HTTP multipart stream (the URL is the camera's address, the channel is the
 * number in "/PSIA/Streaming/channels/<channel>/http"); methods 0 and 1
 * play an RTSP URL (RTP over UDP or TCP). Output mode 255 delivers
 * video as received, 1 decodes to bottom-up BGR24 (width*height*3 bytes), any
 * other value to planar YUV 4:2:0. Frame types, stream events and the queue
 * rules are those of VarkelStreamer.h: video 1..7, audio 0 and 100..102,
 * events 200 (picture size changed) and 201 (source failed, lost or timed out).
 * Each delivered frame or event sets the stream's event and posts
 * WM_STREAM_FRAME (wParam = stream handle) to its window, each when given; or,
 * for a stream made with a callback, is handed to the callback.
 */

#ifndef ST_VARKEL_FRAME_INFO_DEFINED
#define ST_VARKEL_FRAME_INFO_DEFINED
#pragma pack(push, 1)
/** One frame handed to a frame callback (40 bytes, the 64-bit layout). */
typedef struct ST_VARKEL_FRAME_INFO {
    uint32_t size;          /**< 40 */
    uint32_t type;          /**< frame type (see above) */
    uint32_t dataSize;      /**< bytes at data */
    uint32_t reserved1;     /**< 0 */
    uint8_t* data;          /**< frame bytes, NULL for stream events; valid only during the callback */
    uint32_t isAudio;       /**< 1 for audio types, else 0 */
    uint32_t width;         /**< the stream's current picture width */
    uint32_t height;        /**< the stream's current picture height */
    uint32_t reserved2;     /**< 0 */
} ST_VARKEL_FRAME_INFO;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(void*) == 8, "the frame record is laid out for 64-bit builds");
static_assert(sizeof(ST_VARKEL_FRAME_INFO) == 40, "ST_VARKEL_FRAME_INFO size");
static_assert(offsetof(ST_VARKEL_FRAME_INFO, data) == 16, "ST_VARKEL_FRAME_INFO.data offset");
static_assert(offsetof(ST_VARKEL_FRAME_INFO, isAudio) == 24, "ST_VARKEL_FRAME_INFO.isAudio offset");
static_assert(offsetof(ST_VARKEL_FRAME_INFO, reserved2) == 36, "ST_VARKEL_FRAME_INFO.reserved2 offset");
#else
_Static_assert(sizeof(ST_VARKEL_FRAME_INFO) == 40, "ST_VARKEL_FRAME_INFO size");
_Static_assert(offsetof(ST_VARKEL_FRAME_INFO, data) == 16, "ST_VARKEL_FRAME_INFO.data offset");
#endif
#endif /* ST_VARKEL_FRAME_INFO_DEFINED */

/**
 * Frame callback of VARKEL_CreateStreamingHandleEx: called on the stream's
 * frame thread for each delivered frame or event, with the caller's user
 * value. The result is ignored. Must not call any streaming export.
 */
typedef int32_t (*VARKEL_FRAME_CALLBACK)(uintptr_t userValue, ST_VARKEL_FRAME_INFO* frame);

/** Marks streaming ready and initialises the streaming library. */
VARKEL_API void VARKEL_InitStreaming(void);

/** Destroys every live stream, uninitialises the streaming library and clears the ready mark. */
VARKEL_API void VARKEL_UninitStreaming(void);

/**
 * Creates a stream that notifies @p window and/or @p event (either may be
 * NULL). The HTTP codec passed on is always 1 (Motion JPEG). Returns the
 * stream handle, or NULL before VARKEL_InitStreaming (nothing is called), for
 * an empty URL, a method other than 0, 1 or 2, texts of 1024 bytes or more,
 * or (method 2) an address that is not a plain host: one holding '/', '?',
 * '#', '@', '\', white space or control characters.
 */
VARKEL_API void* VARKEL_CreateStreamingHandle(VK_HWND window, VK_HANDLE event, const char* url,
                                              const char* user, const char* password, int32_t method,
                                              int32_t output, int32_t channel, int32_t port);

/** As VARKEL_CreateStreamingHandle, delivering each entry to @p callback. */
VARKEL_API void* VARKEL_CreateStreamingHandleEx(uintptr_t userValue, VARKEL_FRAME_CALLBACK callback,
                                                const char* url, const char* user, const char* password,
                                                int32_t method, int32_t output, int32_t channel,
                                                int32_t port);

/** Stops and frees a stream: 0; 13 for NULL or a handle the engine does not hold. */
VARKEL_API VARKEL_RESULT VARKEL_DestroyStreamingHandle(void* stream);

/**
 * Copies the creation parameters into the outputs that are not NULL; each
 * text buffer must hold 1024 bytes. 0; 13 for NULL or an unknown handle.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamingParameter(void* stream, char* url, char* user, char* password,
                                                      int32_t* method, int32_t* channel, int32_t* httpCodec,
                                                      int32_t* port);

/** Replaces the window and event a stream notifies. 0; 13 for NULL or an unknown handle. */
VARKEL_API VARKEL_RESULT VARKEL_SetStreamingMethod(void* stream, VK_HWND window, VK_HANDLE event);

/** Reads the window and event a stream notifies. 0; 13 for NULL or an unknown handle. */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamingMethod(void* stream, VK_HWND* window, VK_HANDLE* event);

/**
 * Starts (or restarts) a stream. 0; 13 for NULL or an unknown handle; 12 when
 * the stream's threads could not be made. Failures of the camera's stream
 * arrive later as event 201.
 */
VARKEL_API VARKEL_RESULT VARKEL_StartStreaming(void* stream);

/** Stops a stream's source, waiting without limit until its threads have
 *  ended: 0, or 13 for NULL or an unknown handle. Never 18: only
 *  VARKEL_StopStreamingEx, whose wait is bounded, reports a stop not finished. */
VARKEL_API VARKEL_RESULT VARKEL_StopStreaming(void* stream);

/** As VARKEL_StopStreaming, waiting at most @p waitMs: 18 when the wait ran out. */
VARKEL_API VARKEL_RESULT VARKEL_StopStreamingEx(void* stream, uint32_t waitMs);

/** Sets the stream's time-out in seconds for its next start. 0; 13 NULL or unknown. */
VARKEL_API VARKEL_RESULT VARKEL_SetStreamingTimeout(void* stream, uint32_t seconds);

/**
 * Takes the next delivered frame or event: @p size in is the capacity of
 * @p buffer, out the entry's size. 0 when taken (events always are); 19 when
 * the buffer is NULL or smaller than the frame, which stays queued (type and
 * size tell what is needed); 15 when nothing waits; 13 NULL or unknown.
 */
VARKEL_API VARKEL_RESULT VARKEL_GetFrameData(void* stream, uint32_t* type, uint32_t* size, uint8_t* buffer,
                                             uint8_t* isAudio);

/** Type and size of the next delivered entry, which stays queued. 0; 15 nothing waits; 13. */
VARKEL_API VARKEL_RESULT VARKEL_GetFrameSize(void* stream, uint32_t* type, uint32_t* size);

/** The stream's current picture size (0 x 0 until known). 0; 13 NULL or unknown. */
VARKEL_API VARKEL_RESULT VARKEL_GetResolution(void* stream, uint32_t* width, uint32_t* height);

/** Entries waiting in the stream's two queues. 0; 13 for NULL. */
VARKEL_API VARKEL_RESULT VARKEL_GetQueuedFrameCount(void* stream, uint32_t* count);

/** Frees every waiting entry. 0; 13 NULL or unknown. */
VARKEL_API VARKEL_RESULT VARKEL_FlushQueuedFrames(void* stream);

/** Merges each H.264 I frame with the last SPS and PPS. 0; 13 NULL or unknown. */
VARKEL_API VARKEL_RESULT VARKEL_SetH264SPIFrameMerge(void* stream, uint8_t on);

/**
 * Records the stream into an AVI file, made at the next video frame and
 * written from the first key frame. 0 (also for an empty name, which never
 * makes a file); 13 NULL or unknown.
 */
VARKEL_API VARKEL_RESULT VARKEL_StartAVIWrite(void* stream, const char* fileName);

/** Completes and closes the recording. 0; 13 NULL or unknown. */
VARKEL_API VARKEL_RESULT VARKEL_StopAVIWrite(void* stream);

/** 1 while the stream's recorder holds an AVI file; 0 otherwise and for NULL. */
VARKEL_API uint8_t VARKEL_IsAVIWriting(void* stream);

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

/**
 * Stops the receiver and frees the handle with its queue, list and image.
 * Returns 17 (VARKEL_INVALID_EVENT_HANDLE) in every case, also after freeing
 * a handle, as callers of earlier versions expect. Every VARKEL_Event_* call
 * with a freed or unknown handle returns 17.
 */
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
 * Key=value CGI settings: configuration, still images, serial command,
 * picture sizes, network services, digital I/O, image and stream settings
 *
 * Each call is one GET of the camera's CGI page (configuration import: one
 * POST) with 3 s connect and receive time-outs. No call has a total time,
 * so a large reply, image or import is never cut at the camera's pace:
 * a silence of 3 s (no byte moving either way) ends any of them as no
 * answer (16), and so does the rate floor: once 6 s have passed, fewer than
 * 1 KiB moving in 3 s is a camera that trickles. Replies read as text are
 * at most 16 MiB. The limits are checked about once a second. A 200 reply
 * cut short of its Content-Length is no answer (16); an error status whose
 * page is cut keeps its status (401: 8, others 9). Result forms:
 *  - reads: 1 for a NULL handle, 3 for a NULL output (where said), 0 on
 *    success; otherwise the outcome of the last HTTP exchange: 16 no answer,
 *    8 for 401, 9 for any other status, also for a 200 reply that is empty
 *    or lacks a key the call needs (the outputs are then not written).
 *  - writes and commands: 1 for a NULL handle, 0 when the camera answered
 *    200 with a body, else as reads. A number that has no word on the wire
 *    (image size, defog, gain control, recording type out of range) sends
 *    nothing and returns the outcome of the handle's previous exchange.
 * Caller texts travel percent-encoded; passwords travel in the query, as the
 * camera expects, and the kit wipes its copies once the exchange is over.
 * ------------------------------------------------------------------------ */

/** Capacities of the text outputs that come without a size. */
#define VARKEL_RS485_PROTOCOL_SIZE     32  /**< VARKEL_GetRS485Info's protocol buffer */
#define VARKEL_PPPOE_USER_NAME_SIZE    32  /**< VARKEL_GetPPPoE's user-name buffer */
#define VARKEL_SNMP_TRAP_ADDRESS_SIZE  16  /**< VARKEL_GetSNMP's address buffer */
/** Capacity (values) of VARKEL_GetSensorUpMaxList's array. */
#define VARKEL_SENSOR_UP_MAX_VALUES    50

#pragma pack(push, 1)

/** One picture size the sensor offers. 8 bytes. */
typedef struct ST_VARKEL_RESOLUTION_INFO {
    int32_t width;
    int32_t height;
} ST_VARKEL_RESOLUTION_INFO;

/** One region of interest of a stream. 24 bytes. */
typedef struct ST_VARKEL_STREAM_ROI_INFO {
    int32_t id;        /**< the region (stream) number, sent as given */
    int32_t enabled;   /**< 0 off, else on */
    int32_t startX;
    int32_t startY;
    int32_t width;
    int32_t height;
} ST_VARKEL_STREAM_ROI_INFO;

/** The camera's regions of interest. 76 bytes. Entry i is region i and
 *  carries the id i, so it can be written back as it was read. */
typedef struct ST_VARKEL_STREAM_ROI_LIST_INFO {
    int32_t streamingCount;   /**< the number of streams the camera reports */
    ST_VARKEL_STREAM_ROI_INFO roi[3];
} ST_VARKEL_STREAM_ROI_LIST_INFO;

/** Dynamic DNS. 204 bytes. */
typedef struct ST_VARKEL_DDNS_INFO {
    int32_t enabled;          /**< 0 off, else on */
    int32_t services;         /**< 0 freedns.afraid.org, 1 dyndns.org, 2 zoneedit.com, 3 no-ip.com
                                   (another index sends 0) */
    char hostName[32];
    char userName[16];
    char password[16];        /**< the camera reports it back */
    char hashCode[128];
    int32_t updatePeriod;     /**< seconds; sent only when 10..86400 */
} ST_VARKEL_DDNS_INFO;

/** One digital input. 12 bytes. */
typedef struct ST_VARKEL_DIGITAL_INPUT_INFO {
    int32_t id;       /**< 0..4 */
    int32_t enable;   /**< 0 off, else on */
    int32_t active;   /**< 1 normally open ("NO"), 0 normally closed ("NC") */
} ST_VARKEL_DIGITAL_INPUT_INFO;

/** The digital inputs. 64 bytes. Entry i holds input i; a read updates the
 *  entries the camera names and keeps the others as the caller had them. */
typedef struct ST_VARKEL_DIGITAL_INPUT_LIST_INFO {
    int32_t total;
    ST_VARKEL_DIGITAL_INPUT_INFO inputs[5];
} ST_VARKEL_DIGITAL_INPUT_LIST_INFO;

/** One digital output. 16 bytes. */
typedef struct ST_VARKEL_DIGITAL_OUTPUT_INFO {
    int32_t id;         /**< 0..4 */
    int32_t enable;
    int32_t active;     /**< 1 "NO", 0 "NC" */
    int32_t duration;   /**< in the camera's unit */
} ST_VARKEL_DIGITAL_OUTPUT_INFO;

/** The digital outputs. 84 bytes, read as the inputs. */
typedef struct ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO {
    int32_t total;
    ST_VARKEL_DIGITAL_OUTPUT_INFO outputs[5];
} ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO;

#pragma pack(pop)

VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_RESOLUTION_INFO) == 8, "ST_VARKEL_RESOLUTION_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_ROI_INFO) == 24, "ST_VARKEL_STREAM_ROI_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_STREAM_ROI_LIST_INFO) == 76, "ST_VARKEL_STREAM_ROI_LIST_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_STREAM_ROI_LIST_INFO, roi) == 4, "roi offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_DDNS_INFO) == 204, "ST_VARKEL_DDNS_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_DDNS_INFO, hashCode) == 72, "hashCode offset");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_DDNS_INFO, updatePeriod) == 200, "updatePeriod offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_DIGITAL_INPUT_LIST_INFO) == 64, "ST_VARKEL_DIGITAL_INPUT_LIST_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO) == 84, "ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO size");

/* --- Picture sizes ---------------------------------------------------------
 * The list comes from the streaming page, or, when that request fails, from
 * the camera's sensor-dependent XML document. */

/** Fetches the list afresh; returns the number of sizes (0 for a NULL handle
 *  or when neither request gives one). */
VARKEL_API int32_t VARKEL_GetStreamCapaResolutionCount(void* handle);

/** Copies the size at 0-based @p position (read form; a position outside the
 *  list fails). The list is fetched only while the kit holds none. */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaResolutionInfo(void* handle, int32_t position,
                                                            ST_VARKEL_RESOLUTION_INFO* resolution);

/** Copies the largest size (the first of the largest area; a size of area 0
 *  never counts) (read form). The list is fetched only while the kit holds none. */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaMaxResolution(void* handle, ST_VARKEL_RESOLUTION_INFO* resolution);

/* --- Configuration and still images ----------------------------------------
 * @p size is in-out: the caller sets it to the buffer's capacity in bytes; on
 * success it receives the number of bytes written. A capacity <= 0 gives 3
 * and sends nothing. A reply longer than the capacity gives 19
 * (BUFFER_TOO_SMALL) with @p size unchanged; no byte is ever written past
 * the capacity. An empty 200 reply is a success of size 0. */

/** Reads the camera's configuration (all sections but the network one). */
VARKEL_API VARKEL_RESULT VARKEL_ExportConfig(void* handle, int32_t* size, void* buffer);

/** Sends a configuration read by VARKEL_ExportConfig: @p size bytes of
 *  @p data, unchanged. 3 for a NULL @p data or a @p size <= 0 (nothing is
 *  sent); 0 only when the camera answered 200 with "OK" in its reply. */
VARKEL_API VARKEL_RESULT VARKEL_ImportConfig(void* handle, int32_t size, const void* data);

/** Reads one still image, as the camera sends it. */
VARKEL_API VARKEL_RESULT VARKEL_GetSnapShotImage(void* handle, int32_t* size, void* buffer);

/** Reads one still image of @p channel (the camera counts from 1). */
VARKEL_API VARKEL_RESULT VARKEL_GetChannelSnapShotImage(void* handle, int32_t* size, void* buffer, int32_t channel);

/** Sends @p command to the camera's serial port (3 for NULL). */
VARKEL_API VARKEL_RESULT VARKEL_SetSerialPortCommand(void* handle, const char* command);

/* --- Network services ------------------------------------------------------ */

/** Reads the RS-485 address and protocol (3 when either output is NULL);
 *  @p protocol holds VARKEL_RS485_PROTOCOL_SIZE bytes. */
VARKEL_API VARKEL_RESULT VARKEL_GetRS485Info(void* handle, int32_t* address, char* protocol);
/** Writes the RS-485 address and protocol (3 for a NULL protocol). */
VARKEL_API VARKEL_RESULT VARKEL_SetRS485Info(void* handle, int32_t address, const char* protocol);
/** Reads dynamic DNS (3 for NULL). The password comes back as the camera reports it. */
VARKEL_API VARKEL_RESULT VARKEL_GetDDNS(void* handle, ST_VARKEL_DDNS_INFO* info);
/** Writes dynamic DNS: enabled and the service always; host name, hash code
 *  and the user name with its password only when not empty; the update
 *  period only when 10..86400. */
VARKEL_API VARKEL_RESULT VARKEL_SetDDNS(void* handle, ST_VARKEL_DDNS_INFO info);
/** Reads the PPPoE user name into VARKEL_PPPOE_USER_NAME_SIZE bytes (3 for NULL). */
VARKEL_API VARKEL_RESULT VARKEL_GetPPPoE(void* handle, char* userName);
/** Writes the PPPoE account (NULL texts are sent empty). */
VARKEL_API VARKEL_RESULT VARKEL_SetPPPoE(void* handle, const char* userName, const char* password);
/** Reads SNMP and its cold-start trap (3 unless all three outputs are given);
 *  @p trapAddress holds VARKEL_SNMP_TRAP_ADDRESS_SIZE bytes. */
VARKEL_API VARKEL_RESULT VARKEL_GetSNMP(void* handle, int32_t* enabled, int32_t* trapEnabled, char* trapAddress);
/** Writes SNMP (a NULL address is sent empty). */
VARKEL_API VARKEL_RESULT VARKEL_SetSNMP(void* handle, int32_t enabled, int32_t trapEnabled, const char* trapAddress);

/* --- Digital inputs and outputs --------------------------------------------- */

/** Reads the inputs into @p list (3 for NULL); needs the camera's total line. */
VARKEL_API VARKEL_RESULT VARKEL_GetDigitalInput(void* handle, ST_VARKEL_DIGITAL_INPUT_LIST_INFO* list);
/** Writes input @p input.id: enable "true"/"false", active "NO"/"NC". */
VARKEL_API VARKEL_RESULT VARKEL_SetDigitalInput(void* handle, ST_VARKEL_DIGITAL_INPUT_INFO input);
/** Reads the outputs into @p list (3 for NULL); needs the camera's total line. */
VARKEL_API VARKEL_RESULT VARKEL_GetDigitalOutput(void* handle, ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO* list);
/** Writes output @p output.id with its enable, active word and duration. */
VARKEL_API VARKEL_RESULT VARKEL_SetDigitalOutput(void* handle, ST_VARKEL_DIGITAL_OUTPUT_INFO output);
/** Switches an output's toggling: when enabled, the interval is held to
 *  200..5000 ms and a maximum above 0 to at most 86400 s. Needs "OK". */
VARKEL_API VARKEL_RESULT VARKEL_SetDigitalOutputToggling(void* handle, int32_t id, int32_t enabled,
                                                        int32_t intervalMs, int32_t maxSeconds);
/** Drives an output now: @p active non-zero "NO", 0 "NC". */
VARKEL_API VARKEL_RESULT VARKEL_ExeDigitalOutput(void* handle, int32_t id, int32_t active);

/* --- Image and stream settings ---------------------------------------------- */

/** Reads the sensor-up maxima: ascending, each once, at most
 *  VARKEL_SENSOR_UP_MAX_VALUES of them (the smallest); @p count is how many
 *  were written (3 when either output is NULL). */
VARKEL_API VARKEL_RESULT VARKEL_GetSensorUpMaxList(void* handle, int32_t* count, int32_t* values);
/** Reads the sensor-up switch (every value but "false" is on) and maximum. */
VARKEL_API VARKEL_RESULT VARKEL_GetSensorUpInfo(void* handle, uint8_t* enabled, int32_t* maximum);
/** Writes the sensor-up switch (non-zero on) and maximum. */
VARKEL_API VARKEL_RESULT VARKEL_SetSensorUpInfo(void* handle, int32_t enabled, int32_t maximum);
/** The camera's channel count: 1 for a NULL handle, 0 when it reported both
 *  its count and mode (a NULL @p count is allowed), else 9, also when the
 *  camera did not answer. */
VARKEL_API VARKEL_RESULT VARKEL_GetMultiChannelCount(void* handle, int32_t* count);
/** Shows channel @p view (1..4) or, for any other number, all channels. */
VARKEL_API VARKEL_RESULT VARKEL_SetMultiChannelView(void* handle, int32_t view);
/** Asks the camera to synchronise its channels. */
VARKEL_API VARKEL_RESULT VARKEL_SetMultiChannelSync(void* handle);
/** Reads the regions of interest (3 for NULL); needs the streaming count. */
VARKEL_API VARKEL_RESULT VARKEL_GetStreamROI(void* handle, ST_VARKEL_STREAM_ROI_LIST_INFO* list);
/** Writes the region of interest @p roi.id. */
VARKEL_API VARKEL_RESULT VARKEL_SetStreamROI(void* handle, ST_VARKEL_STREAM_ROI_INFO roi);
/** Reads the video output: enabled (every value but "false" is on), PAL 1
 *  unless the camera says NTSC (3 when either output is NULL). */
VARKEL_API VARKEL_RESULT VARKEL_GetVideoOutput(void* handle, int32_t* enabled, int32_t* pal);
/** Writes the video output: enabled, @p pal non-zero "PAL", 0 "NTSC". */
VARKEL_API VARKEL_RESULT VARKEL_SetVideoOutput(void* handle, int32_t enabled, int32_t pal);
/** Image size: 0 "2M", 1 "3M", 2 "5M" (words compared exactly). */
VARKEL_API VARKEL_RESULT VARKEL_GetResolutionChange(void* handle, int32_t* size);
/** Writes the image size (0..2; another number sends nothing). */
VARKEL_API VARKEL_RESULT VARKEL_SetResolutionChange(void* handle, int32_t size);
/** Defog: 0 "off", 1 "low", 2 "middle", 3 "high" (exact). */
VARKEL_API VARKEL_RESULT VARKEL_GetDefog(void* handle, int32_t* level);
/** Writes the defog level (0..3; another number sends nothing). */
VARKEL_API VARKEL_RESULT VARKEL_SetDefog(void* handle, int32_t level);
/** I-frame intervals of streams 0..3: 3 only when all four outputs are NULL;
 *  succeeds when the camera reports at least one, writing the given outputs
 *  of those it reports. A write sends only the intervals in 1..300. */
VARKEL_API VARKEL_RESULT VARKEL_GetIFrameItv(void* handle, int32_t* i0, int32_t* i1, int32_t* i2, int32_t* i3);
/** Writes the I-frame intervals that lie in 1..300; the others are left out. */
VARKEL_API VARKEL_RESULT VARKEL_SetIFrameItv(void* handle, int32_t i0, int32_t i1, int32_t i2, int32_t i3);
/** Gain control: 0 "off", 1 "low", 2 "middle", 3 "high", 4 "manual" (exact). */
VARKEL_API VARKEL_RESULT VARKEL_GetAutoGainCtrl(void* handle, int32_t* level);
/** Writes the gain control level (0..4; another number sends nothing). */
VARKEL_API VARKEL_RESULT VARKEL_SetAutoGainCtrl(void* handle, int32_t level);
/** Pre/post-event recording: record (only "true" is on), type 0 "video",
 *  1 "image" (an unknown type word leaves @p type as it was). */
VARKEL_API VARKEL_RESULT VARKEL_GetPrePostRecord(void* handle, int32_t* record, int32_t* type);
/** Writes pre/post recording (type 0 or 1; another type sends nothing). */
VARKEL_API VARKEL_RESULT VARKEL_SetPrePostRecord(void* handle, int32_t record, int32_t type);
/** Strobe at night only: 1 for "on" (any case). */
VARKEL_API VARKEL_RESULT VARKEL_GetStrobeNightOnly(void* handle, int32_t* on);
/** Writes the night-only switch: non-zero "on", 0 "off". */
VARKEL_API VARKEL_RESULT VARKEL_SetStrobeNightOnly(void* handle, int32_t on);
/** Reads the strobe strength (3 for NULL). */
VARKEL_API VARKEL_RESULT VARKEL_GetStrobeStrength(void* handle, int32_t* strength);
/** Writes the strobe strength, as given. */
VARKEL_API VARKEL_RESULT VARKEL_SetStrobeStrength(void* handle, int32_t strength);

/* ------------------------------------------------------------------------
 * Thermal cameras (read and write forms as for the CGI settings above).
 * Measuring modes: 0 centre ("Ctr"), 1 average, 2 minimum, 3 maximum.
 * Alarm conditions: 0 above the threshold, 1 below it.
 * ------------------------------------------------------------------------ */

#pragma pack(push, 1)

/** The thermal capability report. 55 bytes. */
typedef struct ST_VARKEL_THERMAL_CTRL_INFO {
    int32_t size;                /**< set to 55 by the caller; the kit never touches it */
    char thermalVersion[32];     /**< "_" reads as "." */
    uint8_t apiEnabled[19];      /**< flag i is bit i of the camera's capability number */
} ST_VARKEL_THERMAL_CTRL_INFO;

/** The sixteen video, display and NUC controls. 64 bytes. In the word
 *  fields 0 means "not set" (the palette excepted); brightness and contrast
 *  -1 mean "not set". A read starts from: every field 0, brightness and
 *  contrast -1, showPalette 1. */
typedef struct ST_VARKEL_THERMAL_CTRL_VALUE_INFO {
    int32_t palette;          /**< 0 Grey, 1 Iron, 2 Rainbow, 3 Greyred, 4 Glowbow, 5 Yellow, 6 MidGrey */
    int32_t gainMode;         /**< 1 Auto, 2 Manual */
    int32_t manualGainMin;
    int32_t manualGainMax;
    int32_t brightness;
    int32_t contrast;
    int32_t noiseFilter;      /**< 1 Off, 2 Low, 3 Middle, 4 High */
    int32_t invert;           /**< 1 Off, 2 On */
    int32_t showCenter;       /**< 1 Off, 2 On */
    int32_t showIndicator;    /**< 1 Off, 2 On */
    int32_t showTemperature;  /**< 1 Off, 2 On */
    int32_t showPalette;      /**< 1 Off, 2 On */
    int32_t nucTime;          /**< 1 Off, 2..6 one to five minutes, 7 ten, 8 twenty, 9 thirty, 10 sixty */
    int32_t nucAutoLevel;     /**< 1 Off, 2 Low, 3 Middle, 4 High */
    int32_t temperatureMode;  /**< 1 Normal, 2 High */
    int32_t edgeEnhancement;  /**< 1 Off, 2 Low, 3 Middle, 4 High */
} ST_VARKEL_THERMAL_CTRL_VALUE_INFO;

/** Temperature correction. 24 bytes. */
typedef struct ST_VARKEL_THERMAL_CORRECT_INFO {
    int32_t enabled;
    float emissivity;       /**< sent with two decimals */
    float transmission;     /**< two decimals */
    float atmosphere;       /**< one decimal */
    float zeroOffset;       /**< one decimal */
    int32_t distCorrection;
} ST_VARKEL_THERMAL_CORRECT_INFO;

/** The whole-picture alarm. 24 bytes. A write leaves out enabled unless it
 *  is 0 or 1, and mode unless it is 0..3. */
typedef struct ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO {
    int32_t enabled;
    int32_t mode;
    float temperature;   /**< one decimal */
    int32_t startDelay;
    int32_t stopDelay;
    int32_t condition;
} ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO;

/** One measuring region. 48 bytes. */
typedef struct ST_VARKEL_THERMAL_REGION_INFO {
    int32_t id;   /**< 0..9 */
    int32_t enabled;
    int32_t posX;
    int32_t posY;
    int32_t width;
    int32_t height;
    int32_t alarmEnabled;
    int32_t mode;
    float temperature;   /**< one decimal */
    int32_t startDelay;
    int32_t stopDelay;
    int32_t condition;
} ST_VARKEL_THERMAL_REGION_INFO;

/** The regions. 484 bytes; entry i is region i. A read updates the entries
 *  the camera names and keeps the others as the caller had them. */
typedef struct ST_VARKEL_THERMAL_REGION_LIST_INFO {
    int32_t total;
    ST_VARKEL_THERMAL_REGION_INFO regions[10];
} ST_VARKEL_THERMAL_REGION_LIST_INFO;

/** The temperatures of one area. 40 bytes. */
typedef struct ST_VARKEL_THERMAL_TEMP_INFO {
    int32_t valid;         /**< 1 when the camera reported the area */
    int32_t alarmStatus;   /**< 0 none */
    int32_t minTempX;
    int32_t minTempY;
    int32_t maxTempX;
    int32_t maxTempY;
    float centerTemp;      /**< whole picture only; regions leave it 0 */
    float minTemp;
    float maxTemp;
    float avgTemp;
} ST_VARKEL_THERMAL_TEMP_INFO;

/** Whole-picture and region temperatures. 440 bytes. A region value is read
 *  as "index;alarmStatus;minTempX;minTempY;maxTempX;maxTempY;minTemp;maxTemp;avgTemp";
 *  "NA" or fewer than eight fields marks the region not valid. */
typedef struct ST_VARKEL_THERMAL_REGION_TEMP_INFO {
    ST_VARKEL_THERMAL_TEMP_INFO entire;
    ST_VARKEL_THERMAL_TEMP_INFO regions[10];
} ST_VARKEL_THERMAL_REGION_TEMP_INFO;

/** One measuring spot. 20 bytes. */
typedef struct ST_VARKEL_THERMAL_SPOT_INFO {
    int32_t id;   /**< 0..9 */
    int32_t enabled;
    int32_t posX;
    int32_t posY;
    float temperature;   /**< read only */
} ST_VARKEL_THERMAL_SPOT_INFO;

/** The spots and the displayed temperatures. 232 bytes; entry i is spot i. */
typedef struct ST_VARKEL_THERMAL_SPOT_LIST_INFO {
    int32_t minTempX;
    int32_t minTempY;
    int32_t maxTempX;
    int32_t maxTempY;
    float centerTemp;
    float minTemp;
    float maxTemp;
    float avgTemp;
    ST_VARKEL_THERMAL_SPOT_INFO spots[10];
} ST_VARKEL_THERMAL_SPOT_LIST_INFO;

#pragma pack(pop)

VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_CTRL_INFO) == 55, "ST_VARKEL_THERMAL_CTRL_INFO size");
VARKEL_PSIA_CHECK(offsetof(ST_VARKEL_THERMAL_CTRL_INFO, apiEnabled) == 36, "apiEnabled offset");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_CTRL_VALUE_INFO) == 64, "ST_VARKEL_THERMAL_CTRL_VALUE_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_CORRECT_INFO) == 24, "ST_VARKEL_THERMAL_CORRECT_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO) == 24, "alarm size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_REGION_INFO) == 48, "ST_VARKEL_THERMAL_REGION_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_REGION_LIST_INFO) == 484, "ST_VARKEL_THERMAL_REGION_LIST_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_TEMP_INFO) == 40, "ST_VARKEL_THERMAL_TEMP_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_REGION_TEMP_INFO) == 440, "ST_VARKEL_THERMAL_REGION_TEMP_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_SPOT_INFO) == 20, "ST_VARKEL_THERMAL_SPOT_INFO size");
VARKEL_PSIA_CHECK(sizeof(ST_VARKEL_THERMAL_SPOT_LIST_INFO) == 232, "ST_VARKEL_THERMAL_SPOT_LIST_INFO size");

/** Spots with their temperatures: the spot list, then (only when that
 *  worked) the displayed temperatures; 0 when either gave something. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalSpotInfo(void* handle, ST_VARKEL_THERMAL_SPOT_LIST_INFO* list);
/** Writes a spot (its temperature is not sent). */
VARKEL_API VARKEL_RESULT VARKEL_SetThermalSpot(void* handle, ST_VARKEL_THERMAL_SPOT_INFO spot);
/** Reads the version and capability flags; needs both from the camera. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalCtrlInfo(void* handle, ST_VARKEL_THERMAL_CTRL_INFO* info);
/** Reads the controls; 0 when the camera reported at least one of them. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalCtrlValue(void* handle, ST_VARKEL_THERMAL_CTRL_VALUE_INFO* value);
/** Writes the controls that are set (see the record). */
VARKEL_API VARKEL_RESULT VARKEL_SetThermalCtrlValue(void* handle, ST_VARKEL_THERMAL_CTRL_VALUE_INFO value);
/** Reads the whole-picture alarm; needs all six of its values. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalEntireRegionAlarm(void* handle, ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO* alarm);
/** Writes the whole-picture alarm (see the record). */
VARKEL_API VARKEL_RESULT VARKEL_SetThermalEntireRegionAlarm(void* handle, ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO alarm);
/** Reads the regions into @p list; needs the camera's total line. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalRegionInfo(void* handle, ST_VARKEL_THERMAL_REGION_LIST_INFO* list);
/** Writes region @p region.id (the mode only when 0..3). */
VARKEL_API VARKEL_RESULT VARKEL_SetThermalRegion(void* handle, ST_VARKEL_THERMAL_REGION_INFO region);
/** Reads the temperatures: 0 when the whole picture's eight values came;
 *  the regions are read either way. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalRegionTemp(void* handle, ST_VARKEL_THERMAL_REGION_TEMP_INFO* temp);
/** Reads the temperature correction; needs all six values. */
VARKEL_API VARKEL_RESULT VARKEL_GetThermalCorrectInfo(void* handle, ST_VARKEL_THERMAL_CORRECT_INFO* info);
/** Writes the temperature correction. */
VARKEL_API VARKEL_RESULT VARKEL_SetThermalCorrectInfo(void* handle, ST_VARKEL_THERMAL_CORRECT_INFO info);
/** Runs one non-uniformity correction now. */
VARKEL_API VARKEL_RESULT VARKEL_ExeThermalNUC(void* handle);

/* ------------------------------------------------------------------------
 * Talk: audio to the camera's loudspeaker
 *
 * The camera's talk mode (VARKEL_GetTalkInfo) picks the way: raw TCP sends
 * 16-bit 8,000 Hz stereo PCM to the mode's port in 1,024-byte blocks; a SIP
 * call to the camera's port 5060 sends G.711 mu-law over RTP to the audio
 * port of the camera's answer. The audio stays there for the whole call: a
 * camera's re-INVITE whose offer would move it (another address or port) or
 * stop the camera hearing it gets 488 and the call goes on as it was; a
 * re-INVITE without an offer gets the kit's, and when the camera's answer
 * in the ACK would do the same, the kit hangs up (BYE) and posts
 * VARKEL_TALK_NOTIFY_CAMERA_ENDED. Each camera handle has at most one talk
 * session; what happens after a start is told through the talk callback.
 * ------------------------------------------------------------------------ */

/** Talk notification codes passed to VARKEL_TALK_NOTIFY_CALLBACK. */
#define VARKEL_TALK_NOTIFY_CONNECT_FAILED 0  /**< the talk connection failed (TCP, a SIP call that cannot carry audio, or the recording device failed mid-talk) */
#define VARKEL_TALK_NOTIFY_CAMERA_ENDED   1  /**< the camera ended the talk (also by answering a re-INVITE with a move of the audio) */
#define VARKEL_TALK_NOTIFY_FILE_END       2  /**< file talking reached the end of the file */

/**
 * Called on the kit's talk-notification thread, one notification at a time,
 * never inside a talk export, with the user value given to
 * VARKEL_SetTalkNotify, the camera handle and a code above. The result is not
 * used. It may stop the talk, start another, and create or destroy camera
 * handles, the last one included. VARKEL_StopTalking and VARKEL_SetTalkNotify
 * may meet the handle's own thread there; any other call on the handle counts
 * as a use of it by this thread.
 */
typedef int32_t (*VARKEL_TALK_NOTIFY_CALLBACK)(uintptr_t user, void* camera, int32_t code);

/**
 * Starts talking from the recording device (ALSA's "default" capture PCM).
 * The talk mode is read from the camera when none was read or written
 * before; a session still running on the handle is stopped first. A SIP call
 * counts as started once the camera rings or answers (within 5 s). The
 * recording device is opened before the camera is connected or called, in
 * either mode. While a SIP start waits for the answer, VARKEL_StopTalking and
 * VARKEL_SetTalkNotify on the handle (from a talk callback, say) do not wait
 * for it. A stop (or another start) on the handle before a start returns
 * always wins: that start returns 12 and leaves nothing running, also while
 * it is still ending the session before it.
 * @return 1 for a NULL handle; 0 talking; 12 when the talk mode cannot be read
 *         (a running session is then left alone), the raw-TCP mode names no
 *         port, the recording device cannot open, the connection or call
 *         fails, or a stop came first. A SIP call that already rang tells a
 *         later failure (no usable answer) as
 *         VARKEL_TALK_NOTIFY_CONNECT_FAILED. A recording device that fails
 *         mid-talk is told the same way, once: in raw-TCP mode the talk's
 *         connection is then closed; in SIP mode the call stays up without
 *         audio until VARKEL_StopTalking or the camera's BYE.
 */
VARKEL_API VARKEL_RESULT VARKEL_StartTalking(void* handle);

/** As VARKEL_StartTalking, talking from a file of raw 16-bit little-endian
 *  8,000 Hz PCM (stereo for raw TCP, mono for SIP) at its real-time pace
 *  instead of the recording device. Its end is posted as
 *  VARKEL_TALK_NOTIFY_FILE_END. A name that is not a readable regular file
 *  fails as a recording device that cannot open does. When the camera takes
 *  the audio more slowly than it plays, reading waits for it: the file
 *  arrives whole. */
VARKEL_API VARKEL_RESULT VARKEL_StartFileTalking(void* handle, const char* fileName);

/** Stops the handle's talk session and ends its SIP call, waiting for the
 *  session's threads: 1 for a NULL handle, else 0 (also when nothing ran).
 *  Destroying the handle does the same. */
VARKEL_API VARKEL_RESULT VARKEL_StopTalking(void* handle);

/** Stores the callback (NULL: no notifications) and its user value for the
 *  next talk start; a running session keeps those it started with.
 *  1 for a NULL handle, else 0. */
VARKEL_API VARKEL_RESULT VARKEL_SetTalkNotify(void* handle, uintptr_t user, VARKEL_TALK_NOTIFY_CALLBACK callback);

#ifdef __cplusplus
} /* extern "C" */

/** Overlay creation: as VARKEL_SetTextOverlayInfo, so an overlay the camera
 *  does not list is not created (nothing is sent). C++ linkage. */
VARKEL_API long VARKEL_AddTextOverlayInfo(void* handle, ST_VARKEL_TEXT_INFO info);

/** Deletes a held overlay (delete form); an id not held sends nothing.
 *  C++ linkage. */
VARKEL_API long VARKEL_DeleteTextOverlayInfo(void* handle, int overlayId);

/** An empty class; only its copy assignment is exported (it returns *this). */
class VARKEL_API CVarkelCtrl {
public:
    CVarkelCtrl& operator=(const CVarkelCtrl& other);
};
#endif

#endif /* VARKELCTRL_H */
