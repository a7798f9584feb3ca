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

#include "PsiaDocuments.h"
#include "SimCamera.h"

namespace {

constexpr std::uintmax_t kMaxServedFile = 64u << 20;

int Usage() {
  std::cerr << "usage: varkel-simcam [--port N] [--user U --password P] [--serve-dir DIR]\n";
  return 2;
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
    const std::string rel = fs::relative(it->path(), dir, ec).generic_string();
    if (ec || rel.empty()) continue;
    camera.Store("/" + rel, body.str(), ContentTypeFor(it->path()));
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
