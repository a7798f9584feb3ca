// varkel-simcam: runs the simulated camera until SIGINT or SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "PsiaDocuments.h"
#include "ServeDirectory.h"
#include "SimCamera.h"

namespace {

constexpr std::string_view kUsage = "usage: varkel-simcam [--port N] [--user U --password P] [--serve-dir DIR]\n";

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

GET returns a document, PUT stores one and answers a PSIA ResponseStatus,
DELETE removes one; nothing is written back to DIR. A list document (root
element named ...List) follows its items: a PUT of LIST/ID replaces the list
entry whose <id> is ID or adds it at the end, a DELETE removes it.
/PSIA/System/deviceInfo answers a sample device unless DIR provides it.
)";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  varkel::test::SimCamera::Options options;
  std::string user, password, serveDir;
  bool haveUser = false, havePassword = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Help();
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    if (arg == "--port") {
      unsigned port = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (ec != std::errc() || end != value.data() + value.size() || port > 65535) return Usage();
      options.port = static_cast<uint16_t>(port);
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
  if (haveUser != havePassword) return Usage();

  // Block the stop signals before any thread starts, then wait for them here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    varkel::test::SimCamera camera(options);
    if (haveUser) camera.SetCredentials(user, password);
    camera.Store("/PSIA/System/deviceInfo", varkel::test::SampleDeviceInfoXml());
    if (!serveDir.empty() && !varkel::test::ServeDirectory(camera, serveDir, std::cerr)) return 1;

    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(camera.port()));
    std::fflush(stdout);

    int sig = 0;
    while (sigwait(&stopSignals, &sig) != 0) {
    }
    camera.Stop();
  } catch (const std::exception& e) {
    std::cerr << "varkel-simcam: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
