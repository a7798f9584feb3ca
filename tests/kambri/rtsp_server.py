#!/usr/bin/python3
"""RTSP test server for Kambri's tests: GStreamer's RTSP server on 127.0.0.1.

  rtsp_server.py [--auth none|basic|digest] [--user U] [--password P]
                 [--protocols udp,tcp] --mount /path=LAUNCH [--mount ...]
  rtsp_server.py --run LAUNCH      (runs a pipeline to its end: fixtures)

Each LAUNCH is a gst-launch description whose payloaders are named pay0,
pay1, ... It prints "READY <port>" once it listens and runs until killed.
"""
import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--auth", default="none", choices=["none", "basic", "digest"])
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--protocols", default="udp,tcp")
    parser.add_argument("--mount", action="append", default=[])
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
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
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
    for spec in args.mount:
        path, launch = spec.split("=", 1)
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch("( " + launch + " )")
        factory.set_shared(False)
        factory.set_protocols(protocols)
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
