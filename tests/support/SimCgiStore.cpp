/*
 * Keeps simulated camera pages in a map keyed by page and service, and answers parsed HTTP
 * requests from it. A test fills the store through the setters, Answer turns a request into a
 * Reply, and the test then reads back what a write left behind. Writes change the stored lines, so
 * a later read shows the new values. One mutex guards the services and the line ending.
 */
#include "SimCgiStore.h"

#include <algorithm>
#include <string_view>

namespace varkel::test {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The camera's own decoding: "%XX" becomes its byte, nothing else changes.
std::string Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must exist and be hex, otherwise the percent sign is kept as text: "%3D" gives
    // "=", while "%4" and "%zz" stay as they are.
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its key or value. Empty parts
// are skipped and the first "=" divides: "a=1&&b&c=x=y" gives a="1", b="" and c="x=y".
SimCgiStore::Pairs SplitQuery(std::string_view query) {
  SimCgiStore::Pairs out;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    if (!part.empty()) {
      const size_t eq = part.find('=');
      out.emplace_back(Decode(part.substr(0, eq)), eq == std::string_view::npos ? "" : Decode(part.substr(eq + 1)));
    }
    // Without this break, npos + 1 would wrap to 0 and the loop would never advance.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

}  // namespace

// Replaces the lines alone; raw bytes, an override and recorded writes stay.
void SimCgiStore::Set(const std::string& page, const std::string& service, Pairs lines) {
  std::lock_guard<std::mutex> lock(mu_);
  services_[Key(page, service)].lines = std::move(lines);
}

void SimCgiStore::SetRaw(const std::string& page, const std::string& service, std::string bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  services_[Key(page, service)].raw = std::move(bytes);
}

// Creates a service that is new, so an override alone is enough for Answer to reply instead of
// returning nullopt.
void SimCgiStore::SetOverride(const std::string& page, const std::string& service, Override o) {
  std::lock_guard<std::mutex> lock(mu_);
  services_[Key(page, service)].override = std::move(o);
}

void SimCgiStore::ClearOverride(const std::string& page, const std::string& service) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = services_.find(Key(page, service));
  if (it != services_.end()) it->second.override.reset();
}

void SimCgiStore::SetLineEnding(LineEnding ending) {
  std::lock_guard<std::mutex> lock(mu_);
  ending_ = ending;
}

std::optional<std::string> SimCgiStore::Value(const std::string& page, const std::string& service,
                                              const std::string& key) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = services_.find(Key(page, service));
  if (it == services_.end()) return std::nullopt;
  for (const auto& [k, v] : it->second.lines)
    if (k == key) return v;
  return std::nullopt;
}

SimCgiStore::Pairs SimCgiStore::LastParameters(const std::string& page, const std::string& service) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = services_.find(Key(page, service));
  return it == services_.end() ? Pairs{} : it->second.lastParameters;
}

std::vector<std::string> SimCgiStore::PostBodies(const std::string& page, const std::string& service) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = services_.find(Key(page, service));
  return it == services_.end() ? std::vector<std::string>{} : it->second.postBodies;
}

// Takes no lock itself: Answer already holds mu_, which is not recursive.
std::string SimCgiStore::Lines(const ServiceState& state) const {
  const char* end = ending_ == LineEnding::Lf ? "\n" : ending_ == LineEnding::Cr ? "\r" : "\r\n";
  std::string out;
  for (const auto& [key, value] : state.lines) {
    if (state.override && std::count(state.override->dropKeys.begin(), state.override->dropKeys.end(), key)) continue;
    out.append(key).append("=").append(value).append(end);
  }
  return out;
}

std::optional<Reply> SimCgiStore::Answer(const RecordedRequest& request) {
  static constexpr std::string_view kPrefix = "/cgi-bin/httpapi/";
  const std::string path = request.Path();
  // The length check keeps prefix and suffix from overlapping, so the page length computed below
  // cannot wrap.
  if (path.rfind(kPrefix, 0) != 0 || path.size() < kPrefix.size() + 4 ||
      path.compare(path.size() - 4, 4, ".cgi") != 0)
    return std::nullopt;
  const std::string page = path.substr(kPrefix.size(), path.size() - kPrefix.size() - 4);

  Pairs query = SplitQuery(request.Query());
  std::string service;
  std::string action;
  Pairs parameters;
  for (auto& [key, value] : query) {
    // The first non-empty svc and action are taken; later ones become ordinary parameters.
    if (key == "svc" && service.empty()) service = value;
    else if (key == "action" && action.empty()) action = value;
    else parameters.emplace_back(key, value);
  }

  std::lock_guard<std::mutex> lock(mu_);
  auto it = services_.find(Key(page, service));
  if (it == services_.end()) return std::nullopt;
  ServiceState& state = it->second;

  Reply reply = Reply::Text("");
  const bool write = action == "sets" || action == "exec" || action == "import" || request.method == "POST";
  // On a raw service a GET with "exec" or "import" also lands here, so it is neither recorded nor
  // applied.
  if (state.raw && request.method == "GET" && action != "sets") {
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.body = *state.raw;
  } else if (write) {
    state.lastParameters = parameters;
    if (request.method == "POST") state.postBodies.push_back(request.body);
    for (const auto& [key, value] : parameters) {
      // Known keys change in place and new ones go to the end: lines a=1, b=2 with the query
      // a=3&c=4 become a=3, b=2, c=4.
      auto line = std::find_if(state.lines.begin(), state.lines.end(), [&](const auto& p) { return p.first == key; });
      if (line != state.lines.end()) line->second = value;
      else state.lines.emplace_back(key, value);
    }
    reply.body = state.override && state.override->noOk ? "done\r\n" : "OK\r\n";
  } else {
    reply.body = Lines(state);
  }

  // Applied last, so a write has already changed the lines even when the override reports an error
  // status. emptyBody wins over body, and the delay is only passed on in the reply.
  if (state.override) {
    const Override& o = *state.override;
    reply.status = o.status;
    reply.delayMs = o.delayMs;
    if (o.body) reply.body = *o.body;
    if (o.emptyBody) reply.body.clear();
  }
  return reply;
}

}  // namespace varkel::test
