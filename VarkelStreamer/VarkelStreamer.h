/*
 * VarkelStreamer.h - the streaming library of the Varkel camera kit.
 *
 * A stream receives a camera's live video (and G.711 audio) and hands each
 * frame to the caller, decoded or as received, together with stream events.
 *
 *   STREAM_InitStreaming();
 *   void* s = STREAM_CreateStreamingHandle(NULL, event, "192.0.2.10", "admin",
 *                                          "secret", STREAM_METHOD_HTTP,
 *                                          STREAM_OUTPUT_BGR24, 101, 1, 80);
 *   STREAM_StartStreaming(s);
 *   ... wait for the event, then STREAM_GetFrameSize / STREAM_GetFrameData ...
 *   STREAM_DestroyStreamingHandle(s);
 *   STREAM_UninitStreaming();
 *
 * Sources
 *   Method 2 reads the camera's HTTP multipart stream: one GET of
 *   "/PSIA/Streaming/channels/<channel>/http" (HTTP/1.0, Basic authorisation;
 *   HTTPS with the certificate verified when the port is 443). Each part is
 *   typed by its first bytes: JPEG pictures and H.264 units. Parts must
 *   begin with the boundary "--myboundary" and carry a Content-Length; the
 *   boundary the reply's Content-Type names is not read. A camera that uses
 *   another one ("multipart/x-mixed-replace; boundary=frame") gives no
 *   picture: once 64 KiB have come without "--myboundary", the stream ends
 *   with one event 201 and the library does not reconnect.
 *   Methods 0 and 1 play an RTSP URL through libKambri, RTP over UDP (0) or
 *   interleaved on the RTSP connection (1); a lost or refused connection is
 *   reported as one event 201. Audio of a coding the engine has no type for
 *   (L16 and others) is left out without event 203: a restart would meet it
 *   again on every connection, so the video goes on instead. Video of a
 *   coding the engine does not play (H.265) gives one event 201 per frame
 *   and no restart; event 203 comes only for an MPEG-4 frame that no start
 *   code leads, and a restart follows.
 *
 * Delivery
 *   Each frame and stream event passes two queues (the frames the source
 *   pushed, and the frames ready for the caller), each holding at most 51
 *   entries: when more than 50 wait, the oldest is dropped. Video is dropped
 *   a whole picture at a time (all its units and the headers in front of
 *   it), never a part of one; a picture the caller has begun to take is
 *   finished first. After a drop, the pictures that may refer to the dropped
 *   one are left out up to the next key picture (H.264 IDR, I picture with
 *   its SPS, or picture with a recovery point SEI as cameras with intra
 *   refresh send; MPEG-4 I-VOP; every JPEG picture), both for decoding and
 *   for raw delivery: the caller gets fewer pictures, never broken ones.
 *   Decoded, a stream resumed at a recovery point is decoded from there but
 *   shown only from the picture the point names whole (recovery_frame_cnt
 *   frame numbers on, counted as H.264 D.2.8 does, and with B pictures once
 *   that one is shown); raw delivery resumes at the recovery point itself,
 *   as a decoder downstream does. The wait is bounded: after 3 s of RTP time
 *   without a key picture, or 90 pictures while the RTP time stands still,
 *   the next picture goes through and the decoder conceals what it lacks, so
 *   no camera stays dark. RTP time passes only with a picture later than
 *   every one before it: B pictures, stamped in presentation order, step
 *   back and pass no time (nor count as pictures). An
 *   H.264 picture ends where the next begins: at a new RTP time, an access
 *   unit delimiter, a slice with first_mb_in_slice 0, or SEI or parameter
 *   sets after a slice (so cameras that stamp every picture alike work). The queue of
 *   frames ready for the caller also holds at most 24 MiB of frame data: past
 *   that its oldest frames are dropped the same way while more than three
 *   pictures wait (the newest three are kept whatever their size), so a slow
 *   reader of 1080p BGR24 pictures holds about four of them, not 51, and one
 *   of 4K or 12 MP pictures holds three. Each drop, with the running count of
 *   dropped pictures and the stream's handle, is written to the diagnostic
 *   trace. A stream made with
 *   STREAM_CreateStreamingHandle sets its event and posts WM_STREAM_FRAME
 *   (wParam = stream handle, lParam = 0) to its window for every delivered
 *   entry, each when given; the caller then takes entries with
 *   STREAM_GetFrameSize and STREAM_GetFrameData. A stream made with
 *   STREAM_CreateStreamingHandleEx calls its callback instead.
 *   Raw video comes as the source typed it: one H.264 NAL unit per entry.
 *   Decoded H.264 comes one picture per picture sent (typed I or P), its
 *   units gathered first: over RTSP a picture is complete when the next one
 *   begins, so it is delivered one picture interval late; an HTTP part is a
 *   whole picture.
 *   Besides its queues a stream keeps spare blocks for reuse, so that a
 *   reader who keeps up costs no newly mapped memory per picture: up to 32
 *   records within 32 MiB, and up to three decoded pictures of the current
 *   size within 128 MiB together (three 12 MP BGR24 pictures of 36 MB, one
 *   8K, none above 128 MiB). Only blocks that were in use at once are kept,
 *   so the stream's peak does not grow; a new picture size frees the old
 *   spares, and so does an RTSP stream's stop, a new start or destruction.
 *
 * Threads and locks
 *   Every export that takes a handle runs under one library-wide lock, so
 *   exports may be called from any thread. STREAM_InitStreaming and
 *   STREAM_UninitStreaming are not serialised: call the first before any
 *   other export and the second after every other call has returned.
 *   A stop or destroy waits for the stream's threads while it holds the
 *   library lock, so a STREAM_FRAME_CALLBACK must not call any STREAM_ export.
 *
 * Texts are zero-terminated UTF-8. URL, user and password are at most
 * STREAM_MAX_TEXT - 1 bytes each; the create calls refuse longer ones.
 *
 * Diagnostics: oversized or undecodable frames are logged to
 * $XDG_STATE_HOME/VarkelStreamer/<program><pid>_<YYYYmmddHHMMSS>.log
 * (default ~/.local/state), mode 0600, emptied once it passes 100 MiB.
 * Trace lines (each queue drop with the running count of dropped pictures
 * and the stream's handle as "handle : 0x%08x" of its low 32 bits, the
 * pictures skipped to the next key picture, each callback) are written only
 * when the environment variable VARKEL_STREAM_TRACE names a file when the
 * first of them comes; that line opens it, once for the process. They are
 * appended to it (emptied once it passes 100 MiB), created with mode 0600
 * when missing. Both files are written only when they are regular files
 * owned by the user the process runs as (its effective user id) with no
 * other hard link: a symbolic link, FIFO, device, directory, another user's
 * file or a second name of a file gets no line, and no stream ever waits
 * for the file (opening never blocks; trace lines are written outside the
 * stream's queue locks). Name a file in a folder of your own, e.g.
 *   VARKEL_STREAM_TRACE=$HOME/stream-trace.txt ./viewer
 */
