/*
 * Splits a recorded request's target at its first '?' and looks up headers in sent order.
 */
#include "RecordedRequest.h"

#include "HttpWire.h"

namespace varkel::test {

// Without a '?', find gives npos and substr keeps the whole target.
std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

std::string RecordedRequest::Query() const {
  const auto q = target.find('?');
  return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (HttpWire::EqualsNoCase(n, name)) return v;
  }
  return std::nullopt;
}

}  // namespace varkel::test
