/*
 * Dorvel.h -- PSIA XML documents <-> fixed-size records.
 *
 * Dorvel reads the XML documents a camera sends into fixed-size records
 * (`_DVL_*`) and makes documents up from records for the requests that change
 * camera settings. It has no handles and no threads. Every function may run
 * on several threads at once, each on its own arguments. Only the functions
 * whose names end in WithFile or ToFile touch files.
 *
 * Lists are read one call per item (GetNum, GetID, ParseList and the other
 * functions that take a list document and an index), each handed the same
 * text. So that reading all N items of a list costs about two parses of it
 * and not N, in any order (oldest first, newest first or shuffled), each
 * thread keeps an index of the last list it was given: where each item
 * starts and a hash of its bytes (8 bytes an item), with the text's length,
 * the hash of all its bytes and its first 4 KiB. The parsed list is never
 * kept: each call parses the one item it reads, and finding the items grows
 * one of them at a time. So after any call returns a thread keeps at most
 * some 8 MiB (1,048,576 items, the markup bound), 400 KB for a list of
 * 50,000 recordings and 4 KiB for a list of none, whether or not its walk
 * ended, until its next list call with another text or until the thread
 * ends. A GetNum call checks the whole text it is handed against the kept
 * one; a call for an item checks, when handed the same address, the text's
 * first 4 KiB and the item's own bytes up to the next item's start (the
 * last item's up to and with the terminator), and the whole text otherwise.
 * So a list read anew into the same buffer is never read as the old one
 * once a changed or moved item is asked for or the list is counted: with
 * an item added or removed, every item after it has moved. (A call for an
 * item past the new list's end reads, when its old bytes are still in the
 * buffer behind the new terminator, the old item: count a list read anew
 * before reading it from its end.) Single documents (Parse, WithFile) are
 * parsed for their call alone and not kept.
 *
 * ---------------------------------------------------------------------------
 * CONVENTIONS
 * ---------------------------------------------------------------------------
 *
 * Text. Documents and fields are 8-bit (UTF-8) text. A document handed to a
 * Parse, GetNum or GetID function is a zero-terminated string; documents
 * larger than DVL_MAX_DOCUMENT_BYTES (16 MiB, the most the kit's HTTP
 * transport accepts as a reply body, so any document a camera sends can be
 * read), nested deeper than DVL_MAX_NESTING_DEPTH or holding more markup
 * than DVL_MAX_DOCUMENT_MARKUP are refused before any XML parsing (they read
 * as "no root", see the result codes). A null text reads as an empty text.
 * Only the caller's bytes up to the terminating zero are read. Bytes that are
 * not well-formed UTF-8 (a file's as well as a text's) read as U+FFFD, so a
 * record never holds them.
 *
 * Text fields. A text field of width W holds the element's text, zero-padded.
 * A text of W bytes or more fills the whole field and has NO terminating
 * zero; a longer text is cut at W bytes (or just before a UTF-8 character
 * that would straddle the cut). Always read text fields with the field width
 * as the bound. "NA" (with its terminator) marks an absent element. The
 * Whole forms (see WHOLE TEXTS below) also hand over such a text whole.
 *
 * Absent values. An element the camera did not send reads as:
 *   text "NA", 16-bit number/boolean/enumeration 0xFFFF, 32-bit number
 *   0xFFFFFFFF, float 4294967296.0 (DVL_ABSENT_FLOAT).
 * A make-up leaves an optional element out when its field holds the absent
 * value. Each family below says where a document departs from this.
 *
 * Numbers. A number element's text gives its leading decimal number
 * (optional blanks, optional sign, digits: "12abc" is 12, "abc" is 0). The
 * value saturates at the 32-bit range and is then stored at the field's
 * width (a 16-bit field keeps the low 16 bits: 70000 stores 4464).
 * Floats are read and written independent of the locale.
 *
 * Booleans: "false" or "0" read as 0, "true" or "1" as 1; another text leaves
 * the field 0. Enumerations: the whole text is compared, case-sensitively,
 * with the words of the element's word table; the matching word's index is
 * stored, no match leaves 0. On make-up an index outside its word table
 * leaves the element out of the document.
 *
 * Lists inside records hold at most 16 entries; further items are ignored.
 *
 * Kinds of export:
 *   Parse    (text, [length,] record*)      -- reads a document into the
 *            caller's record. The length argument, where present, is not
 *            read. On any result but DVL_OK the record is left as it was,
 *            unless the family says the reader writes the record in place.
 *   WithFile (path, record*)                -- loads the document from a file.
 *   ParseList(text, index, record*)         -- reads the item at index (from
 *            0) of a list document.
 *   GetNum   (text, uint32_t *count)        -- counts a list's items; the
 *            count is written on DVL_OK only.
 *   GetID    (text, index, char *id, uint32_t idSize)
 *            -- copies the `id` text of the item at index (0 or less: the
 *            first item) and its terminator into id. An id that does not fit
 *            idSize bytes (terminator included) is refused with
 *            DVL_ERR_CAPACITY and the buffer left untouched: an id is never
 *            cut, since a cut id names another resource. An `id` element
 *            without text leaves the buffer untouched and returns DVL_OK.
 *   MakeUp   (record, char *buffer, uint32_t capacity, uint32_t *length)
 *            -- the record is passed by value, except in the SNMP and QoS
 *            make-ups, which take a pointer to it (the advanced SNMP
 *            record is some 32 KB), and in the Whole forms (WHOLE TEXTS
 *            below), which take a pointer and the texts before the buffer. The document is built in full
 *            and copied with its terminating zero only when it fits capacity
 *            bytes; *length receives its length without the terminator.
 *            When it does not fit, the result is DVL_ERR_CAPACITY, *length
 *            still receives the length the document needs, and buffer holds
 *            an empty string (when capacity > 0). A null buffer with capacity
 *            0 thus asks for the length. A ToBuffer function is a MakeUp.
 *   ToFile   (record, path)                 -- writes the same document to a
 *            file, creating or truncating it.
 *
 * Null pointers for a record, count, id, buffer, length or path give
 * DVL_ERR_ARGUMENT and nothing is written.
 */
#ifndef DORVEL_H
#define DORVEL_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DORVEL_API __attribute__((visibility("default")))
#else
#define DORVEL_API
#endif

#ifdef __cplusplus
#define DVL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define DVL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ---------------------------------------------------------------------------
 * Result codes (the same numbers in every family)
 * ------------------------------------------------------------------------- */
/* Success: the record, count, id or document was written. */
#define DVL_OK 0
/* A required element is missing; a GetID, ParseList or look-up index names no
 * item; a list that must have an item has none. */
#define DVL_ERR_MISSING 1
/* An item's own required part is missing (time block reader only). */
#define DVL_ERR_ITEM 2
/* The root element is missing; also empty text, text that is not XML, and
 * text refused by the size and nesting bounds. The camera-specific documents
 * return DVL_ERR_MISSING instead where their family says so. */
#define DVL_ERR_ROOT 3
/* A GetID item has no `id` child element. */
#define DVL_ERR_NO_ID 4
/* A WithFile function cannot load the file (missing, unreadable, empty, too
 * large or deep, or not well-formed XML). */
#define DVL_ERR_FILE_LOAD 5
/* A ToFile function cannot create or write the file. */
#define DVL_ERR_FILE_CREATE 6
/* The caller's buffer is too small for the document or the id. */
#define DVL_ERR_CAPACITY 7
/* A required pointer argument is null. */
#define DVL_ERR_ARGUMENT 8

/* Bounds checked before a document is handed to the XML parser: the size is
 * the transport's reply cap, the depth keeps the parser's recursion short,
 * and the markup bound keeps the parsed tree to a few hundred megabytes. The
 * markup of a document is the number of its '<' and '=' bytes together: each
 * element, comment and attribute needs one. The parsed tree costs some 170
 * to 230 bytes of memory per markup, so a single document at the markup
 * bound grows at most some 240 MB while it is read (a list grows one item at
 * a time); 16 MiB of empty elements (4 million markup, nearly a gigabyte of
 * tree) is refused before it is parsed.
 * A storage file item as cameras send it (id, file name, time stamp and size,
 * the item's version and namespace attributes) is some 250 bytes and 12
 * markup, so some 65,000 recordings reach the 16 MiB size bound first; items
 * of 10 markup fit 104,000 to the markup bound, of 12 markup (a log message
 * entry with its five fields) 87,000, of 14 (with two attributes) 74,000. A
 * list of 50,000 recordings (12.7 MB) or log entries thus reads whole. */
#define DVL_MAX_DOCUMENT_BYTES (16u * 1024u * 1024u)
#define DVL_MAX_NESTING_DEPTH 64
#define DVL_MAX_DOCUMENT_MARKUP 1048576u
/* No longer a bound, kept for callers that name it: a thread keeps no
 * parsed list, only its item index (see the list note at the top). */
#define DVL_MAX_KEPT_MARKUP 65536u

/* Absent values. */
#define DVL_ABSENT16 0xFFFFu
#define DVL_ABSENT32 0xFFFFFFFFu
#define DVL_ABSENT_FLOAT 4294967296.0f
/* Entries of every list held inside a record. */
#define DVL_MAX_LIST_ITEMS 16

/* ===========================================================================
 * RECORDS
 *
 * Natural alignment; the sizes and offsets are part of the interface and are
 * asserted at the end of this header. "enum T" names the word table of an
 * enumeration field (index 0 first); booleans are 0 false, 1 true.
 * ======================================================================== */

/* --- Response status and device documents ------------------------------- */

/* ResponseStatus: the camera's answer to every request that changes
 * something. No element is required. */
typedef struct _DVL_RESPONSE_STATUS {
    char requestURL[64];
    char statusString[16];
    uint16_t statusCode; /* low 16 bits of the element's number */
    uint16_t reserved;
} _DVL_RESPONSE_STATUS;

/* DeviceInfo: the device identity. Required: deviceName, deviceID, model,
 * serialNumber, macAddress, firmwareVersion. */
typedef struct _DVL_DEVICE_INFO {
    char deviceName[32];
    char deviceID[64];
    char deviceDescription[64];
    char deviceLocation[64];
    char systemContact[64];
    char model[32];
    char serialNumber[32];
    char macAddress[20];
    char firmwareVersion[16];
    char firmwareReleasedDate[32];
    char logicVersion[16];
    char logicReleasedDate[32];
    char bootVersion[16];
    char bootReleasedDate[32];
    char rescueVersion[16];
    char rescueReleasedDate[32];
    char hardwareVersion[16];
    char systemObjectID[20];
} _DVL_DEVICE_INFO;

/* DeviceStatus: clock, up time and sensors. No element is required. When a
 * sensor list is absent its count is 0 and entry 0 holds the absent values. */
typedef struct _DVL_DEVICE_STATUS {
    char currentDeviceTime[64];
    uint32_t deviceUpTime;
    uint32_t openFileHandles;
    uint16_t temperatureCount;
    uint16_t fanCount;
    uint16_t pressureCount;
    uint16_t tamperCount;
    uint16_t cpuCount;
    uint16_t memoryCount;
    struct { char tempSensorDescription[64]; float temperature; } temperature[16];
    struct { char fanDescription[64]; uint32_t speed; } fan[16];
    struct { char pressureSensorDescription[64]; uint32_t pressure; } pressure[16];
    struct { char tamperSensorDescription[64]; uint32_t tamper; /* 1 "true", else 0 */ } tamper[16];
    struct { char cpuDescription[64]; uint32_t cpuUtilization; } cpu[16];
    struct { char memoryDescription[64]; float memoryUsage; float memoryAvailable; } memory[16];
} _DVL_DEVICE_STATUS;

/* --- Time and NTP server documents --------------------------------------- */

/* Time: all three elements required. */
typedef struct _DVL_TIME {
    uint16_t timeMode; /* enum timeMode: "NTP", "manual" */
    uint16_t reserved;
    char localTime[64];
    char timeZone[64];
} _DVL_TIME;

/* NTPServer: id and addressingFormatType required. */
typedef struct _DVL_NTP_SERVER {
    char id[20];
    uint16_t addressingFormatType; /* enum addressingFormatType: "ipaddress", "hostname" */
    uint16_t portNo;
    char hostName[20];
    char ipAddress[16];
    char ipv6Address[24];
} _DVL_NTP_SERVER;

/* --- Network interface, IP address and discovery documents --------------- */

/* IPAddress: no element required. An absent ipVersion reads as 0. The
 * DefaultGateway, PrimaryDNS and SecondaryDNS groups are made up with
 * whichever of their two addresses is not "NA", and left out when both are. */
typedef struct _DVL_IP_ADDRESS {
    uint16_t ipVersion;      /* enum ipVersion: "v4", "v6", "dual" */
    uint16_t addressingType; /* enum addressingType: "static", "dynamic", "apipa" */
    char ipAddress[16];
    char subnetMask[16];
    char ipv6Address[24];
    uint32_t bitMask;
    char defaultGatewayIpAddress[16];   /* DefaultGateway/ipAddress */
    char defaultGatewayIpv6Address[24]; /* DefaultGateway/ipv6Address */
    char primaryDNSIpAddress[16];       /* PrimaryDNS/ipAddress */
    char primaryDNSIpv6Address[24];     /* PrimaryDNS/ipv6Address */
    char secondaryDNSIpAddress[16];     /* SecondaryDNS/ipAddress */
    char secondaryDNSIpv6Address[24];   /* SecondaryDNS/ipv6Address */
} _DVL_IP_ADDRESS;

/* Discovery: no element required; a missing group gives its fields the
 * absent values. */
