#include "ServeDirectory.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "SimCamera.h"

namespace varkel::test {

namespace {

constexpr std::uintmax_t kMaxServedFile = 64u << 20;
// A folder's own document: DIR/_index.xml is served at /DIR.
constexpr std::string_view kFolderDocument = "_index.xml";
// Files served at paths of their own: "<served path> <file below DIR>".
constexpr std::string_view kPathList = "_paths.txt";
// The key=value CGI pages: DIR/cgi-bin/httpapi/PAGE.cgi/SERVICE.
constexpr std::string_view kCgiFolder = "cgi-bin/httpapi";
constexpr std::string_view kCgiPage = ".cgi";

std::string ContentTypeFor(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".xml") return "application/xml";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".html" || ext == ".htm") return "text/html";
  if (ext == ".txt" || ext == ".cgi" || ext == "") return "text/plain";
  return "application/octet-stream";
}

// The path list's entries, keyed by the file's path below `dir`; bad lines
// are reported and left out.
std::map<std::filesystem::path, std::string> ReadPathList(const std::filesystem::path& dir, std::ostream& errors) {
  std::map<std::filesystem::path, std::string> served;
  std::ifstream in(dir / kPathList);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string path, file, extra;
    if (!(words >> path) || path[0] == '#') continue;
    if (!(words >> file) || (words >> extra) || path[0] != '/') {
      errors << "varkel-simcam: " << kPathList << ":" << number << ": expected \"<served path> <file>\"\n";
      continue;
    }
    served[std::filesystem::path(file).lexically_normal()] = path;
  }
  return served;
}

// The page and service a file below DIR declares, when it lies in a page's
// folder (cgi-bin/httpapi/PAGE.cgi/SERVICE); nullopt for any other file.
std::optional<std::pair<std::string, std::string>> CgiService(const std::filesystem::path& rel) {
  const std::filesystem::path page = rel.parent_path();
  if (page.parent_path().generic_string() != kCgiFolder || page.extension() != kCgiPage) return std::nullopt;
  return std::pair{page.stem().string(), rel.filename().string()};
}

// Declares the service: a file without an extension holds its key=value
// lines (a "gets" answers them, a "sets" changes them); any other file is
// answered as it lies, byte for byte (a picture, a configuration).
void DeclareCgiService(SimCamera& camera, const std::filesystem::path& file, std::string page, std::string service,
                       const std::string& body, std::ostream& errors) {
  if (std::filesystem::path(service).has_extension()) {
    camera.Cgi().SetRaw(page, std::filesystem::path(service).stem().string(), body);
    return;
  }
  SimCgiStore::Pairs lines;
  std::istringstream in(body);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) {
      errors << "varkel-simcam: " << file.generic_string() << ":" << number << ": expected \"key=value\"\n";
      continue;
    }
    lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  camera.Cgi().Set(page, service, std::move(lines));
}

}  // namespace

bool ServeDirectory(SimCamera& camera, const std::filesystem::path& dir, std::ostream& errors) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors << "varkel-simcam: not a directory: " << dir << "\n";
    return false;
  }
  auto listed = ReadPathList(dir, errors);
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->file_size(ec) > kMaxServedFile || ec) {
      errors << "varkel-simcam: skipping " << it->path() << "\n";
      continue;
    }
    fs::path rel = fs::relative(it->path(), dir, ec);
    if (ec || rel.empty() || rel == kPathList) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in) {
      errors << "varkel-simcam: cannot read " << it->path() << "\n";
      continue;
    }
    if (auto cgi = CgiService(rel)) {
      DeclareCgiService(camera, rel, std::move(cgi->first), std::move(cgi->second), body.str(), errors);
      continue;
    }
    std::string served;
    if (auto entry = listed.find(rel); entry != listed.end()) {
      served = std::move(entry->second);
      listed.erase(entry);
    } else {
      if (rel.filename() == kFolderDocument) rel = rel.parent_path();
      served = '/';
      served += rel.generic_string();
    }
    camera.Store(std::move(served), body.str(), ContentTypeFor(it->path()));
  }
  if (ec) {
    errors << "varkel-simcam: " << dir << ": " << ec.message() << "\n";
    return false;
  }
  for (const auto& [file, path] : listed) errors << "varkel-simcam: " << kPathList << ": no file " << file << "\n";
  return true;
}

}  // namespace varkel::test
