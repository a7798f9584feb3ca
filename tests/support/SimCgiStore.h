#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RecordedRequest.h"
#include "Reply.h"

namespace varkel::test {

// The simulated camera's key=value CGI pages ("/cgi-bin/httpapi/<page>.cgi").
// Each declared page and service keeps key=value lines: "gets" answers them,
// "sets" and "exec" percent-decode their query, record its parameters in
// order and update the lines, and answer "OK". A POST keeps its body. Raw
// services answer exact bytes to every GET but a "sets", which they take as
// the others do. Services that were never declared are left to
// the camera's other answers (404). All methods are thread-safe.
class SimCgiStore {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  enum class LineEnding { Lf, CrLf, Cr };

  // What a service does instead of its usual answer.
  struct Override {
    int status = 200;
    int delayMs = 0;
    bool emptyBody = false;          // status with no body at all
    bool noOk = false;               // "sets"/"exec"/POST answer without "OK"
    std::vector<std::string> dropKeys;  // "gets" leaves these keys out
    std::optional<std::string> body;    // this body instead of the lines or "OK"
  };

  // Declares the service with these lines (replacing what it held).
  void Set(const std::string& page, const std::string& service, Pairs lines);
  // The service answers every GET but a "sets" with exactly these bytes.
  void SetRaw(const std::string& page, const std::string& service, std::string bytes);
  void SetOverride(const std::string& page, const std::string& service, Override o);
  void ClearOverride(const std::string& page, const std::string& service);
  void SetLineEnding(LineEnding ending);

  std::optional<std::string> Value(const std::string& page, const std::string& service, const std::string& key) const;
  // The decoded parameters of the last "sets" or "exec" of the service.
  Pairs LastParameters(const std::string& page, const std::string& service) const;
  std::vector<std::string> PostBodies(const std::string& page, const std::string& service) const;

  // The answer to a CGI request of a declared service; nullopt otherwise.
  std::optional<Reply> Answer(const RecordedRequest& request);

 private:
  struct ServiceState {
    Pairs lines;
    std::optional<std::string> raw;
    std::optional<Override> override;
    Pairs lastParameters;
    std::vector<std::string> postBodies;
  };
  static std::string Key(const std::string& page, const std::string& service) { return page + "/" + service; }
  std::string Lines(const ServiceState& state) const;  // with mu_ held

  mutable std::mutex mu_;
  std::map<std::string, ServiceState> services_;
  LineEnding ending_ = LineEnding::CrLf;
};

}  // namespace varkel::test
