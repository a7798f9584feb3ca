#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varkel::test {

// A raw HTTP reply split into its parts, for tests that read bytes off a socket.
struct ParsedReply {
  bool ok = false;  // a status line and a blank line were found
  std::string statusLine;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // First header of that name, compared without case; empty when none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  static ParsedReply From(std::string_view raw);
};

// "METHOD target HTTP/1.0\r\n" + headers + Content-Length when there is a body.
std::string MakeRequest(std::string_view method, std::string_view target, std::string_view extraHeaders = {},
                        std::string_view body = {}, std::string_view version = "HTTP/1.0");

}  // namespace varkel::test
