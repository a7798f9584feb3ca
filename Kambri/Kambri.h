/*
 * Kambri.h - RTSP player library.
 *
 * A session plays one RTSP URL: it sends OPTIONS when it is connected, and
 * once started runs DESCRIBE, SETUP for each received stream and PLAY on a
 * thread of its own (the event-loop thread), receives RTP over UDP or
 * interleaved on the RTSP connection, assembles frames (H.264 NAL units,
 * JPEG images, MPEG-4 Part 2 frames, G.711 and L16 audio) and hands each to
 * the caller's frame callback on a second thread (the delivery thread), with
 * a KAMBRI_FRAME_HEADER in front.
 *
 * Reporting
 *   What goes wrong after the connect call is reported only by setting the
 *   caller's event (a VarkelPlatform event handle; the library sets it, never
 *   resets or closes it): a failed OPTIONS, DESCRIBE, SETUP (once per failed
 *   stream) or PLAY, whether refused, unanswered for 30 s, answered too
 *   large to read (a header block over 16 KiB, a body over 256 KiB) or cut
 *   off with the connection; no video frame for the data time-out after the
 *   first one; the RTSP connection lost while playing over TCP; each video
 *   frame of a codec the library cannot type. A lost connection is reported
 *   once, and the exchange goes no further. A time-out or a connection lost
 *   while playing over TCP also ends the session's event loop: no frames
 *   follow until the caller stops or disconnects it. Over UDP the media
 *   outlive the RTSP connection (a server may close it after PLAY): its loss
 *   is no failure, and the data time-out decides.
 *
 * Connection
 *   A session opens one RTSP connection, at the connect call, and never
 *   another: once it is gone, requests fail at once and the stop sends no
 *   TEARDOWN. While frames arrive, GET_PARAMETER keeps the session alive
 *   every 50 s, or every half of the Session time-out the server announced
 *   when that is shorter (never more often than every 5 s).
 *
 * Limits
 *   An SDP description is read up to its first KAMBRI_SDP_MAX_LINES lines
 *   and its first KAMBRI_SDP_MAX_MEDIA media sections; further media are not
 *   played.
 *   Frames wait for the delivery thread in a queue of at most 1,000 frames
 *   and 64 MiB: a callback that falls behind loses the oldest frames, so a
 *   stalled caller cannot make the session's memory grow without end.
 *   H.264 goes a whole picture at a time (all its NAL units, the parameter
 *   sets and SEI in front of it), never a part of one, and a picture the
 *   callback has begun to receive is finished first. After a drop, the
 *   pictures that may refer to the dropped one go too, up to the next place
 *   a decoder can resume: an IDR, an I picture with its SPS, or a picture
 *   with a recovery point SEI (intra refresh); a camera that sends none is
 *   resumed after 3 s of RTP time, or 90 pictures while its RTP time stands
 *   still, at the next picture. RTP time passes only with a picture later
 *   than every one before it: B pictures, stamped in presentation order,
 *   step back and pass no time. A picture begins at a new RTP time, an
 *   access unit delimiter, or a slice with first_mb_in_slice 0.
 *   A frame larger than the receive buffer is dropped whole, never handed
 *   over cut (a cut picture would decode as garbage); the buffer then grows
 *   (up to 32 MiB) so the next frame of that size fits.
 *
 * Threads
 *   Make the calls for one session from one thread at a time, and do not
 *   query a session while stopping or disconnecting it. The frame callback
 *   may call KAMBRI_GetStreamInfo, KAMBRI_GetSprop and
 *   KAMBRI_GetReceivedFrameCount for its own session, but never
 *   KAMBRI_StopStream or KAMBRI_Disconnect (they wait for the callback).
 *
 * Exports
 *   The fourteen exports have C++ linkage (their exported names encode their
 *   argument types), so this header is for C++ callers only. Text arguments
 *   are UTF-8; a null text counts as empty.
 */
#ifndef KAMBRI_H
#define KAMBRI_H

#ifndef __cplusplus
#error "Kambri.h declares C++-linkage exports; include it from C++."
#endif

#include <cstddef>
#include <cstdint>

#include "VarkelPlatform.h"

#if defined(KAMBRI_BUILD)
#define KAMBRI_API __attribute__((visibility("default")))
#else
#define KAMBRI_API
#endif

/* ------------------------------------------------------------------------ */
/* Frame header and frame types                                               */
/* ------------------------------------------------------------------------ */

#pragma pack(push, 1)
/**
 * Header in front of every frame handed to the frame callback: eight
 * unsigned 32-bit fields in host byte order, followed directly by the frame.
 */
