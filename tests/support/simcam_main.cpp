// varkel-simcam: runs the simulated camera until SIGINT or SIGTERM, with
// its event port, discovery responder and talk port when asked.
#include <netinet/in.h>
#include <signal.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "DiscoveryResponder.h"
#include "PsiaDocuments.h"
#include "ServeDirectory.h"
#include "SimCamera.h"
#include "SimEventPort.h"
#include "TalkPeer.h"

namespace {

constexpr std::string_view kUsage =
    "usage: varkel-simcam [--port N] [--user U --password P] [--serve-dir DIR]\n"
    "                     [--events SECONDS] [--discovery] [--talk]\n";

// Returns 2 so that main can return the call directly; a bad command line thus differs from a
// failure at run time, which exits with 1.
int Usage() {
  std::cerr << kUsage;
  return 2;
}

int Help() {
  std::cout << kUsage << R"(
Runs a simulated network camera on 127.0.0.1 until SIGINT or SIGTERM, and
prints "listening on 127.0.0.1:PORT" once it serves.

  --port N            port to listen on (0, the default, picks a free one)
  --user U --password P
                      require HTTP Basic authentication with these credentials
  --serve-dir DIR     serve every file under DIR at "/" + its path below DIR,
                      e.g. DIR/PSIA/System/time at /PSIA/System/time

A path that is both a document and a folder of documents, such as a list and
its items, keeps its own document in the folder as _index.xml:
  DIR/PSIA/Security/AAA/users/_index.xml   served at /PSIA/Security/AAA/users
  DIR/PSIA/Security/AAA/users/1            served at /PSIA/Security/AAA/users/1

DIR/_paths.txt serves files at paths of their own choosing, one
"<served path> <file below DIR>" a line ('#' starts a comment); a listed
file is served only at its listed path, and the list itself is not served.

DIR/cgi-bin/httpapi/PAGE.cgi/SERVICE declares the key=value CGI service
/cgi-bin/httpapi/PAGE.cgi?svc=SERVICE: the file holds its "key=value" lines,
which "action=gets" answers and "action=sets" changes. A file SERVICE.EXT
(any extension, e.g. stillImage.jpg) is answered byte for byte instead, and
still takes a "sets".

GET returns a document, PUT stores one and answers a PSIA ResponseStatus,
DELETE removes one; nothing is written back to DIR. A list document (root
element named ...List) follows its items: a PUT of LIST/ID replaces the list
entry whose <id> is ID or adds it at the end, a DELETE removes it.
/PSIA/System/deviceInfo answers a sample device unless DIR provides it.

  --events SECONDS    open the camera's event port on 127.0.0.1 (its CGI page
                      custom.cgi?svc=portChange names it) and, while a client
                      is connected, push an event every SECONDS seconds: a
                      trigger, a motion event with an attachment, an alarm;
                      after 5 s without a message a keep-alive goes out, so
                      that a client ending a silent connection after 10 s
                      stays (its echoes are read and dropped)
  --discovery         answer LAN discovery requests on UDP port 4079 of every
                      local address with this camera (address 127.0.0.1);
                      requests from other machines are ignored. Discovery
                      broadcasts, so try it inside a network namespace of your
                      own (unshare -rn) with an interface that broadcasts
  --talk              take talk audio: the talk mode document
                      (/PSIA/Custom/MiscCommand/audioTalkMode) names a raw TCP
                      port on 127.0.0.1 that reads what the talker sends,
                      counting its bytes, and logs each talk once

Each of the last three prints where it listens ("event port on ...",
"discovery on ...", "talk port on ...") before "listening on".
)";
  return 0;
}

// A client ends a connection after 10 s without a byte: a keep-alive goes
// out after half that, whatever the event interval.
constexpr std::chrono::milliseconds kKeepAliveAfter = std::chrono::seconds(5);