#ifndef VARKELSTREAMER_H
#define VARKELSTREAMER_H

#include <stddef.h>
#include <stdint.h>

#include "VarkelPlatform.h"

#if defined(VARKELSTREAMER_BUILD)
#define STREAM_API __attribute__((visibility("default")))
#else
#define STREAM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Codes                                                                      */
/* ------------------------------------------------------------------------ */

/** Result of the exports that report a status. */
typedef int32_t STREAM_RESULT;

#define STREAM_OK              0  /**< success */
#define STREAM_FAIL            1  /**< not initialised, handle NULL or not live, or the operation failed */
#define STREAM_NO_FRAME        3  /**< no delivered frame is waiting */
#define STREAM_BUFFER_TOO_SMALL 5 /**< no buffer, or one too small, for the waiting frame; it stays queued */
#define STREAM_STOP_TIMEOUT    6  /**< a thread of the stream did not end within the wait */

/** Streaming methods (fixed at creation). */
#define STREAM_METHOD_RTSP_UDP 0  /**< RTSP, RTP over UDP */
#define STREAM_METHOD_RTSP_TCP 1  /**< RTSP, RTP interleaved on the RTSP connection */
#define STREAM_METHOD_HTTP     2  /**< HTTP multipart stream */

/** Output modes: 255 raw; 1 BGR24 bottom-up; any other value YUV 4:2:0, in
 *  the source's range (full range for JPEG, as coded for H.264). */
