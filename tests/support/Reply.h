#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RecordedRequest.h"

namespace varkel::test {

// What the simulated camera answers to one request; the defaults give a
// plain, well-formed reply with a correct Content-Length.
struct Reply {
  int status = 200;
  std::string reason;  // empty: the usual phrase for `status`
  HeaderList headers;  // extra headers, sent in this order
  std::string body;

  int delayMs = 0;                // wait this long before answering
  bool closeWithoutReply = false;  // read the request, then hang up
  // Announce this Content-Length instead of the body's; when it is longer than
  // the body the connection closes after the body, leaving the reply short.
  std::optional<long> contentLengthOverride;
  bool omitContentLength = false;  // no Content-Length; the close ends the body
  size_t dripBytesPerChunk = 0;    // > 0: send the body in chunks this size...
  int dripIntervalMs = 0;          // ...with this pause between them
  // > 0: once this many body bytes are out, fall silent for stallMs once.
  size_t stallAfterBodyBytes = 0;
  int stallMs = 0;
  // Sent verbatim in place of the whole reply (drip applies to it too).
  std::optional<std::string> rawResponse;
  bool keepAlive = false;  // keep the connection open for another request

  static Reply Xml(std::string body, int status = 200);
  static Reply Text(std::string body, int status = 200);
};

// The camera's CGI answer: "key=value\n" per pair, in the given order.
std::string CgiText(const std::vector<std::pair<std::string, std::string>>& pairs);
Reply CgiReply(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace varkel::test
