#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varkel::test {

// Header fields in the order they were sent, names and values as they stood.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the camera received it.
struct RecordedRequest {
  std::string method;   // "GET", "PUT", ...
  std::string target;   // path and query, as sent
  std::string version;  // "HTTP/1.0" or "HTTP/1.1"
  HeaderList headers;
  std::string body;
  std::string raw;  // every byte of the request: line, headers, blank line, body
  std::chrono::steady_clock::time_point receivedAt{};

  std::string Path() const;   // target up to '?'
  std::string Query() const;  // after '?', empty when none
  // Value of the first header with this name, compared without case.
  std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace varkel::test