#define STREAM_OUTPUT_RAW    255  /**< video as received, not decoded */
#define STREAM_OUTPUT_BGR24    1  /**< width*height*3 bytes B,G,R; first row is the bottom row */
#define STREAM_OUTPUT_YUV420   0  /**< planar Y, U, V; chroma planes ceil(w/2) x ceil(h/2) */

/** HTTP codec selector of method 2; other values make the reader end at once
 *  without a request (and without an event). */
#define STREAM_HTTP_CODEC_H264  0
#define STREAM_HTTP_CODEC_MJPEG 1
#define STREAM_HTTP_CODEC_MPEG4 2

/** Longest URL, user or password accepted, terminating zero included. */
#define STREAM_MAX_TEXT 1024

/**
 * STREAM_FRAME_TYPE: type of a delivered entry (32-bit).
 * Video 1..7, audio 0 and 100..102, stream events 200..203 (no data).
 * H.264 units are delivered in Annex B form, each behind a 00 00 00 01
 * start code.
 */
#define STREAM_FRAME_AUDIO         0    /**< audio of no particular coding (never produced) */
#define STREAM_FRAME_MJPEG         1    /**< Motion JPEG picture */
#define STREAM_FRAME_H264_SPS      2    /**< H.264 sequence parameter set */
#define STREAM_FRAME_H264_PPS      3    /**< H.264 picture parameter set */
#define STREAM_FRAME_H264_I        4    /**< H.264 I frame (SPS and PPS in front of a picture's first when merging) */
#define STREAM_FRAME_H264_P        5    /**< H.264 other frame */
#define STREAM_FRAME_MPEG4_VOS     6    /**< MPEG-4 Part 2 visual object sequence start */
#define STREAM_FRAME_MPEG4_VOP     7    /**< MPEG-4 Part 2 video object plane */
#define STREAM_FRAME_PCMA        100    /**< G.711 A-law */
#define STREAM_FRAME_PCMU        101    /**< G.711 mu-law */
#define STREAM_FRAME_AUDIO_OTHER 102    /**< audio of a third coding (never produced) */
#define STREAM_EVENT_RESOLUTION  200    /**< picture size changed; see STREAM_GetResolution */
#define STREAM_EVENT_DISCONNECT  201    /**< the source failed, was lost or timed out */
#define STREAM_EVENT_RESERVED    202    /**< defined; never produced */
#define STREAM_EVENT_UNSUPPORTED 203    /**< the RTSP source met a frame type it does not handle; a restart follows */

/* ------------------------------------------------------------------------ */
/* Records                                                                    */
/* ------------------------------------------------------------------------ */