typedef struct KAMBRI_FRAME_HEADER {
    uint32_t headerLength; /**< always 32 (sizeof(KAMBRI_FRAME_HEADER)) */
    uint32_t frameType;    /**< a KAMBRI_FRAME_* value */
    uint32_t rtpTimestamp; /**< RTP timestamp of the packet that completed the frame */
    uint32_t clockRate;    /**< RTP clock rate of the stream (90000 video, 8000 G.711) */
    uint32_t width;        /**< picture width in pixels; 0 until known, and for audio */
    uint32_t height;       /**< picture height in pixels; 0 until known, and for audio */
    uint32_t frameRate;    /**< whole frames per second from the SDP; 0 when it gives none */
    uint32_t flags;        /**< KAMBRI_FRAME_FLAG_* bits; 0 for audio */
} KAMBRI_FRAME_HEADER;
#pragma pack(pop)

static_assert(sizeof(KAMBRI_FRAME_HEADER) == 32, "KAMBRI_FRAME_HEADER is 32 bytes");
static_assert(offsetof(KAMBRI_FRAME_HEADER, frameType) == 4, "KAMBRI_FRAME_HEADER.frameType");
static_assert(offsetof(KAMBRI_FRAME_HEADER, rtpTimestamp) == 8, "KAMBRI_FRAME_HEADER.rtpTimestamp");
static_assert(offsetof(KAMBRI_FRAME_HEADER, clockRate) == 12, "KAMBRI_FRAME_HEADER.clockRate");
static_assert(offsetof(KAMBRI_FRAME_HEADER, width) == 16, "KAMBRI_FRAME_HEADER.width");
static_assert(offsetof(KAMBRI_FRAME_HEADER, height) == 20, "KAMBRI_FRAME_HEADER.height");
static_assert(offsetof(KAMBRI_FRAME_HEADER, frameRate) == 24, "KAMBRI_FRAME_HEADER.frameRate");
static_assert(offsetof(KAMBRI_FRAME_HEADER, flags) == 28, "KAMBRI_FRAME_HEADER.flags");

/*
 * KAMBRI_FRAME_FLAG_*: the flags of a KAMBRI_FRAME_HEADER.
 * KAMBRI_FRAME_FLAG_MARKER: a video frame that ends an RTP packet whose
 * marker bit is set: the last packet of a picture (RFC 6184 for H.264; a
 * JPEG image or an MPEG-4 frame always ends at one). Of the NAL units of one
 * aggregation packet only the last has it. A sender may set the bit on
 * other packets too (parameter sets, every slice): it is reported as sent.
 */
#define KAMBRI_FRAME_FLAG_MARKER 1u

/*
 * KAMBRI_FRAME_TYPE: the frameType of a KAMBRI_FRAME_HEADER.
 * H.264 frames are one NAL unit each, after the start code 00 00 00 01.
 */
#define KAMBRI_FRAME_H264_SPS 0u          /**< sequence parameter set (NAL type 7) */
#define KAMBRI_FRAME_H264_PPS 1u          /**< picture parameter set (NAL type 8) */
#define KAMBRI_FRAME_H264_I 2u            /**< IDR slice (5), SEI (6), or I slice (type 1, slice_type 2 or 7) */
#define KAMBRI_FRAME_H264_P 3u            /**< any other NAL unit */
#define KAMBRI_FRAME_JPEG 10u             /**< a complete baseline JPEG image */
/*
 * MPEG-4 frames are typed by the first configuration or VOP start code they
 * carry, whatever video object, group-of-VOP or user-data headers lead.
 * A configuration given only in the SDP (fmtp config=) is delivered as a
 * KAMBRI_FRAME_MPEG4_VOS frame just before the first I-VOP, unless one came
 * in band first.
 */
#define KAMBRI_FRAME_MPEG4_VOS 20u        /**< configuration first: visual object sequence (00 00 01 B0) or VOL */
#define KAMBRI_FRAME_MPEG4_VOP 21u        /**< VOP (00 00 01 B6) first; or only other MPEG-4 headers; or 00 00 00 */
#define KAMBRI_FRAME_MPEG4_OTHER 0xFFF0u  /**< no MPEG-4 start code leads the frame */
#define KAMBRI_FRAME_PCMA 100u            /**< G.711 A-law audio */
#define KAMBRI_FRAME_PCMU 101u            /**< G.711 mu-law audio */
#define KAMBRI_FRAME_L16 102u             /**< 16-bit linear PCM (big-endian, as sent) */
#define KAMBRI_FRAME_L16_PT10 103u        /**< L16 of RTP payload type 10 (44.1 kHz stereo) */
#define KAMBRI_FRAME_AUDIO_OTHER 0xFFF1u  /**< audio of any other codec */
/*
 * No frame: a video stream ended, so the frame before it on that stream is
 * its last (a picture that had no marker is complete now). Sent once per
 * video stream, the header alone (size 32; flags 0, the other fields as in
 * the stream's last frame, if any), when its RTCP BYE or the server's
 * TEARDOWN arrives, its source closes, the connection is lost while playing
 * over TCP or the data time-out ends the session's loop. It is not counted
 * by KAMBRI_GetReceivedFrameCount, and a callback that falls behind may lose
 * it as it loses frames.
 */