typedef struct _DVL_DISCOVERY {
    uint16_t upnpEnabled;      /* UPnP/enabled */
    uint16_t zeroconfEnabled;  /* Zeroconf/enabled */
    uint16_t multicastEnabled; /* MulticastDiscovery/enabled */
    uint16_t reserved;
    char multicastIpAddress[16];   /* MulticastDiscovery/ipAddress */
    char multicastIpv6Address[24]; /* MulticastDiscovery/ipv6Address */
    uint16_t multicastPortNo;      /* MulticastDiscovery/portNo */
    uint16_t multicastTtl;         /* MulticastDiscovery/ttl */
} _DVL_DISCOVERY;

/* --- User account documents ---------------------------------------------- */

/* User: no element required; an absent id, userName or password is empty
 * (not "NA"). protocolID is ProtocolList/Protocol/protocolID of the first
 * Protocol. */
typedef struct _DVL_USER {
    char id[20];
    char userName[24];
    char password[16];
    char protocolID[20];
} _DVL_USER;

/* --- SNMP documents ------------------------------------------------------- */

typedef struct _DVL_SNMP_TRAP_RECEIVER {
    char id[20];
    char hostName[20];    /* ReceiverAddress/hostName */
    char ipAddress[16];   /* ReceiverAddress/ipAddress */
    char ipv6Address[24]; /* ReceiverAddress/ipv6Address */
    char communityString[96];
    uint16_t notificationType;     /* enum notificationType: "trap", "inform" */
    uint16_t addressingFormatType; /* ReceiverAddress/addressingFormatType */
    uint16_t portNo;               /* ReceiverAddress/portNo */
    uint16_t reserved;
} _DVL_SNMP_TRAP_RECEIVER;

typedef struct _DVL_SNMP_USER {
    char id[20];
    char userName[24];
    char snmpAuthenticationKey[96];
    char snmpAuthenticationPassword[16];
    char snmpPrivacyKey[96];
    char snmpPrivacyPassword[16];
    uint32_t remoteEngineID;           /* hexadecimal in the document */
    uint16_t snmpAuthenticationMethod; /* enum: "none", "MD5", "SHA" */
    uint16_t snmpPrivacyMethod;        /* enum: "none", "DES" */
} _DVL_SNMP_USER;

typedef struct _DVL_SNMP_NOTIFICATION_FILTER {
    char id[20];
    char filterName[24];
    uint16_t oidCount;
    uint16_t reserved;
    struct {
        char oidSubtree[96];
        uint16_t filterAction; /* enum filterAction: "included", "excluded" */
        uint16_t reserved;
    } oid[16]; /* OIDSubtreeList/OID */
} _DVL_SNMP_NOTIFICATION_FILTER;

typedef struct _DVL_SNMP_NOTIFICATION_RECEIVER {
    char hostName[20];    /* ReceiverAddress/hostName */
    char ipAddress[16];   /* ReceiverAddress/ipAddress */
    char ipv6Address[24]; /* ReceiverAddress/ipv6Address */
    char userID[20];
    char filterName[20];
    uint32_t reserved;
    uint32_t timeout;
    uint16_t notificationType; /* enum notificationType */
    uint16_t securityType;     /* enum: "noauthentication", "authentication", "privacy" */
    uint16_t filterEnabled;
    uint16_t retries;
    uint16_t addressingFormatType; /* ReceiverAddress/addressingFormatType */
    uint16_t portNo;               /* ReceiverAddress/portNo */
} _DVL_SNMP_NOTIFICATION_RECEIVER;

typedef struct _DVL_SNMP_V2C {
    uint16_t notificationEnabled;
    uint16_t trapReceiverCount;
    _DVL_SNMP_TRAP_RECEIVER trapReceiver[16];
} _DVL_SNMP_V2C;

typedef struct _DVL_SNMP_ADVANCED {
    uint32_t localEngineID; /* hexadecimal in the document */
    uint16_t authenticationNotificationEnabled;
    uint16_t notificationEnabled; /* written by the make-up only */
    uint16_t userCount;
    uint16_t notificationFilterCount;
    uint16_t notificationReceiverCount;
    uint16_t reserved;
    _DVL_SNMP_USER user[16];
    _DVL_SNMP_NOTIFICATION_FILTER notificationFilter[16];
    _DVL_SNMP_NOTIFICATION_RECEIVER notificationReceiver[16];
} _DVL_SNMP_ADVANCED;

/* --- QoS documents -------------------------------------------------------- */

typedef struct _DVL_QOS_COS {
    char id[20];
    char vlanID[20];
    uint16_t enabled;
    uint16_t trafficType; /* enum: "devicemanagement", "commandcontrol", "video", "audio" */
    uint32_t priority;
} _DVL_QOS_COS;

typedef struct _DVL_QOS_DSCP {
    char id[20];
    uint16_t enabled;
    uint16_t priorityValue;
    uint16_t trafficType; /* enum trafficType */
    uint16_t reserved;
} _DVL_QOS_DSCP;

typedef struct _DVL_QOS {
    uint16_t cosCount;
    uint16_t dscpCount;
    _DVL_QOS_COS cos[16];
    _DVL_QOS_DSCP dscp[16];
} _DVL_QOS;

/* --- Camera ispMisc, brightLevel and userSet documents ------------------- */

typedef struct _DVL_ISP_MISC {
    uint16_t autoGainMin;
    uint16_t autoGainMax;
    uint16_t autoGainReference;
    uint16_t redGainValue;         /* rgbGainControl/redGainValue */
    uint16_t greenGainValue;       /* rgbGainControl/greenGainValue */
    uint16_t blueGainValue;        /* rgbGainControl/blueGainValue */
    uint16_t autoIrisModeOnOff;    /* Iris/...: enum irisMode rows 3 "off", 4 "on" */
    uint16_t autoIrisModeSelector; /* Iris/...: enum irisMode rows 0 "manual", 1 "auto" */
    uint16_t irisTargetValue;      /* Iris/irisTargetValue */
    uint16_t autoIrisSpeedControl; /* Iris/autoIrisSpeedControl */
} _DVL_ISP_MISC;

typedef struct _DVL_BRIGHT_LEVEL {
    uint16_t horizontalStart;
    uint16_t horizontalWidth;
    uint16_t verticalStart;
    uint16_t verticalWidth;
    uint16_t value;
    uint16_t reserved; /* carried by no document */
} _DVL_BRIGHT_LEVEL;

typedef struct _DVL_USER_SET {
    char id[20];
    char currentUserSetLoad[20];
    char currentUserSetDefault[20];
    uint16_t userSetCommand; /* enum userSetCommand: "load", "save", "default" */
    uint16_t reserved;
} _DVL_USER_SET;

/* --- Syslog and IP filter documents -------------------------------------- */

typedef struct _DVL_IP_FILTER {
    uint16_t enabled;
    uint16_t permissionType; /* enum permissionType: "deny", "allow" */
} _DVL_IP_FILTER;

typedef struct _DVL_SYSLOG_SERVER {
    char id[20];
    uint16_t addressingFormatType; /* enum addressingFormatType */
    uint16_t portNo;
    char hostName[20];
    char ipAddress[16];
    char ipv6Address[24];
    char facilityType[96];
    char severity[96];
} _DVL_SYSLOG_SERVER;

typedef struct _DVL_IP_FILTER_ADDRESS {
    char id[20];
    uint16_t permissionType;    /* enum permissionType */
    uint16_t addressFilterType; /* enum addressFilterType: "mask", "range" */
    char startIPAddress[16];    /* AddressRange/... */
    char endIPAddress[16];
    char startIPv6Address[24];
    char endIPv6Address[24];
    char ipAddress[16];   /* AddressMask/... */
    char ipv6Address[24];
    char bitMask[32];
} _DVL_IP_FILTER_ADDRESS;

/* --- Diagnostic command and admin access protocol documents -------------- */

typedef struct _DVL_DIAGNOSTIC_COMMAND {
    char command[96];
    char resultMessage[96];
    uint16_t status; /* "pass", "fail", "running" */
    uint16_t reserved;
} _DVL_DIAGNOSTIC_COMMAND;

typedef struct _DVL_ADMIN_ACCESS_PROTOCOL {
    char id[20];
    uint16_t enabled;
    uint16_t protocol; /* enum protocolType: "HTTP", "HTTPS" */
    uint16_t portNo;
    uint16_t reserved;
} _DVL_ADMIN_ACCESS_PROTOCOL;

/* --- Storage volume and file documents ----------------------------------- */

typedef struct _DVL_STORAGE_VOLUME {
    char id[20];
    char volumeName[96];
    char volumePath[96];
    char volumeDescription[96];
    char volumeType[96];
    char storageDescription[96];
    char storageLocation[96];
    char storageType[96];
    float capacity;
} _DVL_STORAGE_VOLUME;

typedef struct _DVL_STORAGE_FILE {
    char id[20];
    char fileName[96];
    char fileTimeStamp[64];
    float fileSize;
} _DVL_STORAGE_FILE;

/* --- Wireless and IEEE 802.1X documents ---------------------------------- */

typedef struct _DVL_WIRELESS {
    char ssid[20];
    char sharedKey[96];
    uint16_t enabled;
    uint16_t wirelessNetworkMode; /* enum: "infrastructure", "adhoc" */
    uint16_t channel;             /* read: "auto" 0, "1-14" 1; written from the
                                     channel table: 0 "1-14", 1 "auto" */
    uint16_t wmmEnabled;
    uint16_t securityMode;        /* enum securityMode */
    uint16_t authenticationType;  /* enum WEP authenticationType */
    uint16_t wepKeyLength;
    uint16_t encryptionKeyCount;
    uint16_t algorithmType;       /* enum algorithmType */
    uint16_t reserved;
    uint32_t defaultTransmitKeyIndex;
    uint32_t encryptionKeys[16];
} _DVL_WIRELESS;

typedef struct _DVL_IEEE802_1X {
    char userName[24];
    char password[16];
    char anonymousID[16];
    char reserved[4];
    uint16_t enabled;
    uint16_t authenticationProtocolType;    /* enum authenticationProtocolType */
    uint16_t innerTTLSAuthenticationMethod; /* enum innerTTLSAuthenticationMethod */
    uint16_t innerEAPProtocolType;          /* enum innerEAPProtocolType */
    uint16_t validateServerEnabled;
    uint16_t autoPACProvisioningEnabled;
} _DVL_IEEE802_1X;

/* --- Product information and logging documents --------------------------- */

typedef struct _DVL_PRODUCT_INFO {
    char passString[32];
    char vendorName[32];
    char modelName[32];
    char serialNumber[32];
    char productGroup[8];
    char hwVer[8];
    char manufactYear[8];
    char manufactMonth[8];
    char manufactCode[8];
    uint32_t macAddressLow; /* last three MAC octets in bits 23-0 */
    uint32_t manufactSerial;
} _DVL_PRODUCT_INFO;

typedef struct _DVL_LOGGING {
    uint32_t severity;   /* LogTrigger/severity */
    uint32_t maxEntries; /* LocalLog/maxEntries */
} _DVL_LOGGING;

typedef struct _DVL_LOG_MESSAGE {
    char dateTime[32];
    char eventID[20];
    char message[96];
    uint32_t logNo;
    uint32_t severity;
} _DVL_LOG_MESSAGE;

/* --- IO port documents ---------------------------------------------------- */

typedef struct _DVL_IO_INPUT_PORT {
    char id[20];
    uint16_t triggeringType; /* enum triggeringType: "high", "low", "rising", "falling" */
    uint16_t reserved;
} _DVL_IO_INPUT_PORT;

typedef struct _DVL_IO_OUTPUT_PORT {
    char id[20];
    uint16_t defaultState;  /* PowerOnState/...: enum defaultState */
    uint16_t outputState;   /* PowerOnState/...: enum defaultState */
    uint32_t pulseDuration; /* PowerOnState/pulseDuration */
    uint16_t actionMapping; /* ManualControl/actionMapping: enum defaultState */
    uint16_t reserved;
} _DVL_IO_OUTPUT_PORT;

typedef struct _DVL_IO_PORT_STATUS {
    char ioPortID[20];
    uint16_t ioPortType; /* "input", "output" */
    uint16_t ioState;    /* "active", "inactive" */
} _DVL_IO_PORT_STATUS;

typedef struct _DVL_IO_PORT_DATA {
    uint16_t outputState; /* enum defaultState */
    uint16_t reserved;
    uint32_t pulseDuration;
} _DVL_IO_PORT_DATA;

/* --- Serial port and serial command documents ---------------------------- */

typedef struct _DVL_SERIAL_PORT {
    char id[20];
    uint16_t enabled;
    uint16_t serialPortType; /* enum: "RS485", "RS422", "RS232" */
    uint16_t duplexMode;     /* enum: "half", "full" */
    uint16_t direction;      /* enum: "monodirectional", "bdirectional" */
    uint32_t baudRate;
    uint32_t dataBits;
    uint16_t parityType; /* enum: "none", "even", "odd", "mark", "space" */
    uint16_t stopBits;   /* enum: "1", "1.5", "2" */
} _DVL_SERIAL_PORT;

typedef struct _DVL_SERIAL_COMMAND {
    char chainNo[20];
    uint32_t command; /* written in hexadecimal */
} _DVL_SERIAL_COMMAND;

/* --- Event trigger and trigger notification documents -------------------- */

typedef struct _DVL_EVENT_TRIGGER {
    char id[20];
    char eventDescription[64];
    char inputIOPortID[20];
    uint16_t eventType; /* enum eventType */
    uint16_t reserved;
    uint32_t intervalBetweenEvents;
    uint32_t notificationCount;
} _DVL_EVENT_TRIGGER;

