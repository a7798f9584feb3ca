// varkel-simcam: runs the simulated camera until SIGINT or SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "PsiaDocuments.h"
#include "SimCamera.h"

namespace {

constexpr std::uintmax_t kMaxServedFile = 64u << 20;
// A folder's own document: DIR/_index.xml is served at /DIR.
constexpr std::string_view kFolderDocument = "_index.xml";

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

GET returns a document, PUT stores one and answers a PSIA ResponseStatus,
DELETE removes one; nothing is written back to DIR. A list document (root
element named ...List) follows its items: a PUT of LIST/ID replaces the list
entry whose <id> is ID or adds it at the end, a DELETE removes it.
/PSIA/System/deviceInfo answers a sample device unless DIR provides it.
)";
  return 0;
}

std::string ContentTypeFor(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".xml") return "application/xml";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".html" || ext == ".htm") return "text/html";
  if (ext == ".txt" || ext == ".cgi" || ext == "") return "text/plain";
  return "application/octet-stream";
}

// Every regular file under `dir` at "/" + its path relative to `dir`.
bool ServeDirectory(varkel::test::SimCamera& camera, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::cerr << "varkel-simcam: not a directory: " << dir << "\n";
    return false;
  }
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->file_size(ec) > kMaxServedFile || ec) {
      std::cerr << "varkel-simcam: skipping " << it->path() << "\n";
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in) {
      std::cerr << "varkel-simcam: cannot read " << it->path() << "\n";
      continue;
    }
    fs::path rel = fs::relative(it->path(), dir, ec);
    if (ec || rel.empty()) continue;
    if (rel.filename() == kFolderDocument) rel = rel.parent_path();
    std::string served = "/";
    served += rel.generic_string();
    camera.Store(std::move(served), body.str(), ContentTypeFor(it->path()));
  }
  if (ec) {
    std::cerr << "varkel-simcam: " << dir << ": " << ec.message() << "\n";
    return false;
  }
  return true;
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
    if (!serveDir.empty() && !ServeDirectory(camera, serveDir)) return 1;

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