#define KAMBRI_FRAME_END 0xFFF2u

/** Nonzero for the frame types that carry audio. */
#define KAMBRI_FRAME_IS_AUDIO(t) \
    (((t) >= KAMBRI_FRAME_PCMA && (t) <= KAMBRI_FRAME_L16_PT10) || (t) == KAMBRI_FRAME_AUDIO_OTHER)

/** Lines of an SDP description read; the rest is ignored. */
#define KAMBRI_SDP_MAX_LINES 4096u
/** Media sections ("m=" lines) of an SDP description played; the rest are not. */
#define KAMBRI_SDP_MAX_MEDIA 16u

/** Longest text KAMBRI_GetMediaInfo writes, its terminating NUL included. */
#define KAMBRI_MEDIA_INFO_MAX 4096u

/* ------------------------------------------------------------------------ */
/* Types                                                                      */
/* ------------------------------------------------------------------------ */

/** A session handle (the address of the session); null is never valid. */
typedef void* KAMBRI_SESSION;

/**
 * Frame callback, called on the session's delivery thread once per frame, in
 * the order the frames were assembled, and once with a KAMBRI_FRAME_END
 * header when a video stream ends.
 *   session  the session
 *   user     the value given to KAMBRI_StartStream
 *   size     bytes at buffer: header, start code (H.264) and frame
 *   buffer   the header and the frame; the library's, valid only during the
 *            call. Null when the library could not allocate the frame's
 *            buffer: size is then what it would have needed (a lost frame).
 * The result is not used.
 */
typedef bool (*KAMBRI_FRAME_CALLBACK)(KAMBRI_SESSION session, uintptr_t user, uint32_t size,
                                      unsigned char* buffer);

/* ------------------------------------------------------------------------ */
/* Exports                                                                    */
/* ------------------------------------------------------------------------ */

/** As KAMBRI_ConnectEx(event, useTcp, url, user, password, reserved, 0). */
KAMBRI_API KAMBRI_SESSION KAMBRI_Connect(VK_HANDLE event, bool useTcp, const char* url, const char* user,
                                         const char* password, bool reserved);

/**
 * Creates a session for an "rtsp://host[:port]/path" URL and sends OPTIONS
 * (the answer is handled once the session is started).
 *   event        set on every later failure (see Reporting); may be null
 *   useTcp       true: RTP interleaved on the RTSP connection; false: UDP
 *   user, password  credentials, used only when both are non-empty and only
 *                after the server asks (401): Basic or Digest. Credentials in
 *                the URL are never sent in a request line; they are used
 *                when the arguments give none.
 *   reserved     stored, no effect
 *   backChannel  ignored: the audio back channel is on exactly when the URL
 *                contains "/audioTalk"
 * Returns the session, or null when it cannot be made or OPTIONS cannot be
 * sent (the event has then been set as well).
 */
KAMBRI_API KAMBRI_SESSION KAMBRI_ConnectEx(VK_HANDLE event, bool useTcp, const char* url, const char* user,
                                           const char* password, int32_t reserved, int32_t backChannel);

/**
 * Stops the session (as KAMBRI_StopStream) and frees it; the handle is
 * invalid afterwards. Returns true when a session was freed, false for null.
 */
KAMBRI_API bool KAMBRI_Disconnect(KAMBRI_SESSION session);

/**
 * Starts the session's two threads; the RTSP exchange goes on from the
 * OPTIONS answer. A second call on a playing session restarts the threads
 * (queued frames are dropped) without repeating the exchange.
 * Returns true when both threads run; false for null, for a session already
 * stopped (connect anew instead) or when a thread cannot be made.
 */
KAMBRI_API bool KAMBRI_StartStream(KAMBRI_SESSION session, KAMBRI_FRAME_CALLBACK callback, uintptr_t user);