typedef struct _DVL_EVENT_TRIGGER_NOTIFICATION {
    char id[20];
    char outputIOPortID[20];
    uint16_t notificationMethod;     /* enum notificationMethod */
    uint16_t notificationRecurrence; /* enum notificationRecurrence */
    uint32_t notificationInterval;
} _DVL_EVENT_TRIGGER_NOTIFICATION;

/* --- Event schedule and time block documents ----------------------------- */

typedef struct _DVL_EVENT_SCHEDULE {
    char beginDateTime[64]; /* DateTimeRange/... */
    char endDateTime[64];
    uint32_t timeBlockCount;
} _DVL_EVENT_SCHEDULE;

typedef struct _DVL_TIME_BLOCK {
    uint32_t dayOfWeek;
    char bitString[32];
    char beginTime[64]; /* TimeRange/beginTime */
    char endTime[64];   /* TimeRange/endTime */
} _DVL_TIME_BLOCK;

/* --- Video input channel documents --------------------------------------- */

typedef struct _DVL_VIDEO_INPUT_CHANNEL {
    char id[20];
    char inputPort[16];
    uint16_t powerLineFrequencyMode; /* enum: "50hz", "60hz" */
    uint16_t whiteBalanceMode;       /* enum whiteBalanceMode */
    uint16_t whiteBalanceLevel;
    uint16_t exposureMode;           /* enum: "manual", "auto" */
    int32_t exposureTarget;          /* Exposure/... */
    int32_t exposureAutoMin;
    int32_t exposureAutoMax;
    uint16_t gainLevel;
    uint16_t brightnessLevel;
    uint16_t contrastLevel;
    uint16_t sharpnessLevel;
    uint16_t saturationLevel;
    uint16_t hueLevel;
    uint16_t gammaCorrectionLevel;
    uint16_t gammaCorrectionEnabled;
    uint16_t irisMode;               /* LensList/Lens/irisMode */
    uint16_t focusMode;              /* LensList/Lens/focusMode */
    uint16_t dayNightFilterType;     /* DayNightFilter/... */
    uint16_t switchScheduleEnabled;
    char beginTime[64];
    char endTime[64];
} _DVL_VIDEO_INPUT_CHANNEL;

/* --- Streaming channel and streaming status documents -------------------- */

typedef struct _DVL_STREAMING_CHANNEL {
    char id[20];
    char channelName[20];
    uint16_t enabled;
    uint16_t rtspPortNo;               /* Transport/... */
    int32_t maxPacketSize;
    int32_t audioPacketLength;
    int32_t audioInboundPacketLength;
    uint16_t audioInboundPortNo;
    uint16_t audioSourcePortNo;
    uint16_t videoSourcePortNo;
    uint16_t controlProtocols;         /* bit 0 "HTTP", bit 1 "RTSP" */
    uint16_t unicastEnabled;           /* Transport/Unicast/... */
    uint16_t rtpTransportType;         /* enum: "RTP/UDP", "RTP/TCP" */
    char interfaceID[20];
    uint16_t multicastEnabled;         /* Transport/Multicast/... */
    uint16_t userTriggerThreshold;
    char destIPAddress[16];
    uint16_t videoDestPortNo;
    uint16_t audioDestPortNo;
    char destIPv6Address[24];
    uint16_t ttl;
    uint16_t securityEnabled;          /* Transport/Security/enabled */
    char videoInputChannelID[20];      /* Video/... */
    uint16_t videoEnabled;
    uint16_t videoCodecType;           /* enum videoCodecType */
    uint16_t videoScanType;            /* enum videoScanType */
    uint16_t videoQualityControlType;  /* enum videoQualityControlType */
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
    uint16_t snapShotImageType;        /* enum snapShotImageType */
    uint16_t reserved;
    char audioInputChannelID[20];      /* Audio/... */
    uint16_t audioEnabled;
    uint16_t audioCompressionType;     /* enum audioCompressionType */
    uint16_t audioInboundCompressionType;
    uint16_t audioBitRate;
    uint16_t audioSamplingRate;
    uint16_t audioResolution;
} _DVL_STREAMING_CHANNEL;

typedef struct _DVL_STREAMING_SESSION_STATUS {
    char ipAddress[16];   /* clientAddress/ipAddress */
    char ipv6Address[24]; /* clientAddress/ipv6Address */
    char clientUserName[24];
    char startDateTime[64];
    int32_t elapsedTime;
    int32_t bandwidth;
} _DVL_STREAMING_SESSION_STATUS;

/* --- Streaming capabilities document -------------------------------------
 * Option texts (the `opt` attributes) are allocated by Dorvel and owned by
 * the record; free them only with DVL_ReleaseStreamingCapabilities. The
 * layout assumes 64-bit addresses. */
typedef struct _DVL_STREAMING_CAPABILITIES {
    char* idOptions;
    uint32_t idOptionsLength;
    uint16_t channelNameMin;
    uint16_t channelNameMax;
    uint32_t enabledDefault;
    uint16_t rtspPortNoMin;
    uint16_t rtspPortNoMax;
    int32_t rtspPortNoDefault;
    uint16_t maxPacketSizeMin;
    uint16_t maxPacketSizeMax;
    uint16_t audioPacketLengthMin;
    uint16_t audioPacketLengthMax;
    uint16_t audioInboundPacketLengthMin;
    uint16_t audioInboundPacketLengthMax;
    uint16_t audioInboundPortNoMin;
    uint16_t audioInboundPortNoMax;
    uint16_t videoSourcePortNoMin;
    uint16_t videoSourcePortNoMax;
    uint16_t audioSourcePortNoMin;
    uint16_t audioSourcePortNoMax;
    uint32_t reserved1;
    char* streamingTransportOptions;
    uint32_t streamingTransportOptionsLength;
    uint32_t unicastEnabledDefault;
    char* rtpTransportTypeOptions;
    uint32_t rtpTransportTypeOptionsLength;
    uint32_t multicastEnabledDefault;
    uint16_t videoDestPortNoMin;
    uint16_t videoDestPortNoMax;
    uint16_t audioDestPortNoMin;
    uint16_t audioDestPortNoMax;
    uint16_t destIPAddressMin;
    uint16_t destIPAddressMax;
    uint16_t destIPv6AddressMin;
    uint16_t destIPv6AddressMax;
    uint16_t ttlMin;
    uint16_t ttlMax;
    uint16_t ttlDefault;
    uint16_t reserved2;
    uint32_t securityEnabledDefault;
    uint32_t videoEnabledDefault;
    char* videoInputChannelIDOptions;
    uint32_t videoInputChannelIDOptionsLength;
    uint32_t reserved3;
    char* videoCodecTypeOptions;
    uint32_t videoCodecTypeOptionsLength;
    uint32_t reserved4;
    char* videoScanTypeOptions;
    uint32_t videoScanTypeOptionsLength;
    uint16_t videoResolutionWidthMin;
    uint16_t videoResolutionWidthMax;
    uint16_t videoResolutionHeightMin;
    uint16_t videoResolutionHeightMax;
    uint16_t videoPositionXMin;
    uint16_t videoPositionXMax;
    uint16_t videoPositionYMin;
    uint16_t videoPositionYMax;
    uint32_t reserved5;
    char* videoQualityControlTypeOptions;
    uint32_t videoQualityControlTypeOptionsLength;
    uint16_t constantBitRateMin;
    uint16_t constantBitRateMax;
    uint16_t fixedQualityMin;
    uint16_t fixedQualityMax;
    uint32_t reserved6;
    char* maxFrameRateOptions;
    uint32_t maxFrameRateOptionsLength;
    uint16_t keyFrameIntervalMin;
    uint16_t keyFrameIntervalMax;
    char* rotationDegreeOptions;
    uint32_t rotationDegreeOptionsLength;
    uint32_t mirrorEnabledDefault;
    char* snapShotImageTypeOptions;
    uint32_t snapShotImageTypeOptionsLength;
    uint32_t audioEnabledDefault;
    char* audioInputChannelIDOptions;
    uint32_t audioInputChannelIDOptionsLength;
    uint32_t reserved7;
    char* audioCompressionTypeOptions;
    uint32_t audioCompressionTypeOptionsLength;
    uint32_t reserved8;
    char* audioBitRateOptions;
    uint32_t audioBitRateOptionsLength;
    uint32_t reserved9;
    char* audioSamplingRateOptions;
    uint32_t audioSamplingRateOptionsLength;
    uint32_t reserved10;
    char* audioResolutionOptions;
    uint32_t audioResolutionOptionsLength;
    uint32_t reserved11;
} _DVL_STREAMING_CAPABILITIES;

/* --- Audio channel documents ---------------------------------------------- */

typedef struct _DVL_AUDIO_CHANNEL {
    char id[20];
    uint16_t enabled;
    uint16_t audioMode; /* enum audioMode */
    uint16_t microphoneEnabled;
    uint16_t microphoneSource; /* enum: "internal", "external" */
    uint16_t microphoneVolume;
    uint16_t speakerEnabled;
    uint16_t speakerVolume;
} _DVL_AUDIO_CHANNEL;

/* --- Text overlay documents ----------------------------------------------- */

typedef struct _DVL_TEXT_OVERLAY {
    char id[20];
    uint16_t enabled;
    uint16_t timeStampEnabled;
    char dateTimeFormat[32];
    char backgroundColor[8]; /* always zero-terminated */
    char fontColor[8];       /* always zero-terminated */
    uint16_t fontSize;
    uint16_t reserved;
    char displayText[96];    /* always zero-terminated */
    uint16_t horizontalAlignType; /* "left", "right", "center"; written as the index */
    uint16_t verticalAlignType;   /* "top", "bottom"; written as the index */
} _DVL_TEXT_OVERLAY;

/* --- Overlay image and image overlay documents --------------------------- */

typedef struct _DVL_OVERLAY_IMAGE {
    char id[20];
    uint16_t imageType; /* "JPEG", "GIF", "PNG" */
    uint16_t reserved;
    int32_t imageWidth;
    int32_t imageHeight;
} _DVL_OVERLAY_IMAGE;

typedef struct _DVL_IMAGE_OVERLAY {
    char id[20];
    char imageName[96];
    uint16_t enabled;
    uint16_t transparentColorEnabled;
    int32_t positionX;
    int32_t positionY;
    uint32_t transparentColor; /* hexadecimal in the document */
} _DVL_IMAGE_OVERLAY;

/* --- Privacy mask documents ----------------------------------------------- */

typedef struct _DVL_PRIVACY_MASK_REGION {
    char id[20];
    uint16_t enabled;
    uint16_t coordinateCount;
    struct { int32_t positionX; int32_t positionY; } coordinates[16];
} _DVL_PRIVACY_MASK_REGION;

/* --- Motion detection documents ------------------------------------------- */

typedef struct _DVL_MOTION_DETECTION {
    char id[20];
    uint16_t enabled;
    uint16_t regionCount;
    int32_t samplingInterval;
    int32_t startTriggerTime;
    int32_t endTriggerTime;
    uint16_t directionSensitivity; /* enum directionSensitivity */
    uint16_t regionType;           /* enum regionType: "grid", "roi" */
    int32_t minObjectSize;
    int32_t maxObjectSize;
    int32_t rowGranularity;          /* Grid/... */
    int32_t columnGranularity;
    int32_t minHorizontalResolution; /* ROI/... */
    int32_t minVerticalResolution;
} _DVL_MOTION_DETECTION;

typedef struct _DVL_MOTION_DETECTION_REGION {
    char id[20];
    uint16_t enabled;
    uint16_t maskEnabled;
    uint16_t sensitivityLevel;
    uint16_t detectionThreshold;
    uint16_t coordinateCount;
    uint16_t reserved;
    struct { int32_t positionX; int32_t positionY; } coordinates[16];
} _DVL_MOTION_DETECTION_REGION;

/* --- PTZ channel, data and status documents ------------------------------ */

typedef struct _DVL_PTZ_CHANNEL {
    char id[20];
    char videoInputID[20];
    char controlProtocol[96];
    char defaultPresetID[20];
    uint16_t enabled;
    uint16_t panMaxSpeed;
    uint16_t tiltMaxSpeed;
    uint16_t autoPatrolSpeed;
} _DVL_PTZ_CHANNEL;

typedef struct _DVL_PTZ_STATUS {
    uint16_t elevation; /* Absolute/... */
    uint16_t azimuth;
    uint16_t absoluteZoom;
} _DVL_PTZ_STATUS;

/* The pan, tilt and zoom of the continuous and momentary moves, and the zoom
 * of a relative move, are signed 16-bit values (a negative one moves the
 * other way), written as signed numbers; 0xFFFF leaves the element out. */
typedef struct _DVL_PTZ_CONTINUOUS {
    uint16_t pan;
    uint16_t tilt;
    uint16_t zoom;
    uint16_t reserved;
} _DVL_PTZ_CONTINUOUS;

typedef struct _DVL_PTZ_DATA {
    uint16_t pan;
    uint16_t tilt;
    uint16_t zoom;
    uint16_t reserved;
    int32_t duration;
} _DVL_PTZ_DATA;

typedef struct _DVL_PTZ_POSITION {
    int32_t positionX;
    int32_t positionY;
    uint16_t zoomLevel;
    uint16_t reserved;
} _DVL_PTZ_POSITION;

typedef struct _DVL_PTZ_ABSOLUTE {
    uint16_t elevation;
    uint16_t azimuth;
    uint16_t absoluteZoom;
    uint16_t reserved;
} _DVL_PTZ_ABSOLUTE;