// Pushes events to each client of the event port in turn until stopped, and
// keep-alives between them.
void FeedEvents(std::stop_token stop, varkel::test::SimEventPort& port, std::chrono::seconds interval) {
  using varkel::test::SimEventPort;
  // Passed to both Accept and ClientClosed as their wait, so that the loops around them get back
  // to checking the stop token several times a second.
  constexpr auto kSlice = std::chrono::milliseconds(250);
  // Lives outside the client loop, so the event sequence carries on from one client to the next:
  // if the first client leaves after one trigger, the second client's first event is the motion
  // event.
  uint16_t sent = 0;
  while (!stop.stop_requested()) {
    if (!port.Accept(kSlice)) continue;
    std::fprintf(stderr, "varkel-simcam: event client %d connected\n", port.accepted());
    bool connected = true;
    while (connected && !stop.stop_requested()) {
      using Clock = std::chrono::steady_clock;
      // Each round starts its own clocks, right after the connect or the event just sent. With an
      // interval of 12 s, keep-alives go out at about 5 s and 10 s and the event at 12 s; with 3 s
      // the event is due first and no keep-alive is sent.
      auto lastSent = Clock::now();
      const auto due = lastSent + interval;
      while (connected && Clock::now() < due && !stop.stop_requested()) {
        if (Clock::now() - lastSent >= kKeepAliveAfter) {
          connected = port.Send(SimEventPort::KeepAlive());
          lastSent = Clock::now();
        }
        // The short circuit skips the poll once a keep-alive could not be sent, and the loop then
        // ends.
        connected = connected && !port.ClientClosed(kSlice);  // reads and drops the echoes
      }
      // The wait above ends for three reasons; only the due time may go on to send an event.
      if (!connected || stop.stop_requested()) break;
      SimEventPort::Message message;
      switch (sent++ % 3) {
        case 0:
          message.param = 1;
          break;
        case 1:
          // Replaces the whole message, so the code has to be set after this line, not before.
          message = SimEventPort::WithAttachment("1_motion.txt", "motion seen by varkel-simcam\n");
          message.code = SimEventPort::kMotion;
          break;
        default:
          message.code = SimEventPort::kAlarm;
          message.param = 1;
          break;
      }
      connected = port.Send(SimEventPort::Encode(message));
    }
    std::fprintf(stderr, "varkel-simcam: event client %d left\n", port.accepted());
  }
}

