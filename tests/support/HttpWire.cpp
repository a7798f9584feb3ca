/*
 * Parses the head of an HTTP/1.x request from a byte buffer and formats response heads. ParseHead
 * works in two passes: the first looks for the blank line and reports kIncomplete until it has
 * arrived, the second checks the request line and the headers. Parsing keeps no state between
 * calls, so a caller with more bytes passes the buffer again from its start. The body is not read
 * here; its length is reported through Head.
 */
#include "HttpWire.h"

#include <charconv>
#include <optional>

namespace varkel::test {

namespace {

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 maps 'A' (0x41) to 'a' (0x61), so one range test covers both cases.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

// Tab and bytes from 0x80 up pass, other control characters do not, which also rejects a stray CR
// inside a line. An empty value is valid.
bool IsFieldValue(std::string_view s) {
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only plain decimal digits; nullopt for anything else or overflow.
std::optional<unsigned long long> ParseLength(std::string_view s) {
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits. Leading zeros count
  // towards the limit.
  if (s.empty() || s.size() > 19) return std::nullopt;
  unsigned long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Folds only ASCII letters, so the result does not depend on the locale.
bool HttpWire::EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x | 0x20);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y | 0x20);
    if (x != y) return false;
  }
  return true;
}

// Decodes in a single pass and copies malformed escapes unchanged: "%41%zz" becomes "A%zz", and
// "%2541" becomes "%41", not "A". A '+' stays a '+'.
std::string HttpWire::PercentDecode(std::string_view text) {
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

HttpWire::Parse HttpWire::ParseHead(std::string_view bytes, RecordedRequest& out, Head& head) {
  // Find the blank line that ends the head; lines end in CRLF or a bare LF.
  size_t pos = 0;
  size_t end = std::string_view::npos;
  while (pos < bytes.size()) {
    const size_t nl = bytes.find('\n', pos);
    if (nl == std::string_view::npos) break;
    // The limit counts the line's newline too, and applies even when the whole head is already in
    // the buffer.
    if (nl + 1 > kMaxHead) return Parse::kTooLarge;
    std::string_view line = bytes.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      if (pos == 0) return Parse::kBad;  // no request line
      end = nl + 1;
      break;
    }
    pos = nl + 1;
  }
  // Without a blank line, a buffer that has reached kMaxHead can no longer become an acceptable
  // head, so waiting for more bytes is pointless.
  if (end == std::string_view::npos) return bytes.size() >= kMaxHead ? Parse::kTooLarge : Parse::kIncomplete;

  // Results are collected locally, so a malformed or unsupported request leaves out and head
  // untouched.
  RecordedRequest req;
  std::optional<unsigned long long> length;
  bool first = true;
  size_t count = 0;
  pos = 0;
  while (pos < end) {
    const size_t nl = bytes.find('\n', pos);
    // The first pass found a newline for each line before end, so nl is valid here.
    std::string_view line = bytes.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if (first) {
      first = false;
      const size_t s1 = line.find(' ');
      // For "GET / HTTP/1.1", s1 is 3 and s2 is 5, leaving "/" as the target. A surplus space ends
      // up in the version and fails its check for exactly 8 characters.
      const size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
      if (s2 == std::string_view::npos) return Parse::kBad;
      const std::string_view method = line.substr(0, s1);
      const std::string_view target = line.substr(s1 + 1, s2 - s1 - 1);
      const std::string_view version = line.substr(s2 + 1);
      if (!IsToken(method) || target.empty() || !IsFieldValue(target) ||
          target.find_first_of(" \t") != std::string_view::npos) {
        return Parse::kBad;
      }
      if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || version[7] < '0' || version[7] > '9') {
        return Parse::kBad;
      }
      req.method = method;
      req.target = target;
      req.version = version;
      continue;
    }
    if (++count > kMaxHeaders) return Parse::kTooLarge;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Parse::kBad;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    // The name is not trimmed, so "Host : x" is rejected, and so is a continuation line that
    // starts with a space.
    if (!IsToken(name) || !IsFieldValue(value)) return Parse::kBad;
    // Content-Length is the one way of marking the body's end supported here, so any transfer
    // coding is refused.
    if (EqualsNoCase(name, "Transfer-Encoding")) return Parse::kUnsupported;
    if (EqualsNoCase(name, "Content-Length")) {
      const auto v = ParseLength(value);
      if (!v) return Parse::kBad;
      // Repeated equal values are accepted, and each stays in the header list.
      if (length && *length != *v) return Parse::kBad;  // conflicting lengths
      length = v;
    }
    req.headers.emplace_back(name, value);
  }

  // From here on the head itself is valid. An oversized body still fills out and head, and
  // bodyTooLarge tells this kTooLarge from the one for an oversized head, which leaves both
  // unchanged.
  head.headLength = end;
  head.contentLength = 0;
  head.bodyTooLarge = false;
  if (length) {
    if (*length > kMaxBody) {
      head.bodyTooLarge = true;
    } else {
      head.contentLength = static_cast<size_t>(*length);
    }
  }
  out.method = std::move(req.method);
  out.target = std::move(req.target);
  out.version = std::move(req.version);
  out.headers = std::move(req.headers);
  return head.bodyTooLarge ? Parse::kTooLarge : Parse::kComplete;
}

// Writes the headers in the order given and adds none itself, so a Content-Length has to come from
// the caller. With an empty reason, status 404 and version "HTTP/1.1" give "HTTP/1.1 404 Not
// Found".
std::string HttpWire::FormatHead(std::string_view version, int status, std::string_view reason,
                                 const HeaderList& headers) {
  std::string out;
  out.append(version).append(" ").append(std::to_string(status)).append(" ");
  out.append(reason.empty() ? ReasonPhrase(status) : reason).append("\r\n");
  for (const auto& [name, value] : headers) out.append(name).append(": ").append(value).append("\r\n");
  out.append("\r\n");
  return out;
}

std::string_view HttpWire::ReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // An unlisted status still gets a non-empty phrase.
    default: return "Status";
  }
}

}  // namespace varkel::test
