#include "ServeDirectory.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "SimCamera.h"

namespace varkel::test {

namespace {

constexpr std::uintmax_t kMaxServedFile = 64u << 20;
// A folder's own document: DIR/_index.xml is served at /DIR.
constexpr std::string_view kFolderDocument = "_index.xml";

std::string ContentTypeFor(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".xml") return "application/xml";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".html" || ext == ".htm") return "text/html";
  if (ext == ".txt" || ext == ".cgi" || ext == "") return "text/plain";
  return "application/octet-stream";
}

}  // namespace

bool ServeDirectory(SimCamera& camera, const std::filesystem::path& dir, std::ostream& errors) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors << "varkel-simcam: not a directory: " << dir << "\n";
    return false;
  }
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->file_size(ec) > kMaxServedFile || ec) {
      errors << "varkel-simcam: skipping " << it->path() << "\n";
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in) {
      errors << "varkel-simcam: cannot read " << it->path() << "\n";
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
    errors << "varkel-simcam: " << dir << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace varkel::test
