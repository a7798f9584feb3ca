#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "RecordedRequest.h"

namespace varkel::test {

// HTTP/1.x request heads in, reply heads out. Everything a client sends is
// checked against fixed limits before it is used.
class HttpWire {
 public:
  static constexpr size_t kMaxHead = 64 * 1024;
  static constexpr size_t kMaxHeaders = 100;
  static constexpr size_t kMaxBody = 64 * 1024 * 1024;

  enum class Parse {
    kIncomplete,   // no blank line yet
    kComplete,     // head parsed; the body follows
    kBad,          // malformed: answer 400
    kTooLarge,     // head or announced body over the limits: 431 / 413
    kUnsupported,  // Transfer-Encoding on a request: answer 501
  };

  struct Head {
    size_t headLength = 0;     // bytes up to and including the blank line
    size_t contentLength = 0;  // announced body length (0 when none)
    bool bodyTooLarge = false;
  };

  // Parses the request head at the start of `bytes`. Fills method, target,
  // version and headers of `out` on kComplete.
  static Parse ParseHead(std::string_view bytes, RecordedRequest& out, Head& head);

  // "HTTP/1.1 200 OK\r\n" + "Name: value\r\n"... + "\r\n".
  static std::string FormatHead(std::string_view version, int status, std::string_view reason,
                                const HeaderList& headers);
  static std::string_view ReasonPhrase(int status);
  static bool EqualsNoCase(std::string_view a, std::string_view b);
  // A path segment with its %XX escapes resolved; a '%' not followed by two
  // hex digits stays as it is.
  static std::string PercentDecode(std::string_view text);
};

}  // namespace varkel::test