#ifndef ST_VARKEL_FRAME_INFO_DEFINED
#define ST_VARKEL_FRAME_INFO_DEFINED
#pragma pack(push, 1)
/** One frame handed to a frame callback (40 bytes, the 64-bit layout). */
typedef struct ST_VARKEL_FRAME_INFO {
    uint32_t size;          /**< 40 */
    uint32_t type;          /**< STREAM_FRAME_TYPE */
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
 * Frame callback of STREAM_CreateStreamingHandleEx, called on the stream's
 * frame thread once per delivered frame or stream event with the caller's
 * user value. The result is ignored. Must not call any STREAM_ export.
 */
typedef int32_t (*STREAM_FRAME_CALLBACK)(uintptr_t userValue, ST_VARKEL_FRAME_INFO* frame);

/* ------------------------------------------------------------------------ */
/* Library                                                                    */
/* ------------------------------------------------------------------------ */

/** Creates the stream manager; a second call does nothing. */
STREAM_API void STREAM_InitStreaming(void);

/** Destroys every live stream (lowest address first), then the manager. */
STREAM_API void STREAM_UninitStreaming(void);

/* ------------------------------------------------------------------------ */
/* Streams                                                                    */
/* ------------------------------------------------------------------------ */

/**
 * Creates a stream that notifies a window and/or an event (either may be NULL).
 *   url       methods 0, 1: the RTSP URL; method 2: the camera's address (host
 *             name or IPv4 text)
 *   user, password   Basic authorisation (NULL taken as "")
 *   method    STREAM_METHOD_*; output STREAM_OUTPUT_*
 *   channel   method 2: the number in the request path
 *   httpCodec method 2: STREAM_HTTP_CODEC_*
 *   port      method 2: the camera's HTTP port (low 16 bits; 443 is HTTPS)
 * Nothing runs until STREAM_StartStreaming. Returns the handle, or NULL when
 * the library is not initialised, the URL is NULL or empty, a text is too
 * long, the method is not 0, 1 or 2, or (method 2) the address is not a plain
 * host: one holding '/', '?', '#', '@', '\', white space or control
 * characters would make another URL of the request.
 */
STREAM_API void* STREAM_CreateStreamingHandle(VK_HWND window, VK_HANDLE event, const char* url,
                                              const char* user, const char* password,
                                              int32_t method, int32_t output, int32_t channel,
                                              int32_t httpCodec, int32_t port);

/** As STREAM_CreateStreamingHandle, delivering each entry to @p callback. */
STREAM_API void* STREAM_CreateStreamingHandleEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback,
                                                const char* url, const char* user,
                                                const char* password, int32_t method,
                                                int32_t output, int32_t channel,
                                                int32_t httpCodec, int32_t port);

/** Stops and frees the stream and everything it queued. 0, or 1 when not live. */
STREAM_API STREAM_RESULT STREAM_DestroyStreamingHandle(void* handle);

/**
 * Copies the creation parameters into the outputs that are not NULL. Each
 * text buffer must hold STREAM_MAX_TEXT bytes. 0, or 1 when not live.
 */
STREAM_API STREAM_RESULT STREAM_GetStreamingParameter(void* handle, char* url, char* user,
                                                      char* password, int32_t* method,
                                                      int32_t* channel, int32_t* httpCodec,
                                                      int32_t* port);

/** Replaces the window and event a stream notifies (used only without a callback). */
STREAM_API STREAM_RESULT STREAM_SetStreamingMethod(void* handle, VK_HWND window, VK_HANDLE event);

/** Reads the window and event a stream notifies. 0, or 1 when not live. */
STREAM_API STREAM_RESULT STREAM_GetStreamingMethod(void* handle, VK_HWND* window, VK_HANDLE* event);

/**
 * Starts (or restarts) the stream: its frame thread, then its source. 0, or 1
 * when not live or the frame thread could not be made. Failures of the source
 * arrive later as STREAM_EVENT_DISCONNECT.
 */
STREAM_API STREAM_RESULT STREAM_StartStreaming(void* handle);

/** Stops the source, waiting without limit until its thread has ended: 0,
 *  or 1 when not live. Never 6: only STREAM_StopStreamingEx, whose wait is
 *  bounded, reports a stop not finished. */
STREAM_API STREAM_RESULT STREAM_StopStreaming(void* handle);

/**
 * Stops the source, waiting at most @p waitMs for its thread (0xFFFFFFFF: no
 * limit). On 6 the stop stays requested and the thread ends by itself; a later
 * start, stop or destroy collects it. An HTTP stream's in-flight transfer is
 * aborted, so its reader normally ends within about a second; with
 * @p waitMs 0 an HTTP stream whose reader was running answers 6. Frames already
 * queued are still delivered after a stop.
 */
STREAM_API STREAM_RESULT STREAM_StopStreamingEx(void* handle, uint32_t waitMs);