/* --- PTZ preset and patrol documents -------------------------------------- */

typedef struct _DVL_PTZ_PRESET {
    char id[20];
    char presetName[96];
    uint16_t textOverlayCount;
    uint16_t reserved;
    _DVL_TEXT_OVERLAY textOverlays[16];
} _DVL_PTZ_PRESET;

typedef struct _DVL_PTZ_PATROL {
    char id[20];
    char patrolName[96];
    uint16_t resumType; /* enum resumType: "relative", "absolute" */
    uint16_t sequenceCount;
    struct { char presetID[20]; int32_t delay; } patrolSequence[16];
} _DVL_PTZ_PATROL;

typedef struct _DVL_PTZ_PATROL_STATUS {
    char patrolID[20];
    uint16_t patrolStatus; /* "running", "stopped", "paused" */
    uint16_t reserved;
} _DVL_PTZ_PATROL_STATUS;

/* --- Camera trigger, gain-shutter table and strobe documents ------------- */

typedef struct _DVL_CUSTOM_TRIGGER {
    char ipAddress[16];
    int32_t triggerDelay; /* 65535 when absent */
    uint16_t triggerOnOff;       /* on/off table: "off", "on" */
    uint16_t portNo;
    uint16_t triggerPolarity;    /* enum triggeringType */
    uint16_t triggerSource;      /* enum triggerSource */
    uint16_t triggerMode;
    uint16_t triggerParameter;
    uint16_t triggerNoiseFilter;
    uint16_t capturedFileSaving; /* enum capturedFileSaving */
    uint16_t periodicInterval;
    uint16_t triggerImageFormat; /* enum triggerImageFormat: "yuv", "jpg" */
    uint16_t triggerGainShutterTableOnOff;
    uint16_t reserved;
} _DVL_CUSTOM_TRIGGER;

typedef struct _DVL_TRIGGER_GAIN_SHUTTER_TABLE {
    char id[20];
    int32_t gain;    /* 65535 when absent */
    int32_t shutter; /* 65535 when absent */
    uint16_t increment;
    uint16_t reserved;
} _DVL_TRIGGER_GAIN_SHUTTER_TABLE;

typedef struct _DVL_STROBE_PORT {
    char id[20];
    uint16_t strobeOnOff;
    uint16_t strobePolarity; /* enum defaultState */
    uint16_t strobeMode;     /* enum strobeMode */
    uint16_t reserved;
    int32_t strobeDelayMin;
    int32_t strobeDelayMax;
    int32_t strobeDelay;
    int32_t strobeDuration;
} _DVL_STROBE_PORT;

/* --- Mailing, FTP and HTTP-host notification documents ------------------- */

typedef struct _DVL_MAILING_NOTIFICATION {
    char id[20];
    char hostName[20];
    char ipAddress[16];
    char ipv6Address[24];
    char popServerHostName[20];
    char popServerIPAddress[16];
    char popServerIPv6Address[24];
    char accountName[24];
    char password[16];
    uint16_t authenticationMode;      /* enum authenticationMode */
    uint16_t addressingFormatType;    /* enum addressingFormatType */
    uint16_t portNo;
    uint16_t popAddressingFormatType; /* enum addressingFormatType */
} _DVL_MAILING_NOTIFICATION;

typedef struct _DVL_FTP_NOTIFICATION {
    char id[20];
    char hostName[20];
    char ipAddress[16];
    char ipv6Address[24];
    char userName[24];
    char password[16];
    char uploadPath[96];
    char baseFileName[96];
    uint16_t addressingFormatType; /* enum addressingFormatType */
    uint16_t portNo;
    uint16_t passiveModeEnabled;
    uint16_t reserved;
} _DVL_FTP_NOTIFICATION;

typedef struct _DVL_HTTP_HOST_NOTIFICATION {
    char id[20];
    char url[96];
    char hostName[20];
    char ipAddress[16];
    char ipv6Address[24];
    char userName[24];
    char password[16];
    uint16_t protocolType;             /* enum protocolType */
    uint16_t parameterFormatType;      /* enum parameterFormatType */
    uint16_t addressingFormatType;     /* enum addressingFormatType */
    uint16_t portNo;
    uint16_t httpAuthenticationMethod; /* enum httpAuthenticationMethod */
    uint16_t reserved;
} _DVL_HTTP_HOST_NOTIFICATION;

/* --- Event notification methods document --------------------------------- */

typedef struct _DVL_EVENT_NOTIFICATION_METHODS {
    uint16_t mailingNotificationCount;
    uint16_t ftpNotificationCount;
    uint16_t httpHostNotificationCount;
    uint16_t uploadSnapShotEnabled;    /* FTPFormat/... */
    uint16_t uploadVideoClipEnabled;
    uint16_t attachedVideoURLEnabled;  /* EmailFormat/BodySetting/... */
    uint16_t attachedSnapShotEnabled;
    uint16_t attachedVideoClipEnabled;
    uint16_t snapShotImageType;        /* MediaFormat/...: enum snapShotImageType */
    uint16_t videoClipFormatType;      /* enum videoClipFormatType */
    int32_t preCaptureLength;
    int32_t postCaptureLength;
    char senderEmailAddress[96];       /* EmailFormat/... */
    char receiverEmailAddress[96];
    char subject[96];
    _DVL_MAILING_NOTIFICATION mailingNotification[16];
    _DVL_FTP_NOTIFICATION ftpNotification[16];
    _DVL_HTTP_HOST_NOTIFICATION httpHostNotification[16];
} _DVL_EVENT_NOTIFICATION_METHODS;

/* --- Event notification alert document ------------------------------------ */

typedef struct _DVL_EVENT_NOTIFICATION_ALERT {
    uint16_t portNo;
    uint16_t protocolType; /* enum protocolType */
    uint16_t eventType;    /* enum eventType */
    uint16_t eventState;   /* enum eventState: "active", "inactive" */
    uint16_t detectionRegionCount;
    uint16_t reserved;
    int32_t activePostCount;
    struct {
        uint16_t sensitivityLevel;
        uint16_t detectionThreshold;
        char regionID[20];
    } detectionRegion[16]; /* DetectionRegionList/DetectionRegionEntry */
    char ipAddress[16];
    char ipv6Address[24];
    char macAddress[20];
    char channelID[20];
    char dateTime[64];
    char eventDescription[96];
    char inputIOPortID[20];
} _DVL_EVENT_NOTIFICATION_ALERT;

/* --- Camera storage volume and storage control documents ----------------- */

typedef struct _DVL_CUSTOM_STORAGE_VOLUME {
    uint16_t status; /* "SD_OK", "detached", "storageFull", "writeProtected", "unMounted" */
    uint16_t reserved;
    float capacity;
    float freeSize;
    float usedSize;
    float usePercentage;
} _DVL_CUSTOM_STORAGE_VOLUME;

typedef struct _DVL_STORAGE_CONTROL {
    char savePrefix[32];
    int32_t cyclicEnable;
    int32_t record;
    int32_t audioEnable;
    int32_t saveTime;
} _DVL_STORAGE_CONTROL;

/* --- Camera misc command, product type, auto-exposure area and ISP ------- */

typedef struct _DVL_AUDIO_TALK_MODE {
    uint16_t method;      /* enum audioTalkMode method: "sipRtp", "tcpDirect" */
    uint16_t portNo;
    uint16_t audioFormat; /* enum audioFormat: "g711u", "pcmUncompressed" */
} _DVL_AUDIO_TALK_MODE;

typedef struct _DVL_PRODUCT_TYPE {
    char type[64];
    int32_t resolutionWidth;
    int32_t resolutionHeight;
} _DVL_PRODUCT_TYPE;

typedef struct _DVL_AUTO_EXPOSURE_AREA {
    int32_t startX;
    int32_t startY;
    int32_t width;
    int32_t height;
} _DVL_AUTO_EXPOSURE_AREA;

typedef struct _DVL_CUSTOMIZED_ISP {
    int32_t enabled;
    uint16_t type; /* enum customizedIsp type: "general", "indoor", "outdoor", "indoorLowLux" */
    uint16_t reserved;
} _DVL_CUSTOMIZED_ISP;

/* ===========================================================================
 * WHOLE TEXTS
 *
 * A text field holds at most its width, but a camera may send longer texts,
 * and a caller may write them: an IPv6 address of 28 characters for a 24-byte
 * field, a description of 68 for 64, a mail subject, URL or upload path of
 * 96 bytes or more, a user name of 40 for 24. A plain
 * Parse keeps the cut, and a record written back with a plain MakeUp gives
 * the camera that cut. The Whole forms of the documents that are read and
 * written back carry such texts beside the record, each named by its field's
 * byte offset in the record (list entries inside a record too):
 *  - A Whole Parse or ParseList reads exactly as the plain form and then, on
 *    DVL_OK only and after the record is written, calls
 *    found(context, offset, text, length) once for each text field that was
 *    filled from an element text of the field's width or longer, with the
 *    element's whole text: any length (the document bounds it), UTF-8
 *    repaired as every text, not zero-terminated, valid during the call
 *    only. Fields of list items past the 16 a record holds are not read, so
 *    not reported either.
 *  - A Whole MakeUp writes exactly as the plain form, but asks
 *    wanted(context, offset, &length) for each text field it writes: a
 *    non-null answer (length bytes, escaped as every text) is written in
 *    place of the field's bytes. Whether an optional element is written
 *    still depends on the field alone ("NA" leaves it out), so a caller that
 *    hands a longer text leaves something else in the field (its cut, say).
 *    Where a make-up takes an array of items, their fields are named from
 *    the start of the array; where it takes a record and items (the event
 *    trigger and its notifications), the items follow the record: field f of
 *    item i is at sizeof(record) + i * sizeof(item) + offsetof(item, f).
 * A null `texts`, or a null callback, gives the plain form: every plain Parse
 * and MakeUp of these documents is its Whole form without texts. Dorvel
 * keeps nothing of the texts once the call returns.
 * ======================================================================== */

/* Reading: the whole text of the field at `offset`. */
typedef void (*DVL_WHOLE_TEXT_FOUND)(void* context, uint32_t offset, const char* text, uint32_t length);
/* Making up: the text to write for the field at `offset` (its length in
 * *length), or NULL for the field's own bytes. */
typedef const char* (*DVL_WHOLE_TEXT_WANTED)(void* context, uint32_t offset, uint32_t* length);

typedef struct _DVL_WHOLE_TEXTS {
    void* context; /* handed to both callbacks */
    DVL_WHOLE_TEXT_FOUND found;
    DVL_WHOLE_TEXT_WANTED wanted;
} _DVL_WHOLE_TEXTS;

/* ===========================================================================
 * FUNCTIONS
 * ======================================================================== */
