#pragma once

#include <filesystem>
#include <ostream>

namespace varkel::test {

class SimCamera;

// Stores every regular file under `dir` in the camera at "/" + its path
// below `dir`; a folder's own document DIR/X/_index.xml is served at /X, so
// a list and its items can live in one folder. A file DIR/_paths.txt serves
// files at paths of its own choosing, one "<served path> <file below DIR>"
// a line ('#' starts a comment); a listed file is served only there, and the
// list itself is not served. A file DIR/cgi-bin/httpapi/PAGE.cgi/SERVICE
// declares the key=value CGI service SERVICE of page PAGE with its lines
// ("key=value" each; "gets" answers them, "sets" changes them); with an
// extension (SERVICE.jpg) the service answers the file's bytes as they lie.
// Files over 64 MiB are skipped. Problems are written to `errors`; false
// when `dir` cannot be read.
bool ServeDirectory(SimCamera& camera, const std::filesystem::path& dir, std::ostream& errors);

}  // namespace varkel::test
