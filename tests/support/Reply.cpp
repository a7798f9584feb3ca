/*
 * Builds ready-made replies that differ from the defaults in status, body and one Content-Type
 * header; CGI answers are plain text with status 200.
 */
#include "Reply.h"

namespace varkel::test {

Reply Reply::Xml(std::string body, int status) {
  Reply r;
  r.status = status;
  r.headers.emplace_back("Content-Type", "application/xml");
  r.body = std::move(body);
  return r;
}

Reply Reply::Text(std::string body, int status) {
  Reply r;
  r.status = status;
  r.headers.emplace_back("Content-Type", "text/plain");
  r.body = std::move(body);
  return r;
}

// {"a","1"}, {"b","2"} gives "a=1\nb=2\n"; nothing is escaped.
std::string CgiText(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) out.append(key).append("=").append(value).append("\n");
  return out;
}

Reply CgiReply(const std::vector<std::pair<std::string, std::string>>& pairs) {
  return Reply::Text(CgiText(pairs));
}

}  // namespace varkel::test
