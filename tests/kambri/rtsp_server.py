#!/usr/bin/python3
"""RTSP test server for Kambri's tests: GStreamer's RTSP server on 127.0.0.1.

  rtsp_server.py [--address 127.x.y.z] [--auth none|basic|digest] [--user U] [--password P]
                 [--protocols udp,tcp] --mount /path=LAUNCH [--mount ...]
                 [--onvif-mount /path=LAUNCH --backchannel PCMA|PCMU=FILE]
  rtsp_server.py --run LAUNCH      (runs a pipeline to its end: fixtures)

Each LAUNCH is a gst-launch description whose payloaders are named pay0,
pay1, ... It prints "READY <port>" once it listens and runs until killed.

On another loopback address than 127.0.0.1 the media's UDP ports are bound to
that address too, so RTP comes from the address the client asked, as a
camera's does.

An ONVIF mount also offers an audio back channel to clients that require it:
its stream's control is "audiobackchannel", and the G.711 audio that arrives
on it is depayloaded, decoded and written to FILE as 16-bit little-endian PCM.
"""
import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


BACKCHANNEL_CODECS = {
    # codec: payload type, depayloader, decoder
    "PCMU": (0, "rtppcmudepay", "mulawdec"),
    "PCMA": (8, "rtppcmadepay", "alawdec"),
}


def onvif_factory(backchannel):
    codec, out = backchannel.split("=", 1)
    payload, depay, dec = BACKCHANNEL_CODECS[codec]
    factory = GstRtspServer.RTSPOnvifMediaFactory()
    factory.set_media_gtype(GstRtspServer.RTSPOnvifMedia)
    factory.set_backchannel_launch(
        '( capsfilter name=depay_backchannel caps="application/x-rtp, media=audio, payload=%d, '
        'clock-rate=8000, encoding-name=%s" ! %s ! %s ! audio/x-raw,format=S16LE '
        '! filesink location="%s" buffer-mode=unbuffered async=false sync=false )' % (payload, codec, depay, dec, out))

    def configure(_factory, media):
        for i in range(media.n_streams()):
            stream = media.get_stream(i)
            if stream.is_receiver():
                # Cameras name the back channel's control so; clients look for it.
                stream.set_control("audiobackchannel")
            else:
                # A live camera takes PLAY's "Range: npt=0-" as it stands. A live
                # media with a back channel cannot seek, and GStreamer would
                # answer that PLAY with 503; a media whose clock is published
                # does not seek at all.
                stream.set_publish_clock_mode(GstRtspServer.RTSPPublishClockMode.CLOCK_AND_OFFSET)

    factory.connect("media-configure", configure)
    return factory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--auth", default="none", choices=["none", "basic", "digest"])
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--protocols", default="udp,tcp")
    parser.add_argument("--mount", action="append", default=[])
    parser.add_argument("--onvif-mount", action="append", default=[])
    parser.add_argument("--backchannel", default="PCMU=/dev/null")
    parser.add_argument("--run")
    args = parser.parse_args()

    Gst.init(None)
    if args.run:
        pipeline = Gst.parse_launch(args.run)
        pipeline.set_state(Gst.State.PLAYING)
        msg = pipeline.get_bus().timed_pop_filtered(
            60 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
        pipeline.set_state(Gst.State.NULL)
        return 0 if msg is not None and msg.type == Gst.MessageType.EOS else 1
    # Only the ONVIF server's clients accept the back channel's Require.
    server = GstRtspServer.RTSPOnvifServer() if args.onvif_mount else GstRtspServer.RTSPServer()
    server.set_address(args.address)
    server.set_service("0")

    protocols = GstRtsp.RTSPLowerTrans(0)
    for name in args.protocols.split(","):
        if name == "udp":
            protocols |= GstRtsp.RTSPLowerTrans.UDP
        elif name == "tcp":
            protocols |= GstRtsp.RTSPLowerTrans.TCP

    if args.auth != "none":
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string(GstRtspServer.RTSP_TOKEN_MEDIA_FACTORY_ROLE, "user")
        if args.auth == "basic":
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
        else:
            auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
            auth.add_digest(args.user, args.password, token)
        server.set_auth(auth)

    mounts = server.get_mount_points()
    mount_specs = [(spec, False) for spec in args.mount] + [(spec, True) for spec in args.onvif_mount]
    for spec, onvif in mount_specs:
        path, launch = spec.split("=", 1)
        if onvif:
            factory = onvif_factory(args.backchannel)
        else:
            factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch("( " + launch + " )")
        factory.set_shared(False)
        factory.set_protocols(protocols)
        if args.address != "127.0.0.1":
            pool = GstRtspServer.RTSPAddressPool()
            pool.add_range(args.address, args.address, 20000, 60000, 0)
            factory.set_address_pool(pool)
        if args.auth != "none":
            perms = GstRtspServer.RTSPPermissions()
            perms.add_permission_for_role("user", "media.factory.access", True)
            perms.add_permission_for_role("user", "media.factory.construct", True)
            factory.set_permissions(perms)
        mounts.add_factory(path, factory)

    loop = GLib.MainLoop()
    if server.attach(None) == 0:
        print("FAILED attach", flush=True)
        return 1
    signal.signal(signal.SIGTERM, lambda *_: loop.quit())
    print("READY %d" % server.get_bound_port(), flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