/**
 * Takes the next delivered entry.
 *   type     out: STREAM_FRAME_TYPE (optional)
 *   size     in: capacity of @p buffer; out: the entry's size (optional)
 *   buffer   receives the data
 *   isAudio  out: 1 for audio types, else 0 (optional)
 * 0 when taken (entries without data are taken whatever the buffer); 3 when
 * nothing waits (nothing written); 5 when the entry has data and the buffer is
 * NULL or its capacity (0 included) is smaller than the entry: the entry stays
 * queued and type and size tell what is needed; 1 when not live.
 */
STREAM_API STREAM_RESULT STREAM_GetFrameData(void* handle, uint32_t* type, uint32_t* size,
                                             uint8_t* buffer, uint8_t* isAudio);

/** As STREAM_GetFrameData, also giving the RTP clock rate and timestamp (0 for HTTP). */
STREAM_API STREAM_RESULT STREAM_GetFrameDataEx(void* handle, uint32_t* type, uint32_t* size,
                                               uint8_t* buffer, uint8_t* isAudio,
                                               uint32_t* rtpClockRate, uint32_t* rtpTimestamp);

/** Type and size of the next delivered entry, which stays queued. 0, 1 or 3. */
STREAM_API STREAM_RESULT STREAM_GetFrameSize(void* handle, uint32_t* type, uint32_t* size);

/** The stream's current picture size (0 x 0 until known). 0, or 1 when not live. */
STREAM_API STREAM_RESULT STREAM_GetResolution(void* handle, uint32_t* width, uint32_t* height);

/**
 * Entries waiting in both queues. 0; for a handle that is not live a count of
 * 0 and result 0; 1 when the library is not initialised or the handle is NULL.
 */
STREAM_API STREAM_RESULT STREAM_GetQueuedFrameCount(void* handle, uint32_t* count);

/** Frees every waiting entry of both queues. 0, or 1 when not live. */
STREAM_API STREAM_RESULT STREAM_FlushQueuedFrames(void* handle);

/**
 * Requests an AVI recording into @p fileName (NULL taken as ""); a recording
 * under way is closed first. The file is made at the next video frame and
 * written from the first key frame (JPEG, H.264 IDR picture or I picture
 * with its SPS, MPEG-4 picture with its VOS). An H.264 recording that
 * begins at an IDR picture sent without parameter sets gets the stream's
 * latest ones (in band, else the SDP's) in front of it in its first chunk.
 * Each video chunk is one picture: H.264 parameter sets, SEI and delimiters
 * travel with the picture they precede, and all its slices form one chunk.
 * 0 (also for an empty name, which never makes a file), or 1 when not live.
 */
STREAM_API STREAM_RESULT STREAM_StartAVIWrite(void* handle, const char* fileName);

/** Completes and closes the recording. 0, or 1 when not live. */
STREAM_API STREAM_RESULT STREAM_StopAVIWrite(void* handle);

/** 1 while the stream's recorder holds an AVI file; 0 otherwise or when not live. */
STREAM_API uint8_t STREAM_IsAVIWriting(void* handle);

/**
 * Merges the last SPS and PPS (which are then not delivered on their own)
 * into each H.264 picture's first frame of type STREAM_FRAME_H264_I (its SEI,
 * or its first I or IDR slice), once a picture and never in front of a
 * later slice, so a picture of several slices stays one picture for a
 * decoder; from the next frame the source hands over.
 */
STREAM_API STREAM_RESULT STREAM_SetH264SPIFrameMerge(void* handle, uint8_t on);

/**
 * Sets the stream's time-out in seconds, applied at the next start. HTTP: the
 * receive inactivity limit (default 30; 0 means none); its expiry ends the
 * stream with STREAM_EVENT_DISCONNECT.
 */
STREAM_API STREAM_RESULT STREAM_SetTimeout(void* handle, uint32_t seconds);

#ifdef __cplusplus
}
#endif

#endif /* VARKELSTREAMER_H */