// Accepts plain decimal digits only, and all of the value must be used up: "80x" stops at the x
// and is refused, as are an empty string, a sign, a number too big for unsigned, and one above
// max, such as 70000 for a port.
std::optional<unsigned> Number(std::string_view value, unsigned max) {
  unsigned n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n > max) return std::nullopt;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  varkel::test::SimCamera::Options options;
  std::string user, password, serveDir;
  bool haveUser = false, havePassword = false, discovery = false, talk = false;
  unsigned eventSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Help();
    // Options without a value are handled before the check below, which demands a following
    // argument; otherwise "--talk" in last place would be refused.
    if (arg == "--discovery") {
      discovery = true;
      continue;
    }
    if (arg == "--talk") {
      talk = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    // Takes the next argument whatever it looks like and steps past it: "--user --talk" sets the
    // user to "--talk" and leaves talk off.
    const std::string_view value = argv[++i];
    if (arg == "--port") {
      const auto port = Number(value, 65535);
      if (!port) return Usage();
      options.port = static_cast<uint16_t>(*port);
    } else if (arg == "--events") {
      const auto seconds = Number(value, 3600);
      // Zero is refused because eventSeconds uses 0 to mean that no event port was asked for.
      if (!seconds || *seconds == 0) return Usage();
      eventSeconds = *seconds;
    } else if (arg == "--user") {
      user = value;
      haveUser = true;
    } else if (arg == "--password") {
      password = value;
      havePassword = true;
    } else if (arg == "--serve-dir") {
      serveDir = value;
    } else {
      return Usage();
    }
  }
  // Compares flags rather than the strings, so that an empty user or password given on purpose
  // still counts as given.
  if (haveUser != havePassword) return Usage();

  // Block the stop signals before any thread starts, then wait for them here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask. A thread with the signals unblocked could take one by its
  // default action, which ends the process before the shutdown below runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    // Declared before the helpers below, so it is destroyed after them on every way out of the
    // block.
    varkel::test::SimCamera camera(options);
    if (haveUser) camera.SetCredentials(user, password);
    // Stored before the directory is loaded, so that a deviceInfo document in DIR can take the
    // place of the sample.
    camera.Store("/PSIA/System/deviceInfo", varkel::test::SampleDeviceInfoXml());
    if (!serveDir.empty() && !varkel::test::ServeDirectory(camera, serveDir, std::cerr)) return 1;

    std::unique_ptr<varkel::test::SimEventPort> eventPort;
    // Must stay below eventPort: FeedEvents holds a reference to the port, and when an exception
    // unwinds the block, the jthread destructor requests a stop and joins before the port is
    // freed.
    std::jthread eventFeeder;
    if (eventSeconds != 0) {
      eventPort = std::make_unique<varkel::test::SimEventPort>();
      camera.Cgi().Set("custom", "portChange", {{"eventPortNum", std::to_string(eventPort->port())}});
      // jthread supplies its own stop token as the first argument. It copies the others, hence
      // std::ref for the port.
      eventFeeder = std::jthread(FeedEvents, std::ref(*eventPort), std::chrono::seconds(eventSeconds));
      std::printf("event port on 127.0.0.1:%u\n", static_cast<unsigned>(eventPort->port()));
    }
    std::unique_ptr<varkel::nettest::DiscoveryResponder> responder;
    if (discovery) {
      responder = std::make_unique<varkel::nettest::DiscoveryResponder>(in_addr{htonl(INADDR_ANY)}, 4079);
      // The constructor reports failure through ok(); throwing here sends it through the same
      // handler as other start-up errors, which exits with 1.
      if (!responder->ok()) throw std::runtime_error("cannot listen on UDP port 4079 for discovery");
      responder->AnswerLocalRequestersOnly();
      varkel::nettest::CameraReply reply;
      reply.mac = {0x02, 0x00, 0x5e, 0x00, 0x53, 0x01};  // locally administered
      reply.address1 = "127.0.0.1";
      reply.model = "varkel-simcam";
      reply.name = "simcam";
      responder->Script({{varkel::nettest::MakeReply(reply), false}});
      std::printf("discovery on 0.0.0.0:4079 (udp)\n");
    }
    std::unique_ptr<varkel::test::TalkPeer> talkPeer;
    if (talk) {
      talkPeer = std::make_unique<varkel::test::TalkPeer>();
      talkPeer->KeepAtMost(0);
      // Called with the bytes received, but it looks only at the connection index. The count in
      // seen persists between calls, so connection 0 logs "talk connection 1" on its first bytes
      // (1 > 0) and nothing on later ones (1 > 1 fails).
      talkPeer->OnBytes([seen = size_t{0}](size_t connection, const char*, size_t) mutable {
        if (connection + 1 > seen) {
          seen = connection + 1;
          std::fprintf(stderr, "varkel-simcam: talk connection %zu sends audio\n", seen);
        }
      });
      // Comes after the peer is created, since the document has to name the port the peer listens
      // on.
      camera.Store("/PSIA/Custom/MiscCommand/audioTalkMode", varkel::test::RawTcpTalkModeXml(talkPeer->port()));
      std::printf("talk port on 127.0.0.1:%u\n", static_cast<unsigned>(talkPeer->port()));
    }

    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(camera.port()));
    // Output to a pipe or file is buffered in full; without the flush, a script waiting for the
    // "listening on" line would not see it while the program runs. This also pushes out the port
    // lines printed above.
    std::fflush(stdout);

    int sig = 0;
    // A nonzero result is an error, not a signal, so the wait starts again. Which signal arrived
    // doesn't matter: both lead to the same shutdown.
    while (sigwait(&stopSignals, &sig) != 0) {
    }
    // Joinable only when --events started the thread. The feeder is stopped and joined first, so
    // no event is being sent while the camera shuts down.
    if (eventFeeder.joinable()) {
      eventFeeder.request_stop();
      eventFeeder.join();
    }
    camera.Stop();
  } catch (const std::exception& e) {
    std::cerr << "varkel-simcam: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
