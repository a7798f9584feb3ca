/*
 * Splits a raw HTTP reply into status line, headers and body, and builds the raw requests that
 * provoke such replies. Parsing stops at the first thing that does not fit and returns what it has
 * so far, with `ok` still false.
 */
#include "ParsedReply.h"

#include <charconv>

#include "HttpWire.h"

namespace varkel::test {

std::string ParsedReply::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (HttpWire::EqualsNoCase(n, name)) return v;
  }
  return {};
}

bool ParsedReply::HasHeader(std::string_view name) const {
  for (const auto& h : headers) {
    if (HttpWire::EqualsNoCase(h.first, name)) return true;
  }
  return false;
}

ParsedReply ParsedReply::From(std::string_view raw) {
  ParsedReply r;
  const auto end = raw.find("\r\n\r\n");
  if (end == std::string_view::npos) return r;
  // Keeps the line break of the last header, so that each line in the head ends with one and the
  // searches below always find it.
  std::string_view head = raw.substr(0, end + 2);
  r.body = raw.substr(end + 4);
  const auto eol = head.find("\r\n");
  r.statusLine = head.substr(0, eol);
  head.remove_prefix(eol + 2);
  const auto sp = r.statusLine.find(' ');
  // Three characters must follow the space: in "HTTP/1.1 200" it is at index 8, so at least 12 are
  // needed.
  if (sp == std::string::npos || r.statusLine.size() < sp + 4) return r;
  std::from_chars(r.statusLine.data() + sp + 1, r.statusLine.data() + sp + 4, r.status);
  while (!head.empty()) {
    const auto nl = head.find("\r\n");
    const std::string_view line = head.substr(0, nl);
    head.remove_prefix(nl + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return r;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // Repeated headers are all kept in their order; Header returns the first.
    r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  r.ok = true;
  return r;
}

std::string MakeRequest(std::string_view method, std::string_view target, std::string_view extraHeaders,
                        std::string_view body, std::string_view version) {
  std::string out;
  out.append(method).append(" ").append(target).append(" ").append(version).append("\r\n");
  // Goes in unchanged, so the caller must end each extra header with its own line break.
  out.append(extraHeaders);
  if (!body.empty()) out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
  out.append("\r\n").append(body);
  return out;
}

}  // namespace varkel::test