#ifdef __cplusplus
extern "C" {
#endif

/* --- Response status and device documents -------------------------------
 * ResponseStatus (root "ResponseStatus"), DeviceInfo ("DeviceInfo"),
 * DeviceStatus ("DeviceStatus"). Results: DVL_OK; DVL_ERR_MISSING (a required
 * DeviceInfo element missing); DVL_ERR_ROOT; DVL_ERR_FILE_LOAD and
 * DVL_ERR_FILE_CREATE for the file forms. DVL_ParseDeviceStatusWithFile,
 * declared further down, has C++ linkage. */
DORVEL_API int32_t DVL_ParseResponseStatus(const char* text, int32_t length, _DVL_RESPONSE_STATUS* status);
DORVEL_API int32_t DVL_ParseDeviceInfoWithBuffer(const char* text, int32_t length, _DVL_DEVICE_INFO* info);
DORVEL_API int32_t DVL_ParseDeviceInfoWithFile(const char* path, _DVL_DEVICE_INFO* info);
DORVEL_API int32_t DVL_MakeUpDeviceInfoToBuffer(_DVL_DEVICE_INFO info, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpDeviceInfoToFile(_DVL_DEVICE_INFO info, const char* path);
DORVEL_API int32_t DVL_ParseDeviceStatus(const char* text, int32_t length, _DVL_DEVICE_STATUS* status);
DORVEL_API int32_t DVL_ParseDeviceInfoWhole(const char* text, _DVL_DEVICE_INFO* info, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpDeviceInfoWhole(const _DVL_DEVICE_INFO* info, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Time and NTP server documents ----------------------------------------
 * Time ("Time"), NTPServer ("NTPServer"), list NTPServerList of NTPServer. */
DORVEL_API int32_t DVL_ParseTime(const char* text, int32_t length, _DVL_TIME* time);
DORVEL_API int32_t DVL_MakeUpTime(_DVL_TIME time, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumNtpServers(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDNtpServers(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseNtpServer(const char* text, int32_t length, _DVL_NTP_SERVER* server);
DORVEL_API int32_t DVL_MakeUpNtpServer(_DVL_NTP_SERVER server, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseNtpServerWhole(const char* text, _DVL_NTP_SERVER* server, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpNtpServerWhole(const _DVL_NTP_SERVER* server, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Network interface, IP address and discovery documents ---------------
 * NetworkInterfaceList of NetworkInterface (count and ids only), IPAddress
 * ("IPAddress"), Discovery ("Discovery"). */
DORVEL_API int32_t DVL_GetNumNetworkInterfaces(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDNetworkInterfaces(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseIpAddressWithBuffer(const char* text, int32_t length, _DVL_IP_ADDRESS* address);
DORVEL_API int32_t DVL_ParseIpAddressWithFile(const char* path, _DVL_IP_ADDRESS* address);
DORVEL_API int32_t DVL_MakeUpIpAddressToBuffer(_DVL_IP_ADDRESS address, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpIpAddressToFile(_DVL_IP_ADDRESS address, const char* path);
DORVEL_API int32_t DVL_ParseDiscovery(const char* text, int32_t length, _DVL_DISCOVERY* discovery);
DORVEL_API int32_t DVL_MakeUpDiscovery(_DVL_DISCOVERY discovery, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseIpAddressWhole(const char* text, _DVL_IP_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpIpAddressWhole(const _DVL_IP_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseDiscoveryWhole(const char* text, _DVL_DISCOVERY* discovery, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpDiscoveryWhole(const _DVL_DISCOVERY* discovery, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- User account documents -----------------------------------------------
 * User ("User"), list UserList of User. The password travels as plain text. */
DORVEL_API int32_t DVL_GetNumUsers(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDUsers(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseUser(const char* text, int32_t length, _DVL_USER* user);
DORVEL_API int32_t DVL_MakeUpUser(_DVL_USER user, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseUserWhole(const char* text, _DVL_USER* user, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpUserWhole(const _DVL_USER* user, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- SNMP documents ---------------------------------------------------------
 * SNMPv2c, SNMPAdvanced and their items SNMPTrapReceiver, SNMPUser,
 * SNMPNotificationFilter, SNMPNotificationReceiver. A container read stops
 * with the code of its first failing item. */
DORVEL_API int32_t DVL_ParseSNMPv2c(const char* text, _DVL_SNMP_V2C* v2c);
DORVEL_API int32_t DVL_MakeUpSNMPv2c(const _DVL_SNMP_V2C* v2c, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPAdvanced(const char* text, _DVL_SNMP_ADVANCED* advanced);
DORVEL_API int32_t DVL_MakeUpSNMPAdvanced(const _DVL_SNMP_ADVANCED* advanced, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPTrapReceiver(const char* text, _DVL_SNMP_TRAP_RECEIVER* receiver);
DORVEL_API int32_t DVL_MakeUpSNMPTrapReceiver(const _DVL_SNMP_TRAP_RECEIVER* receiver, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPUser(const char* text, _DVL_SNMP_USER* user);
DORVEL_API int32_t DVL_MakeUpSNMPUser(const _DVL_SNMP_USER* user, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPNotiFilter(const char* text, _DVL_SNMP_NOTIFICATION_FILTER* filter);
DORVEL_API int32_t DVL_MakeUpSNMPNotiFilter(const _DVL_SNMP_NOTIFICATION_FILTER* filter, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPNotiReceiver(const char* text, _DVL_SNMP_NOTIFICATION_RECEIVER* receiver);
DORVEL_API int32_t DVL_MakeUpSNMPNotiReceiver(const _DVL_SNMP_NOTIFICATION_RECEIVER* receiver, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPv2cWhole(const char* text, _DVL_SNMP_V2C* v2c, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpSNMPv2cWhole(const _DVL_SNMP_V2C* v2c, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPAdvancedWhole(const char* text, _DVL_SNMP_ADVANCED* advanced, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpSNMPAdvancedWhole(const _DVL_SNMP_ADVANCED* advanced, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPTrapReceiverWhole(const char* text, _DVL_SNMP_TRAP_RECEIVER* receiver, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpSNMPTrapReceiverWhole(const _DVL_SNMP_TRAP_RECEIVER* receiver, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSNMPNotiReceiverWhole(const char* text, _DVL_SNMP_NOTIFICATION_RECEIVER* receiver, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpSNMPNotiReceiverWhole(const _DVL_SNMP_NOTIFICATION_RECEIVER* receiver, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- QoS documents -----------------------------------------------------------
 * QoS (CoSList of Cos, DSCPList of DSCP), CoS, DSCP. */
DORVEL_API int32_t DVL_ParseQos(const char* text, _DVL_QOS* qos);
DORVEL_API int32_t DVL_MakeUpQos(const _DVL_QOS* qos, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseQosCos(const char* text, _DVL_QOS_COS* cos);
DORVEL_API int32_t DVL_MakeUpQosCos(const _DVL_QOS_COS* cos, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseQosDscp(const char* text, _DVL_QOS_DSCP* dscp);
DORVEL_API int32_t DVL_MakeUpQosDscp(const _DVL_QOS_DSCP* dscp, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Camera ispMisc, brightLevel and userSet documents -------------------
 * A missing root gives DVL_ERR_MISSING here. */
DORVEL_API int32_t DVL_ParseCustomIspMisc(const char* text, int32_t length, _DVL_ISP_MISC* misc);
DORVEL_API int32_t DVL_MakeUpCustomIspMisc(_DVL_ISP_MISC misc, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomBrightLevel(const char* text, int32_t length, _DVL_BRIGHT_LEVEL* level);
DORVEL_API int32_t DVL_MakeUpCustomBrightLevel(_DVL_BRIGHT_LEVEL level, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomUserSet(const char* text, int32_t length, _DVL_USER_SET* userSet);
DORVEL_API int32_t DVL_MakeUpCustomUserSet(_DVL_USER_SET userSet, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Syslog and IP filter documents -----------------------------------------
 * Syslog and IPFilter switches (the switch readers write the caller's output
 * in place), SyslogServer and IPFilterAddress items and their lists. */
DORVEL_API int32_t DVL_ParseSyslog(const char* text, int32_t length, uint16_t* enabled);
DORVEL_API int32_t DVL_MakeUpSyslog(uint16_t enabled, const _DVL_SYSLOG_SERVER* servers, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumSyslogServerList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDSyslogServerList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseSyslogServer(const char* text, int32_t length, _DVL_SYSLOG_SERVER* server);
DORVEL_API int32_t DVL_MakeUpSyslogServer(_DVL_SYSLOG_SERVER server, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpSyslogServerList(const _DVL_SYSLOG_SERVER* servers, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseIPFilter(const char* text, int32_t length, _DVL_IP_FILTER* filter);
DORVEL_API int32_t DVL_MakeUpIPFilter(_DVL_IP_FILTER filter, const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumIpFilterAddrList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDIpFilterAddrList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseIpFilterAddress(const char* text, int32_t length, _DVL_IP_FILTER_ADDRESS* address);
DORVEL_API int32_t DVL_MakeUpIpFilterAddress(_DVL_IP_FILTER_ADDRESS address, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpIpFilterAddrList(const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpSyslogWhole(uint16_t enabled, const _DVL_SYSLOG_SERVER* servers, uint32_t count, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseSyslogServerWhole(const char* text, _DVL_SYSLOG_SERVER* server, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpSyslogServerWhole(const _DVL_SYSLOG_SERVER* server, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpIPFilterWhole(_DVL_IP_FILTER filter, const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseIpFilterAddressWhole(const char* text, _DVL_IP_FILTER_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpIpFilterAddressWhole(const _DVL_IP_FILTER_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Diagnostic command and admin access protocol documents -------------- */
DORVEL_API int32_t DVL_GetNumDiagnosticCmdList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseDiagnosticCmdList(const char* text, uint32_t index, _DVL_DIAGNOSTIC_COMMAND* command);
DORVEL_API int32_t DVL_ParseDiagnosticCmd(const char* text, _DVL_DIAGNOSTIC_COMMAND* command);
DORVEL_API int32_t DVL_MakeUpDiagnosticCmd(const char* command, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumAdminAccessProtocolList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseAdminAccessProtocolList(const char* text, uint32_t index, _DVL_ADMIN_ACCESS_PROTOCOL* protocol);
DORVEL_API int32_t DVL_MakeUpAdminAccessProtocolList(const _DVL_ADMIN_ACCESS_PROTOCOL* protocols, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseAdminAccessProtocol(const char* text, _DVL_ADMIN_ACCESS_PROTOCOL* protocol);
DORVEL_API int32_t DVL_MakeUpAdminAccessProtocol(_DVL_ADMIN_ACCESS_PROTOCOL protocol, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Storage volume and file documents (read only) ----------------------- */
DORVEL_API int32_t DVL_GetNumStorageVolumeList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseStorageVolumeList(const char* text, uint32_t index, _DVL_STORAGE_VOLUME* volume);
DORVEL_API int32_t DVL_ParseStorageVolume(const char* text, _DVL_STORAGE_VOLUME* volume);
DORVEL_API int32_t DVL_ParseStorageVolumeStatus(const char* text, float* freeSpace);
DORVEL_API int32_t DVL_GetNumStorageFileList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseStorageFileList(const char* text, uint32_t index, _DVL_STORAGE_FILE* file);
DORVEL_API int32_t DVL_ParseStorageFile(const char* text, _DVL_STORAGE_FILE* file);

/* --- Wireless and IEEE 802.1X documents -------------------------------------
 * Both carry credentials, copied like any other field and never kept. A
 * Wireless document without a WirelessSecurity block reads with
 * securityMode, authenticationType and algorithmType absent; with all three
 * absent the make-up leaves the block out, and without authenticationType
 * (algorithmType) it leaves out the WEP (WPA) block. */
DORVEL_API int32_t DVL_ParseWireless(const char* text, _DVL_WIRELESS* wireless);
DORVEL_API int32_t DVL_MakeUpWireless(_DVL_WIRELESS wireless, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseIeee802(const char* text, _DVL_IEEE802_1X* ieee);
DORVEL_API int32_t DVL_MakeUpIeee802(_DVL_IEEE802_1X ieee, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Product information and logging documents --------------------------
 * DVL_ParseLogging and DVL_ParseLogMessageList write the caller's record in
 * place. productInfo keeps only the last three octets of the MAC address;
 * its make-up writes the address from the vendor prefix the library was
 * built with (the CMake setting DORVEL_MAC_VENDOR_PREFIX, "XX:XX:XX") and
 * leaves `macAddress` out when none was set. */
DORVEL_API int32_t DVL_ParseCustomProductInfo(const char* text, _DVL_PRODUCT_INFO* info);
DORVEL_API int32_t DVL_MakeUpCustomProductInfo(_DVL_PRODUCT_INFO info, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseLogging(const char* text, _DVL_LOGGING* logging);
DORVEL_API int32_t DVL_MakeUpLogging(_DVL_LOGGING logging, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumLogMessageList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseLogMessageList(const char* text, uint32_t index, _DVL_LOG_MESSAGE* message);

/* --- IO port documents ------------------------------------------------------- */
DORVEL_API int32_t DVL_GetNumIOInputPorts(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDIOInputPorts(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseIOInputPorts(const char* text, int32_t length, _DVL_IO_INPUT_PORT* port);
DORVEL_API int32_t DVL_MakeUpIOInputPorts(_DVL_IO_INPUT_PORT port, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumIOOutputPorts(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDIOOutputPorts(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseIOOutputPorts(const char* text, int32_t length, _DVL_IO_OUTPUT_PORT* port);
DORVEL_API int32_t DVL_MakeUpIOOutputPorts(_DVL_IO_OUTPUT_PORT port, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpIOPortData(_DVL_IO_PORT_DATA data, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseIOStatus(const char* text, int32_t length, _DVL_IO_PORT_STATUS* status);

/* --- Serial port and serial command documents ---------------------------- */
DORVEL_API int32_t DVL_GetNumSerialPorts(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDSerialPorts(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseSerialPorts(const char* text, int32_t length, _DVL_SERIAL_PORT* port);
DORVEL_API int32_t DVL_MakeUpSerialPorts(_DVL_SERIAL_PORT port, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpSerailPortsCmd(_DVL_SERIAL_COMMAND command, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Event trigger and trigger notification documents --------------------
 * A trigger is made up with its notifications (count entries of the array). */
DORVEL_API int32_t DVL_GetNumEventTrigger(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDEventTrigger(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseEventTrigger(const char* text, int32_t length, _DVL_EVENT_TRIGGER* trigger);
DORVEL_API int32_t DVL_MakeUpEventTrigger(_DVL_EVENT_TRIGGER trigger, const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumEventNotification(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDEventNotification(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseEventNotification(const char* text, int32_t length, _DVL_EVENT_TRIGGER_NOTIFICATION* notification);
DORVEL_API int32_t DVL_MakeUpEventNotification(_DVL_EVENT_TRIGGER_NOTIFICATION notification, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpEventNotificationList(const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseEventTriggerWhole(const char* text, _DVL_EVENT_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpEventTriggerWhole(const _DVL_EVENT_TRIGGER* trigger, const _DVL_EVENT_TRIGGER_NOTIFICATION* notifications, uint32_t count, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Event schedule and time block documents ------------------------------
 * DVL_MakeUpEventSchedule writes schedule.timeBlockCount blocks, clamped to
 * blockCount, the number of entries in blocks. DVL_ParseTimeBlock returns
 * DVL_ERR_ITEM when no block of that day exists.
 *
 * DVL_ParseTimeBlock gives the FIRST block of a day: a schedule with two
 * blocks of one day reads the first of them twice, and writing back what was
 * read that way loses the second. Read a schedule's blocks by position with
 * DVL_ParseTimeBlockAt instead: index from 0 into the schedule's
 * TimeBlockList (a negative index or one at or past the end gives
 * DVL_ERR_MISSING, as does a missing TimeBlockList; DVL_ERR_ROOT without an
 * EventSchedule root); a block without a dayOfWeek text gives DVL_ERR_ITEM,
 * as it is no block of any day. The fields read are those of
 * DVL_ParseTimeBlock; the record is written on DVL_OK only.
 * DVL_ParseTimeBlockList clears the caller's record before anything else. */
DORVEL_API int32_t DVL_ParseEventSchedule(const char* text, int32_t length, _DVL_EVENT_SCHEDULE* schedule);
DORVEL_API int32_t DVL_GetDayofWeekTimeBlock(const char* text, int32_t index, uint32_t* dayOfWeek);
DORVEL_API int32_t DVL_ParseTimeBlock(const char* text, int32_t dayOfWeek, _DVL_TIME_BLOCK* block);
DORVEL_API int32_t DVL_ParseTimeBlockAt(const char* text, int32_t index, _DVL_TIME_BLOCK* block);
DORVEL_API int32_t DVL_MakeUpEventSchedule(_DVL_EVENT_SCHEDULE schedule, const _DVL_TIME_BLOCK* blocks, uint32_t blockCount, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumTimeBlockList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseTimeBlockList(const char* text, uint32_t index, _DVL_TIME_BLOCK* block);
DORVEL_API int32_t DVL_MakeUpTimeBlockList(const _DVL_TIME_BLOCK* blocks, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Video input channel documents -----------------------------------------
 * The ToFile form returns DVL_ERR_MISSING (not DVL_ERR_FILE_CREATE) when the
 * file cannot be created. */
DORVEL_API int32_t DVL_GetNumVideoInputChannels(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDVideoInputChannels(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseVideoInputChannelWithBuffer(const char* text, int32_t length, _DVL_VIDEO_INPUT_CHANNEL* channel);
DORVEL_API int32_t DVL_ParseVideoInputChannelWithFile(const char* path, _DVL_VIDEO_INPUT_CHANNEL* channel);
DORVEL_API int32_t DVL_MakeUpVideoInputChannelToBuffer(_DVL_VIDEO_INPUT_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpVideoInputChannelToFile(_DVL_VIDEO_INPUT_CHANNEL channel, const char* path);
DORVEL_API int32_t DVL_MakeUpVideoInputFocus(int32_t focus, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpVideoInputIris(int32_t iris, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseVideoInputLens(const char* text, int32_t* focus, int32_t* iris);

/* --- Streaming channel and streaming status documents --------------------
 * The ToFile form returns DVL_ERR_MISSING when the file cannot be created. */
DORVEL_API int32_t DVL_GetNumStreamingChannels(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDStreamingChannels(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseStreamingChannelWithBuffer(const char* text, int32_t length, _DVL_STREAMING_CHANNEL* channel);
DORVEL_API int32_t DVL_ParseStreamingChannelWithFile(const char* path, _DVL_STREAMING_CHANNEL* channel);
DORVEL_API int32_t DVL_MakeUpStreamingChannelToBuffer(_DVL_STREAMING_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpStreamingChannelToFile(_DVL_STREAMING_CHANNEL channel, const char* path);
DORVEL_API int32_t DVL_ParseStreamingChannelWhole(const char* text, _DVL_STREAMING_CHANNEL* channel, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpStreamingChannelWhole(const _DVL_STREAMING_CHANNEL* channel, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseStreamingStatus(const char* text, int32_t length, int32_t* totalStreamingSessions);
DORVEL_API int32_t DVL_GetNumStreamingSessionStatusList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseStreamingSessionStatusList(const char* text, int32_t index, _DVL_STREAMING_SESSION_STATUS* session);

/* --- Streaming capabilities document -----------------------------------------
 * Fill a zeroed record, read it, then release it (also after
 * DVL_ERR_MISSING); a second release does nothing. */
DORVEL_API int32_t DVL_GetStreamingCapabilities(const char* text, int32_t length, _DVL_STREAMING_CAPABILITIES* capabilities);
DORVEL_API int32_t DVL_ReleaseStreamingCapabilities(_DVL_STREAMING_CAPABILITIES* capabilities);

/* --- Supported resolutions document ------------------------------------------
 * Vendor document root/sensor_type/sensor_dependent_info. The copies are
 * bounded by bufferSize; a text that does not fit gives DVL_ERR_CAPACITY. */
DORVEL_API int32_t DVL_GetNumSupportResolution(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetSupportResolution(const char* text, int32_t index, char* resolution, uint32_t bufferSize);
DORVEL_API int32_t DVL_GetMaxResolution(const char* text, char* resolution, uint32_t bufferSize);

/* --- Audio channel documents ------------------------------------------------ */
DORVEL_API int32_t DVL_GetNumAudioChannelList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseAudioChannelList(const char* text, int32_t index, _DVL_AUDIO_CHANNEL* channel);
DORVEL_API int32_t DVL_ParseAudioChannel(const char* text, _DVL_AUDIO_CHANNEL* channel);
DORVEL_API int32_t DVL_MakeUpAudioChannel(_DVL_AUDIO_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpAudioChanneList(const _DVL_AUDIO_CHANNEL* channels, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Text overlay documents ------------------------------------------------- */
DORVEL_API int32_t DVL_GetNumTextOverlayList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDTextOverlayList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseTextOverlay(const char* text, int32_t length, _DVL_TEXT_OVERLAY* overlay);
DORVEL_API int32_t DVL_MakeUpTextOverlay(_DVL_TEXT_OVERLAY overlay, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpTextOverlayList(const _DVL_TEXT_OVERLAY* overlays, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Overlay image and image overlay documents ----------------------------- */
DORVEL_API int32_t DVL_GetNumVideoOverlayImageList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseVideoOverlayImageList(const char* text, int32_t index, _DVL_OVERLAY_IMAGE* image);
DORVEL_API int32_t DVL_GetNumImageOverlayList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParseImageOverlayList(const char* text, int32_t index, _DVL_IMAGE_OVERLAY* overlay);
DORVEL_API int32_t DVL_MakeUpImageOverlayList(const _DVL_IMAGE_OVERLAY* overlays, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseImageOverlay(const char* text, _DVL_IMAGE_OVERLAY* overlay);
DORVEL_API int32_t DVL_MakeUpImageOverlay(_DVL_IMAGE_OVERLAY overlay, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Privacy mask documents ---------------------------------------------------
 * DVL_ParsePrivacyMask writes the caller's switch in place. */
DORVEL_API int32_t DVL_ParsePrivacyMask(const char* text, int32_t length, uint16_t* enabled);
DORVEL_API int32_t DVL_MakeUpPrivacyMask(uint16_t enabled, const _DVL_PRIVACY_MASK_REGION* regions, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumPrivacyMaskRegionList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDPrivacyMaskRegionList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParsePrivacyMaskRegion(const char* text, int32_t length, _DVL_PRIVACY_MASK_REGION* region);
DORVEL_API int32_t DVL_MakeUpPrivacyMaskRegion(_DVL_PRIVACY_MASK_REGION region, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpPrivacyMaskRegionList(const _DVL_PRIVACY_MASK_REGION* regions, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Motion detection documents ----------------------------------------------
 * DVL_MakeUpMotionDetection writes detection.regionCount regions, clamped to
 * regionArrayCount. DVL_MakeUpMotionDetectionList does nothing and returns
 * DVL_OK. */
DORVEL_API int32_t DVL_GetNumMotionDetectionList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDMotionDetectionList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseMotionDetection(const char* text, int32_t length, _DVL_MOTION_DETECTION* detection);
DORVEL_API int32_t DVL_MakeUpMotionDetection(_DVL_MOTION_DETECTION detection, const _DVL_MOTION_DETECTION_REGION* regions, uint32_t regionArrayCount, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpMotionDetectionList(const _DVL_MOTION_DETECTION* detections, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetIDMotionDetectRegionList(const char* text, int32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseMotionDetectRegion(const char* text, int32_t length, _DVL_MOTION_DETECTION_REGION* region);
DORVEL_API int32_t DVL_MakeUpMotionDetecRegion(_DVL_MOTION_DETECTION_REGION region, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpMotionDetectRegionList(const _DVL_MOTION_DETECTION_REGION* regions, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);

/* --- PTZ channel, data and status documents -------------------------------
 * DVL_ParsePTZStatus writes the caller's record in place. */
DORVEL_API int32_t DVL_GetNumPTZChannelList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParsePTZChannelList(const char* text, int32_t index, _DVL_PTZ_CHANNEL* channel);
DORVEL_API int32_t DVL_MakeUpPTZChannelList(const _DVL_PTZ_CHANNEL* channels, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParsePTZChannel(const char* text, _DVL_PTZ_CHANNEL* channel);
DORVEL_API int32_t DVL_MakeUpPTZChannel(_DVL_PTZ_CHANNEL channel, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpContinuousPTZData(_DVL_PTZ_CONTINUOUS move, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpMomentaryPTZData(_DVL_PTZ_DATA move, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpRelativePTZData(_DVL_PTZ_POSITION move, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpAbsolutePTZData(_DVL_PTZ_ABSOLUTE move, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpDigitalPTZData(_DVL_PTZ_POSITION move, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParsePTZStatus(const char* text, _DVL_PTZ_STATUS* status);

/* --- PTZ preset and patrol documents ---------------------------------------- */
DORVEL_API int32_t DVL_GetNumPTZPresetList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParsePTZPresetList(const char* text, int32_t index, _DVL_PTZ_PRESET* preset);
DORVEL_API int32_t DVL_MakeUpPTZPresetList(const _DVL_PTZ_PRESET* presets, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParsePTZPreset(const char* text, _DVL_PTZ_PRESET* preset);
DORVEL_API int32_t DVL_MakeUpPTZPreset(_DVL_PTZ_PRESET preset, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumPTZPatrolList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParsePTZPatrolList(const char* text, int32_t index, _DVL_PTZ_PATROL* patrol);
DORVEL_API int32_t DVL_MakeUpPTZPatrolList(const _DVL_PTZ_PATROL* patrols, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParsePTZPatrol(const char* text, _DVL_PTZ_PATROL* patrol);
DORVEL_API int32_t DVL_MakeUpPTZPatrol(_DVL_PTZ_PATROL patrol, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumPTZPatrolStatusList(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_ParsePTZPatrolStatusList(const char* text, int32_t index, _DVL_PTZ_PATROL_STATUS* status);
DORVEL_API int32_t DVL_ParsePTZPatrolStatus(const char* text, _DVL_PTZ_PATROL_STATUS* status);

/* --- Camera trigger, gain-shutter table and strobe documents -------------
 * Every failure of these readers and list functions is DVL_ERR_MISSING.
 * DVL_GetNumCustomTrigger and DVL_GetIDCustomTrigger, declared further down,
 * have C++ linkage. */
DORVEL_API int32_t DVL_ParseCustomTrigger(const char* text, int32_t length, _DVL_CUSTOM_TRIGGER* trigger);
DORVEL_API int32_t DVL_MakeUpCustomTrigger(_DVL_CUSTOM_TRIGGER trigger, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomTriggerWhole(const char* text, _DVL_CUSTOM_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpCustomTriggerWhole(const _DVL_CUSTOM_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumTriggerGainShutterTable(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDTriggerGainShutterTable(const char* text, uint32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseTriggerGainShutterTable(const char* text, int32_t length, _DVL_TRIGGER_GAIN_SHUTTER_TABLE* table);
DORVEL_API int32_t DVL_MakeUpTriggerGainShutterTable(_DVL_TRIGGER_GAIN_SHUTTER_TABLE table, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_GetNumCustomStrobePorts(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDCustomStrobePorts(const char* text, uint32_t index, char* id, uint32_t idSize);
DORVEL_API int32_t DVL_ParseCustomStrobePorts(const char* text, int32_t length, _DVL_STROBE_PORT* port);
DORVEL_API int32_t DVL_MakeUpCustomStrobePorts(_DVL_STROBE_PORT port, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Event notification methods document ------------------------------------ */
DORVEL_API int32_t DVL_ParseEventNotificationMethod(const char* text, int32_t length, _DVL_EVENT_NOTIFICATION_METHODS* methods);
DORVEL_API int32_t DVL_MakeUpEventNotificationMethod(_DVL_EVENT_NOTIFICATION_METHODS methods, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseEventNotificationMethodWhole(const char* text, _DVL_EVENT_NOTIFICATION_METHODS* methods, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpEventNotificationMethodWhole(const _DVL_EVENT_NOTIFICATION_METHODS* methods, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Mailing, FTP and HTTP-host notification documents -------------------- */
DORVEL_API int32_t DVL_ParseMailingNotificationList(const char* text, int32_t index, _DVL_MAILING_NOTIFICATION* mailing);
DORVEL_API int32_t DVL_ParseMailingNotification(const char* text, _DVL_MAILING_NOTIFICATION* mailing);
DORVEL_API int32_t DVL_MakeUpMailingNotification(_DVL_MAILING_NOTIFICATION mailing, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpMailingNotificationList(const _DVL_MAILING_NOTIFICATION* mailings, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseFTPNotificationList(const char* text, int32_t index, _DVL_FTP_NOTIFICATION* ftp);
DORVEL_API int32_t DVL_ParseFTPNotification(const char* text, _DVL_FTP_NOTIFICATION* ftp);
DORVEL_API int32_t DVL_MakeUpFTPNotification(_DVL_FTP_NOTIFICATION ftp, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpFTPNotificationList(const _DVL_FTP_NOTIFICATION* ftps, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseHttpHostNotificationList(const char* text, int32_t index, _DVL_HTTP_HOST_NOTIFICATION* host);
DORVEL_API int32_t DVL_ParseHttpHostNotification(const char* text, _DVL_HTTP_HOST_NOTIFICATION* host);
DORVEL_API int32_t DVL_MakeUpHttpHostNotification(_DVL_HTTP_HOST_NOTIFICATION host, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpHttpHostNotificationList(const _DVL_HTTP_HOST_NOTIFICATION* hosts, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseMailingNotificationListWhole(const char* text, int32_t index, _DVL_MAILING_NOTIFICATION* mailing, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpMailingNotificationWhole(const _DVL_MAILING_NOTIFICATION* mailing, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseFTPNotificationListWhole(const char* text, int32_t index, _DVL_FTP_NOTIFICATION* ftp, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpFTPNotificationWhole(const _DVL_FTP_NOTIFICATION* ftp, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseHttpHostNotificationListWhole(const char* text, int32_t index, _DVL_HTTP_HOST_NOTIFICATION* host, const _DVL_WHOLE_TEXTS* texts);
DORVEL_API int32_t DVL_MakeUpHttpHostNotificationWhole(const _DVL_HTTP_HOST_NOTIFICATION* host, const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Event notification alert document -----------------------------------------
 * A missing root gives DVL_ERR_MISSING here. */
DORVEL_API int32_t DVL_ParseEventNotificationAlertStream(const char* text, int32_t length, _DVL_EVENT_NOTIFICATION_ALERT* alert);
DORVEL_API int32_t DVL_MakeUpEventNotificationAlertStream(_DVL_EVENT_NOTIFICATION_ALERT alert, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Camera storage volume and storage control documents -----------------
 * The two readers write the caller's record in place, field by field. The
 * fsCheck make-up takes parameterCount texts (numbered from 1 in the
 * document); a negative count, a null command, or a null text among the
 * parameters gives DVL_ERR_ARGUMENT. */
DORVEL_API int32_t DVL_ParseCustomStorageVolume(const char* text, _DVL_CUSTOM_STORAGE_VOLUME* volume);
DORVEL_API int32_t DVL_ParseCustomStorageControl(const char* text, _DVL_STORAGE_CONTROL* control);
DORVEL_API int32_t DVL_MakeUpCustomStorageControl(_DVL_STORAGE_CONTROL control, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_MakeUpCustomMiscCommand(const char* command, int32_t parameterCount, const char* const* parameters, char* buffer, uint32_t capacity, uint32_t* length);

/* --- Camera misc command, product type, auto-exposure area and ISP -------
 * The readers write each output in place right after its element is read;
 * an element without text (or with an unknown word) leaves its output. */
DORVEL_API int32_t DVL_ParseCustomMiscCmdAspectRatio(const char* text, uint16_t* method);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdAspectRatio(uint16_t method, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdLinkSpeed(const char* text, uint16_t* speedDuplex);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdLinkSpeed(uint16_t speedDuplex, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdSuppressNightMode(const char* text, int32_t* enabled);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdSuppressNightMode(int32_t enabled, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdAutoClip(const char* text, int32_t* enabled, int32_t* nightClipValue);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdAutoClip(int32_t enabled, int32_t nightClipValue, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdDeimpulse(const char* text, int32_t* enabled);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdDeimpulse(int32_t enabled, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdDenoise(const char* text, uint16_t* type);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdDenoise(uint16_t type, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdJpgQuality(const char* text, int32_t* value);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdJpgQuality(int32_t value, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomMiscCmdAudioTalkMode(const char* text, _DVL_AUDIO_TALK_MODE* mode);
DORVEL_API int32_t DVL_MakeUpCustomMiscCmdAudioTalkMode(_DVL_AUDIO_TALK_MODE mode, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomTriggerDownloadCapturedFiles(const char* text, int32_t* fileCountDownloaded, int32_t* fileCountInSdStorage);
DORVEL_API int32_t DVL_ParseCustomProductType(const char* text, _DVL_PRODUCT_TYPE* type);
DORVEL_API int32_t DVL_ParseCustomAutoExposureArea(const char* text, _DVL_AUTO_EXPOSURE_AREA* area);
DORVEL_API int32_t DVL_MakeUpCustomAutoExposureArea(_DVL_AUTO_EXPOSURE_AREA area, char* buffer, uint32_t capacity, uint32_t* length);
DORVEL_API int32_t DVL_ParseCustomCustomizedIsp(const char* text, _DVL_CUSTOMIZED_ISP* isp);
DORVEL_API int32_t DVL_MakeUpCustomCustomizedIsp(_DVL_CUSTOMIZED_ISP isp, char* buffer, uint32_t capacity, uint32_t* length);

#ifdef __cplusplus
} /* extern "C" */

/* The three exports published under type-encoded (C++) names. */
DORVEL_API int32_t DVL_ParseDeviceStatusWithFile(const char* path, _DVL_DEVICE_STATUS* status);
/* TriggerList of Trigger. */
DORVEL_API int32_t DVL_GetNumCustomTrigger(const char* text, uint32_t* count);
DORVEL_API int32_t DVL_GetIDCustomTrigger(const char* text, uint32_t index, char* id, uint32_t idSize);
#endif

/* ===========================================================================
 * LAYOUT CHECKS
 * ======================================================================== */
#define DVL_CHECK_SIZE(type, size) DVL_STATIC_ASSERT(sizeof(type) == (size), "size of " #type)
#define DVL_CHECK_OFFSET(type, field, off) \
    DVL_STATIC_ASSERT(offsetof(type, field) == (off), "offset of " #type "." #field)

DVL_CHECK_SIZE(_DVL_RESPONSE_STATUS, 84);
DVL_CHECK_OFFSET(_DVL_RESPONSE_STATUS, statusString, 64);
DVL_CHECK_OFFSET(_DVL_RESPONSE_STATUS, statusCode, 80);
DVL_CHECK_SIZE(_DVL_DEVICE_INFO, 600);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, deviceID, 32);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, model, 288);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, serialNumber, 320);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, macAddress, 352);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, firmwareVersion, 372);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, firmwareReleasedDate, 388);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, hardwareVersion, 564);
DVL_CHECK_OFFSET(_DVL_DEVICE_INFO, systemObjectID, 580);
DVL_CHECK_SIZE(_DVL_DEVICE_STATUS, 6676);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, deviceUpTime, 64);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, openFileHandles, 68);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, temperatureCount, 72);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, memoryCount, 82);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, temperature, 84);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, fan, 1172);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, pressure, 2260);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, tamper, 3348);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, cpu, 4436);
DVL_CHECK_OFFSET(_DVL_DEVICE_STATUS, memory, 5524);
DVL_CHECK_SIZE(_DVL_TIME, 132);
DVL_CHECK_OFFSET(_DVL_TIME, localTime, 4);
DVL_CHECK_OFFSET(_DVL_TIME, timeZone, 68);
DVL_CHECK_SIZE(_DVL_NTP_SERVER, 84);
DVL_CHECK_OFFSET(_DVL_NTP_SERVER, addressingFormatType, 20);
DVL_CHECK_OFFSET(_DVL_NTP_SERVER, portNo, 22);
DVL_CHECK_OFFSET(_DVL_NTP_SERVER, hostName, 24);
DVL_CHECK_OFFSET(_DVL_NTP_SERVER, ipAddress, 44);
DVL_CHECK_OFFSET(_DVL_NTP_SERVER, ipv6Address, 60);
DVL_CHECK_SIZE(_DVL_IP_ADDRESS, 184);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, ipAddress, 4);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, subnetMask, 20);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, ipv6Address, 36);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, bitMask, 60);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, defaultGatewayIpAddress, 64);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, defaultGatewayIpv6Address, 80);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, primaryDNSIpAddress, 104);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, primaryDNSIpv6Address, 120);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, secondaryDNSIpAddress, 144);
DVL_CHECK_OFFSET(_DVL_IP_ADDRESS, secondaryDNSIpv6Address, 160);
DVL_CHECK_SIZE(_DVL_DISCOVERY, 52);
DVL_CHECK_OFFSET(_DVL_DISCOVERY, multicastEnabled, 4);
DVL_CHECK_OFFSET(_DVL_DISCOVERY, multicastIpAddress, 8);
DVL_CHECK_OFFSET(_DVL_DISCOVERY, multicastIpv6Address, 24);
DVL_CHECK_OFFSET(_DVL_DISCOVERY, multicastPortNo, 48);
DVL_CHECK_OFFSET(_DVL_DISCOVERY, multicastTtl, 50);
DVL_CHECK_SIZE(_DVL_USER, 80);
DVL_CHECK_OFFSET(_DVL_USER, userName, 20);
DVL_CHECK_OFFSET(_DVL_USER, password, 44);
DVL_CHECK_OFFSET(_DVL_USER, protocolID, 60);
DVL_CHECK_SIZE(_DVL_SNMP_TRAP_RECEIVER, 184);
DVL_CHECK_OFFSET(_DVL_SNMP_TRAP_RECEIVER, communityString, 80);
DVL_CHECK_OFFSET(_DVL_SNMP_TRAP_RECEIVER, notificationType, 176);
DVL_CHECK_OFFSET(_DVL_SNMP_TRAP_RECEIVER, portNo, 180);
DVL_CHECK_SIZE(_DVL_SNMP_USER, 276);
DVL_CHECK_OFFSET(_DVL_SNMP_USER, snmpPrivacyPassword, 252);
DVL_CHECK_OFFSET(_DVL_SNMP_USER, remoteEngineID, 268);
DVL_CHECK_OFFSET(_DVL_SNMP_USER, snmpPrivacyMethod, 274);
DVL_CHECK_SIZE(_DVL_SNMP_NOTIFICATION_FILTER, 1648);
DVL_CHECK_OFFSET(_DVL_SNMP_NOTIFICATION_FILTER, oidCount, 44);
DVL_CHECK_OFFSET(_DVL_SNMP_NOTIFICATION_FILTER, oid, 48);
DVL_CHECK_SIZE(_DVL_SNMP_NOTIFICATION_RECEIVER, 120);
DVL_CHECK_OFFSET(_DVL_SNMP_NOTIFICATION_RECEIVER, userID, 60);
DVL_CHECK_OFFSET(_DVL_SNMP_NOTIFICATION_RECEIVER, timeout, 104);
DVL_CHECK_OFFSET(_DVL_SNMP_NOTIFICATION_RECEIVER, portNo, 118);
DVL_CHECK_SIZE(_DVL_SNMP_V2C, 2948);
DVL_CHECK_OFFSET(_DVL_SNMP_V2C, trapReceiver, 4);
DVL_CHECK_SIZE(_DVL_SNMP_ADVANCED, 32720);
DVL_CHECK_OFFSET(_DVL_SNMP_ADVANCED, user, 16);
DVL_CHECK_OFFSET(_DVL_SNMP_ADVANCED, notificationFilter, 4432);
DVL_CHECK_OFFSET(_DVL_SNMP_ADVANCED, notificationReceiver, 30800);
DVL_CHECK_SIZE(_DVL_QOS_COS, 48);
DVL_CHECK_OFFSET(_DVL_QOS_COS, priority, 44);
DVL_CHECK_SIZE(_DVL_QOS_DSCP, 28);
DVL_CHECK_OFFSET(_DVL_QOS_DSCP, trafficType, 24);
DVL_CHECK_SIZE(_DVL_QOS, 1220);
DVL_CHECK_OFFSET(_DVL_QOS, cos, 4);
DVL_CHECK_OFFSET(_DVL_QOS, dscp, 772);
DVL_CHECK_SIZE(_DVL_ISP_MISC, 20);
DVL_CHECK_OFFSET(_DVL_ISP_MISC, autoIrisModeOnOff, 12);
DVL_CHECK_SIZE(_DVL_BRIGHT_LEVEL, 12);
DVL_CHECK_SIZE(_DVL_USER_SET, 64);
DVL_CHECK_OFFSET(_DVL_USER_SET, userSetCommand, 60);
DVL_CHECK_SIZE(_DVL_IP_FILTER, 4);
DVL_CHECK_SIZE(_DVL_SYSLOG_SERVER, 276);
DVL_CHECK_OFFSET(_DVL_SYSLOG_SERVER, hostName, 24);
DVL_CHECK_OFFSET(_DVL_SYSLOG_SERVER, facilityType, 84);
DVL_CHECK_OFFSET(_DVL_SYSLOG_SERVER, severity, 180);
DVL_CHECK_SIZE(_DVL_IP_FILTER_ADDRESS, 176);
DVL_CHECK_OFFSET(_DVL_IP_FILTER_ADDRESS, startIPAddress, 24);
DVL_CHECK_OFFSET(_DVL_IP_FILTER_ADDRESS, ipAddress, 104);
DVL_CHECK_OFFSET(_DVL_IP_FILTER_ADDRESS, bitMask, 144);
DVL_CHECK_SIZE(_DVL_DIAGNOSTIC_COMMAND, 196);
DVL_CHECK_OFFSET(_DVL_DIAGNOSTIC_COMMAND, status, 192);
DVL_CHECK_SIZE(_DVL_ADMIN_ACCESS_PROTOCOL, 28);
DVL_CHECK_OFFSET(_DVL_ADMIN_ACCESS_PROTOCOL, portNo, 24);
DVL_CHECK_SIZE(_DVL_STORAGE_VOLUME, 696);
DVL_CHECK_OFFSET(_DVL_STORAGE_VOLUME, storageType, 596);
DVL_CHECK_OFFSET(_DVL_STORAGE_VOLUME, capacity, 692);
DVL_CHECK_SIZE(_DVL_STORAGE_FILE, 184);
DVL_CHECK_OFFSET(_DVL_STORAGE_FILE, fileSize, 180);
DVL_CHECK_SIZE(_DVL_WIRELESS, 204);
DVL_CHECK_OFFSET(_DVL_WIRELESS, enabled, 116);
DVL_CHECK_OFFSET(_DVL_WIRELESS, algorithmType, 132);
DVL_CHECK_OFFSET(_DVL_WIRELESS, defaultTransmitKeyIndex, 136);
DVL_CHECK_OFFSET(_DVL_WIRELESS, encryptionKeys, 140);
DVL_CHECK_SIZE(_DVL_IEEE802_1X, 72);
DVL_CHECK_OFFSET(_DVL_IEEE802_1X, enabled, 60);
DVL_CHECK_OFFSET(_DVL_IEEE802_1X, autoPACProvisioningEnabled, 70);
DVL_CHECK_SIZE(_DVL_PRODUCT_INFO, 176);
DVL_CHECK_OFFSET(_DVL_PRODUCT_INFO, productGroup, 128);
DVL_CHECK_OFFSET(_DVL_PRODUCT_INFO, macAddressLow, 168);
DVL_CHECK_SIZE(_DVL_LOGGING, 8);
DVL_CHECK_SIZE(_DVL_LOG_MESSAGE, 156);
DVL_CHECK_OFFSET(_DVL_LOG_MESSAGE, logNo, 148);
DVL_CHECK_SIZE(_DVL_IO_INPUT_PORT, 24);
DVL_CHECK_SIZE(_DVL_IO_OUTPUT_PORT, 32);
DVL_CHECK_OFFSET(_DVL_IO_OUTPUT_PORT, pulseDuration, 24);
DVL_CHECK_OFFSET(_DVL_IO_OUTPUT_PORT, actionMapping, 28);
DVL_CHECK_SIZE(_DVL_IO_PORT_STATUS, 24);
DVL_CHECK_SIZE(_DVL_IO_PORT_DATA, 8);
DVL_CHECK_OFFSET(_DVL_IO_PORT_DATA, pulseDuration, 4);
DVL_CHECK_SIZE(_DVL_SERIAL_PORT, 40);
DVL_CHECK_OFFSET(_DVL_SERIAL_PORT, baudRate, 28);
DVL_CHECK_OFFSET(_DVL_SERIAL_PORT, parityType, 36);
DVL_CHECK_OFFSET(_DVL_SERIAL_PORT, stopBits, 38);
DVL_CHECK_SIZE(_DVL_SERIAL_COMMAND, 24);
DVL_CHECK_SIZE(_DVL_EVENT_TRIGGER, 116);
DVL_CHECK_OFFSET(_DVL_EVENT_TRIGGER, eventType, 104);
DVL_CHECK_OFFSET(_DVL_EVENT_TRIGGER, intervalBetweenEvents, 108);
DVL_CHECK_OFFSET(_DVL_EVENT_TRIGGER, notificationCount, 112);
DVL_CHECK_SIZE(_DVL_EVENT_TRIGGER_NOTIFICATION, 48);
DVL_CHECK_OFFSET(_DVL_EVENT_TRIGGER_NOTIFICATION, notificationMethod, 40);
DVL_CHECK_OFFSET(_DVL_EVENT_TRIGGER_NOTIFICATION, notificationInterval, 44);
DVL_CHECK_SIZE(_DVL_EVENT_SCHEDULE, 132);
DVL_CHECK_OFFSET(_DVL_EVENT_SCHEDULE, timeBlockCount, 128);
DVL_CHECK_SIZE(_DVL_TIME_BLOCK, 164);
DVL_CHECK_OFFSET(_DVL_TIME_BLOCK, beginTime, 36);
DVL_CHECK_OFFSET(_DVL_TIME_BLOCK, endTime, 100);
DVL_CHECK_SIZE(_DVL_VIDEO_INPUT_CHANNEL, 208);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, powerLineFrequencyMode, 36);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, exposureTarget, 44);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, gainLevel, 56);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, gammaCorrectionEnabled, 70);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, switchScheduleEnabled, 78);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, beginTime, 80);
DVL_CHECK_OFFSET(_DVL_VIDEO_INPUT_CHANNEL, endTime, 144);
DVL_CHECK_SIZE(_DVL_STREAMING_CHANNEL, 236);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, rtspPortNo, 42);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, maxPacketSize, 44);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, audioInboundPortNo, 56);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, controlProtocols, 62);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, interfaceID, 68);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, multicastEnabled, 88);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, destIPAddress, 92);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, destIPv6Address, 112);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, ttl, 136);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, videoInputChannelID, 140);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, videoEnabled, 160);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, videoResolutionWidth, 168);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, constantBitRate, 184);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, snapShotImageType, 200);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, audioInputChannelID, 204);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, audioEnabled, 224);
DVL_CHECK_OFFSET(_DVL_STREAMING_CHANNEL, audioResolution, 234);
DVL_CHECK_SIZE(_DVL_STREAMING_SESSION_STATUS, 136);
DVL_CHECK_OFFSET(_DVL_STREAMING_SESSION_STATUS, elapsedTime, 128);
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
DVL_CHECK_SIZE(_DVL_STREAMING_CAPABILITIES, 336);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, idOptionsLength, 8);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, enabledDefault, 16);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, rtspPortNoDefault, 24);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, streamingTransportOptions, 56);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, unicastEnabledDefault, 68);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, rtpTransportTypeOptions, 72);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, multicastEnabledDefault, 84);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, ttlDefault, 108);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, securityEnabledDefault, 112);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, videoInputChannelIDOptions, 120);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, videoCodecTypeOptions, 136);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, videoScanTypeOptions, 152);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, videoResolutionWidthMin, 164);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, videoQualityControlTypeOptions, 184);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, constantBitRateMin, 196);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, maxFrameRateOptions, 208);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, keyFrameIntervalMin, 220);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, rotationDegreeOptions, 224);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, mirrorEnabledDefault, 236);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, snapShotImageTypeOptions, 240);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioEnabledDefault, 252);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioInputChannelIDOptions, 256);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioCompressionTypeOptions, 272);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioBitRateOptions, 288);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioSamplingRateOptions, 304);
DVL_CHECK_OFFSET(_DVL_STREAMING_CAPABILITIES, audioResolutionOptions, 320);
#endif
DVL_CHECK_SIZE(_DVL_AUDIO_CHANNEL, 34);
DVL_CHECK_OFFSET(_DVL_AUDIO_CHANNEL, speakerVolume, 32);
DVL_CHECK_SIZE(_DVL_TEXT_OVERLAY, 176);
DVL_CHECK_OFFSET(_DVL_TEXT_OVERLAY, dateTimeFormat, 24);
DVL_CHECK_OFFSET(_DVL_TEXT_OVERLAY, fontSize, 72);
DVL_CHECK_OFFSET(_DVL_TEXT_OVERLAY, displayText, 76);
DVL_CHECK_OFFSET(_DVL_TEXT_OVERLAY, horizontalAlignType, 172);
DVL_CHECK_SIZE(_DVL_OVERLAY_IMAGE, 32);
DVL_CHECK_OFFSET(_DVL_OVERLAY_IMAGE, imageWidth, 24);
DVL_CHECK_SIZE(_DVL_IMAGE_OVERLAY, 132);
DVL_CHECK_OFFSET(_DVL_IMAGE_OVERLAY, enabled, 116);
DVL_CHECK_OFFSET(_DVL_IMAGE_OVERLAY, transparentColor, 128);
DVL_CHECK_SIZE(_DVL_PRIVACY_MASK_REGION, 152);
DVL_CHECK_OFFSET(_DVL_PRIVACY_MASK_REGION, coordinates, 24);
DVL_CHECK_SIZE(_DVL_MOTION_DETECTION, 64);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION, samplingInterval, 24);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION, directionSensitivity, 36);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION, minObjectSize, 40);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION, minVerticalResolution, 60);
DVL_CHECK_SIZE(_DVL_MOTION_DETECTION_REGION, 160);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION_REGION, coordinateCount, 28);
DVL_CHECK_OFFSET(_DVL_MOTION_DETECTION_REGION, coordinates, 32);
DVL_CHECK_SIZE(_DVL_PTZ_CHANNEL, 164);
DVL_CHECK_OFFSET(_DVL_PTZ_CHANNEL, defaultPresetID, 136);
DVL_CHECK_OFFSET(_DVL_PTZ_CHANNEL, enabled, 156);
DVL_CHECK_SIZE(_DVL_PTZ_STATUS, 6);
DVL_CHECK_SIZE(_DVL_PTZ_CONTINUOUS, 8);
DVL_CHECK_SIZE(_DVL_PTZ_DATA, 12);
DVL_CHECK_OFFSET(_DVL_PTZ_DATA, duration, 8);
DVL_CHECK_SIZE(_DVL_PTZ_POSITION, 12);
DVL_CHECK_OFFSET(_DVL_PTZ_POSITION, zoomLevel, 8);
DVL_CHECK_SIZE(_DVL_PTZ_ABSOLUTE, 8);
DVL_CHECK_SIZE(_DVL_PTZ_PRESET, 2936);
DVL_CHECK_OFFSET(_DVL_PTZ_PRESET, textOverlayCount, 116);
DVL_CHECK_OFFSET(_DVL_PTZ_PRESET, textOverlays, 120);
DVL_CHECK_SIZE(_DVL_PTZ_PATROL, 504);
DVL_CHECK_OFFSET(_DVL_PTZ_PATROL, resumType, 116);
DVL_CHECK_OFFSET(_DVL_PTZ_PATROL, patrolSequence, 120);
DVL_CHECK_SIZE(_DVL_PTZ_PATROL_STATUS, 24);
DVL_CHECK_SIZE(_DVL_CUSTOM_TRIGGER, 44);
DVL_CHECK_OFFSET(_DVL_CUSTOM_TRIGGER, triggerDelay, 16);
DVL_CHECK_OFFSET(_DVL_CUSTOM_TRIGGER, triggerOnOff, 20);
DVL_CHECK_OFFSET(_DVL_CUSTOM_TRIGGER, triggerGainShutterTableOnOff, 40);
DVL_CHECK_SIZE(_DVL_TRIGGER_GAIN_SHUTTER_TABLE, 32);
DVL_CHECK_OFFSET(_DVL_TRIGGER_GAIN_SHUTTER_TABLE, increment, 28);
DVL_CHECK_SIZE(_DVL_STROBE_PORT, 44);
DVL_CHECK_OFFSET(_DVL_STROBE_PORT, strobeDelayMin, 28);
DVL_CHECK_OFFSET(_DVL_STROBE_PORT, strobeDuration, 40);
DVL_CHECK_SIZE(_DVL_MAILING_NOTIFICATION, 188);
DVL_CHECK_OFFSET(_DVL_MAILING_NOTIFICATION, accountName, 140);
DVL_CHECK_OFFSET(_DVL_MAILING_NOTIFICATION, authenticationMode, 180);
DVL_CHECK_OFFSET(_DVL_MAILING_NOTIFICATION, popAddressingFormatType, 186);
DVL_CHECK_SIZE(_DVL_FTP_NOTIFICATION, 320);
DVL_CHECK_OFFSET(_DVL_FTP_NOTIFICATION, uploadPath, 120);
DVL_CHECK_OFFSET(_DVL_FTP_NOTIFICATION, addressingFormatType, 312);
DVL_CHECK_OFFSET(_DVL_FTP_NOTIFICATION, passiveModeEnabled, 316);
DVL_CHECK_SIZE(_DVL_HTTP_HOST_NOTIFICATION, 228);
DVL_CHECK_OFFSET(_DVL_HTTP_HOST_NOTIFICATION, hostName, 116);
DVL_CHECK_OFFSET(_DVL_HTTP_HOST_NOTIFICATION, protocolType, 216);
DVL_CHECK_OFFSET(_DVL_HTTP_HOST_NOTIFICATION, httpAuthenticationMethod, 224);
DVL_CHECK_SIZE(_DVL_EVENT_NOTIFICATION_METHODS, 12092);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, videoClipFormatType, 18);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, preCaptureLength, 20);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, senderEmailAddress, 28);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, subject, 220);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, mailingNotification, 316);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, ftpNotification, 3324);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_METHODS, httpHostNotification, 8444);
DVL_CHECK_SIZE(_DVL_EVENT_NOTIFICATION_ALERT, 660);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, detectionRegionCount, 8);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, activePostCount, 12);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, detectionRegion, 16);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, ipAddress, 400);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, dateTime, 480);
DVL_CHECK_OFFSET(_DVL_EVENT_NOTIFICATION_ALERT, inputIOPortID, 640);
DVL_CHECK_SIZE(_DVL_CUSTOM_STORAGE_VOLUME, 20);
DVL_CHECK_OFFSET(_DVL_CUSTOM_STORAGE_VOLUME, capacity, 4);
DVL_CHECK_OFFSET(_DVL_CUSTOM_STORAGE_VOLUME, usePercentage, 16);
DVL_CHECK_SIZE(_DVL_STORAGE_CONTROL, 48);
DVL_CHECK_OFFSET(_DVL_STORAGE_CONTROL, cyclicEnable, 32);
DVL_CHECK_OFFSET(_DVL_STORAGE_CONTROL, saveTime, 44);
DVL_CHECK_SIZE(_DVL_AUDIO_TALK_MODE, 6);
DVL_CHECK_SIZE(_DVL_PRODUCT_TYPE, 72);
DVL_CHECK_OFFSET(_DVL_PRODUCT_TYPE, resolutionWidth, 64);
DVL_CHECK_SIZE(_DVL_AUTO_EXPOSURE_AREA, 16);
DVL_CHECK_SIZE(_DVL_CUSTOMIZED_ISP, 8);
DVL_CHECK_OFFSET(_DVL_CUSTOMIZED_ISP, type, 4);

#undef DVL_CHECK_SIZE
#undef DVL_CHECK_OFFSET

#endif /* DORVEL_H */