/**
 * Stops the event loop, sends TEARDOWN, closes the RTSP connection, stops the
 * delivery thread (waiting for a running callback) and frees queued frames
 * undelivered. No callback and no event follow. Returns true (false for null).
 */
KAMBRI_API bool KAMBRI_StopStream(KAMBRI_SESSION session);

/**
 * Sets the data time-out in seconds (default 10; 0 turns it off): after the
 * first video frame, this long without one sets the event and ends the loop.
 * Returns true (false for null).
 */
KAMBRI_API bool KAMBRI_SetTimeout(KAMBRI_SESSION session, uint32_t seconds);

/**
 * Writes 30.0 to *frameRate, and the picture size of the first video stream
 * (H.264, JPEG or MPEG-4; SDP order) to *width and *height, each when its
 * pointer is not null. The size is left untouched before the DESCRIBE
 * answer, after stop, and when there is no such stream; it is 0 while the
 * stream does not know it. Returns true (false for null).
 */
KAMBRI_API bool KAMBRI_GetStreamInfo(KAMBRI_SESSION session, float* frameRate, uint32_t* width, uint32_t* height);

/**
 * Writes the frames queued and their payload bytes (without header and
 * start code) since the last call, each when its pointer is not null, and
 * sets both counts to 0. Returns true (false for null).
 */
KAMBRI_API bool KAMBRI_GetReceivedFrameCount(KAMBRI_SESSION session, int32_t* frames, int32_t* bytes);

/**
 * Copies the media description, one line per received stream joined by
 * CR LF ("[index]medium(codec)status"), with its terminating NUL. The
 * buffer must hold KAMBRI_MEDIA_INFO_MAX bytes; the text never exceeds it.
 * Returns false for a null session or buffer.
 */
KAMBRI_API bool KAMBRI_GetMediaInfo(KAMBRI_SESSION session, char* text);

/** Writes nothing (the library keeps no error text); true (false for null). */
KAMBRI_API bool KAMBRI_GetLastError(KAMBRI_SESSION session, char* text);

/**
 * Points sps and pps at the H.264 parameter sets of the first video stream
 * that has both (as received, NAL header included, no start code; from the
 * SDP's sprop-parameter-sets until others arrive in band) and sets their
 * lengths. What they point at is a copy that never changes, also when new
 * parameter sets arrive (a later call reports those), and stays valid until
 * the session is stopped or disconnected. Both pointers are set to null and
 * both lengths to 0 first. Returns true when both were found.
 */
KAMBRI_API bool KAMBRI_GetSprop(KAMBRI_SESSION session, unsigned char*& sps, uint32_t& spsLength,
                                unsigned char*& pps, uint32_t& ppsLength);

/**
 * Audio back channel of a session whose URL contains "/audioTalk" and whose
 * server offers a stream with the control "audiobackchannel" in PCMA or PCMU:
 * 16-bit PCM becomes G.711 (A-law for PCMA, mu-law for PCMU), one RTP packet
 * per 20 ms, sent interleaved on the RTSP connection (TCP sessions) or over
 * UDP to port 8888 of the server. Each returns false for a null session and
 * for a session without such a stream (yet).
 *
 * KAMBRI_AudioTalkOnvifOn: (re)opens the default ALSA capture device at the
 * stream's rate and channels and starts sending it; true when it runs.
 * KAMBRI_AudioTalkOnvifOff: stops the capture; true when the session has a
 * back channel, also when nothing was captured.
 * KAMBRI_AudioTalkOnvifFile: queues a file of raw 16-bit little-endian PCM
 * (8,000 Hz mono: 320 bytes per packet, the last padded with zeros), the
 * first packet due 20 ms after the call, or after the files queued before it,
 * and one every 20 ms after that; the microphone's audio is dropped until the
 * queued files have gone out. The file is only read, and read as it plays,
 * so it must stay in place until then. At most 8 files wait, the playing one
 * included: past that the call returns false and queues nothing. True when a
 * back channel queued it; false for a null path, a file that cannot be read
 * or a full queue.
 *
 * Packets carry RTP timestamps that advance by the samples sent (160 per
 * packet at 8,000 Hz) and leave at the audio's own pace, however fast the
 * capture device delivers; the stream's RTCP are sender reports.
 */
KAMBRI_API bool KAMBRI_AudioTalkOnvifOn(KAMBRI_SESSION session);
KAMBRI_API bool KAMBRI_AudioTalkOnvifOff(KAMBRI_SESSION session);
KAMBRI_API bool KAMBRI_AudioTalkOnvifFile(KAMBRI_SESSION session, char* path);

#endif /* KAMBRI_H */
