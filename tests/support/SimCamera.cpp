/*
 * Runs an HTTP or HTTPS server inside a test process. The accept thread gives each connection its
 * own worker thread, where Serve reads requests into a buffer, Answer records them and picks a
 * reply, and Send writes it out with whatever delays or faults the reply asks for. Decide tries
 * credentials, scripted routes, CGI pages and the document store in that order, and notes what
 * none of them served. The mutex mu_ guards the script, the store and the records, and is released
 * while bytes move, while pauses run and while the observer runs. Stop triggers stop_, which cuts
 * pauses short, then joins the accept thread before the workers.
 */
#include "SimCamera.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>

#include "TestBase64.h"
#include "HttpWire.h"
#include "PeerConnection.h"
#include "PsiaDocuments.h"

namespace varkel::test {

namespace {

constexpr int kHandshakeTimeoutMs = 10000;

// A write with one of these codes changes the store in FromStore; another code is only reported
// back in the ResponseStatus. The code -1 returns earlier and is not tested here.
bool IsStoringStatus(int code) { return code == 0 || code == 1 || code == 7; }

Reply Plain(int status, std::string body) { return Reply::Text(std::move(body), status); }

}  // namespace

SimCamera::SimCamera() : SimCamera(Options{}) {}

SimCamera::SimCamera(Options options)
    : address_(options.address),
      cert_(options.tls ? std::make_unique<TestCert>() : nullptr),
      tls_(cert_ ? std::make_unique<TlsContext>(*cert_) : nullptr),
      listener_(options.port, options.address) {
  // Started in the body, when every member is built, because AcceptLoop uses members declared
  // after listener_, such as stop_ and workers_.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The threads use this object, so they must be joined before its members go; destroying a
// std::thread that is still joinable would also end the process.
SimCamera::~SimCamera() { Stop(); }

std::string SimCamera::BaseUrl() const {
  return std::string(tls() ? "https" : "http") + "://" + address_ + ":" + std::to_string(port());
}

void SimCamera::Stop() {
  std::lock_guard stopLock(stopMu_);
  // The trigger comes before the joins, or they would wait on threads still blocked in Accept or
  // in a pause. The accept thread is joined first because it adds to workers_; after that the list
  // can be walked without a lock. A second call finds nothing left to join.
  stop_.Trigger();
  if (acceptThread_.joinable()) acceptThread_.join();
  for (auto& w : workers_) {
    if (w.thread.joinable()) w.thread.join();
  }
  workers_.clear();
  listener_.Close();  // later clients are refused instead of left waiting
}

void SimCamera::AcceptLoop() {
  // OpenSSL writes with write(2): a client that hangs up mid-handshake would
  // raise SIGPIPE and kill the test. Blocked here, it is blocked in every
  // connection thread too; a pending one is dropped when the thread ends.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  for (;;) {
    UniqueFd fd = listener_.Accept(stop_);
    if (!fd) return;
    // Reap the connections that have ended so a long run does not pile them up.
    for (auto it = workers_.begin(); it != workers_.end();) {
      // The flag is the last thing a worker sets, so this join does not hold up the accept loop
      // for a connection still being served.
      if (it->done.load()) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    // The thread keeps a reference to its own entry. A std::list leaves that reference valid while
    // other workers are added and erased, which a vector would not.
    Worker& w = workers_.emplace_back();
    w.thread = std::thread([this, &w, conn = std::move(fd)]() mutable {
      {
        // The inner block ends the PeerConnection before done is set, so a worker that looks
        // finished has already let go of its connection.
        PeerConnection peer(std::move(conn), tls_.get(), stop_);
        if (peer.Handshake(kHandshakeTimeoutMs)) Serve(peer);
      }
      w.done.store(true);
    });
  }
}

void SimCamera::Serve(PeerConnection& conn) {
  // Lives across the requests of one connection: bytes read past the end of one request are the
  // start of the next, so pipelined requests are served in order.
  std::string buf;
  char chunk[16384];
  for (;;) {
    RecordedRequest req;
    HttpWire::Head head;
    HttpWire::Parse parsed;
    while ((parsed = HttpWire::ParseHead(buf, req, head)) == HttpWire::Parse::kIncomplete) {
      const long n = conn.Read(chunk, sizeof chunk);
      if (n <= 0) return;  // gone before a whole request
      buf.append(chunk, static_cast<size_t>(n));
    }
    if (parsed != HttpWire::Parse::kComplete) {
      // Recorded as it came, so a test can see what a client got wrong.
      RecordedRequest bad;
      // The kept bytes are capped at kMaxHead, so an endless head does not fill the record. The
      // method stays empty, which is how Decide and the tests tell a malformed request.
      bad.raw = buf.substr(0, std::min(buf.size(), HttpWire::kMaxHead));
      bad.receivedAt = std::chrono::steady_clock::now();
      int status = 400;
      if (parsed == HttpWire::Parse::kUnsupported) status = 501;
      if (parsed == HttpWire::Parse::kTooLarge) status = head.bodyTooLarge ? 413 : 431;
      // Called for its side effects: it records the request, wakes waiters and runs the observer.
      // Its reply is empty for a request without a method, so the refusal is built below.
      Answer(bad);
      Send(conn, bad, Plain(status, std::string(HttpWire::ReasonPhrase(status)) + "\n"));
      conn.Finish();
      return;
    }

    const size_t total = head.headLength + head.contentLength;
    // The interim reply goes out only while part of the body is still missing; a client that sent
    // head and body together is not told to continue.
    if (buf.size() < total && req.version == "HTTP/1.1") {
      const auto expect = req.Header("Expect");
      if (expect && HttpWire::EqualsNoCase(*expect, "100-continue") &&
          !conn.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) {
        return;
      }
    }
    if (!ReadBody(conn, buf, total, head.headLength)) return;
    req.body = buf.substr(head.headLength, head.contentLength);
    req.raw = buf.substr(0, total);
    // Removes exactly this request. With a head of 100 bytes, a body of 20 and 150 bytes buffered,
    // the last 30 stay for the next round.
    buf.erase(0, total);
    req.receivedAt = std::chrono::steady_clock::now();

    const Reply reply = Answer(req);
    if (!Send(conn, req, reply)) {
      conn.Finish();
      return;
    }
  }
}

// Records first, then runs the observer with mu_ released, then locks again to decide. The
// observer may therefore call methods that take mu_, and a route or document it sets already
// applies to this request. WaitForRequests can return before the reply has been chosen.
Reply SimCamera::Answer(const RecordedRequest& request) {
  Observer observer;
  {
    std::lock_guard lock(mu_);
    requests_.push_back(request);
    // Copied under the lock so that OnRequest may replace the observer from another thread while
    // this copy runs.
    observer = observer_;
  }
  requestsChanged_.notify_all();
  if (observer) observer(request);
  std::lock_guard lock(mu_);
  return Decide(request);
}

bool SimCamera::Authorized(const RecordedRequest& request) const {
  if (!credentials_) return true;
  const auto value = request.Header("Authorization");
  if (!value || value->size() < 6 || !HttpWire::EqualsNoCase(std::string_view(*value).substr(0, 6), "Basic ")) {
    return false;
  }
  std::string_view token = std::string_view(*value).substr(6);
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  const auto decoded = Base64Decode(token);
  // The whole "user:password" text is compared rather than split, so a password with colons in it
  // needs no special care.
  return decoded && *decoded == credentials_->first + ":" + credentials_->second;
}

Reply SimCamera::Decide(const RecordedRequest& request) {
  if (request.method.empty()) return Reply{};  // malformed; the caller answers
  if (!Authorized(request)) {
    Reply r = Plain(401, "Unauthorized\n");
    r.headers.emplace_back("WWW-Authenticate", "Basic realm=\"camera\"");
    return r;
  }

  const std::string path = request.Path();
  RouteEntry* best = nullptr;
  int bestRank = -1;
  for (auto& route : routes_) {
    const bool methodExact = route.method == request.method;
    if (!methodExact && route.method != "*") continue;
    const bool withQuery = route.path.find('?') != std::string::npos;
    if (withQuery ? route.path != request.target : route.path != path) continue;
    // Ranks run from 0 for "*" with a bare path to 3 for an exact method with a query; "*" with a
    // query gets 2 and beats an exact method on the path, which gets 1. Two matches cannot tie,
    // since RouteSequence keeps one entry per method and path.
    const int rank = (withQuery ? 2 : 0) + (methodExact ? 1 : 0);
    if (rank > bestRank) {
      best = &route;
      bestRank = rank;
    }
  }
  // A route with an empty reply list is passed over, and the request goes on to the CGI pages and
  // the store.
  if (best != nullptr && !best->replies.empty()) {
    // With three replies, next goes 0, 1, 2, 3 and stays at 3, while the index is held at 2, so
    // the last reply repeats.
    const Reply& r = best->replies[std::min(best->next, best->replies.size() - 1)];
    if (best->next < best->replies.size()) ++best->next;
    return r;
  }

  // Moved, not copied: a raw body may be tens of megabytes, and copies delay
  // the first byte past a client's receive time-out on a loaded machine.
  if (auto cgi = cgi_.Answer(request)) return std::move(*cgi);
  if (auto stored = FromStore(request)) return std::move(*stored);
  unserved_.push_back(request.method + " " + request.target);
  return Plain(404, "Not Found\n");
}

std::optional<Reply> SimCamera::FromStore(const RecordedRequest& request) {
  // The full target is tried first, so a document can be stored for one query. Otherwise the key
  // becomes the bare path, and a PUT with an unknown query stores its body there.
  std::string key = request.target;
  auto it = store_.find(key);
  if (it == store_.end()) {
    key = request.Path();
    it = store_.find(key);
  }
  const bool found = it != store_.end();
  const std::string& method = request.method;

  if (method == "GET" || method == "HEAD") {
    if (!found) return MadeItem(key);
    Reply r;
    r.headers.emplace_back("Content-Type", it->second.contentType);
    // HEAD gets the body as well, so that Send can work out Content-Length from it; Send then
    // leaves the body out.
    r.body = it->second.body;
    return r;
  }
  if (method != "PUT" && method != "POST" && method != "DELETE") {
    if (!found) return std::nullopt;
    return Plain(405, "Method Not Allowed\n");
  }
  // POST gets no list link, so it replaces the document at its own path and leaves a list above it
  // alone.
  auto link = method == "POST" ? std::nullopt : ListOf(key);
  // An item that only its list shows can still be deleted.
  const bool listed = link && method == "DELETE" && link->list.Contains(link->itemId);
  // PUT may create a path; POST and DELETE on an unknown one fall through to the 404 and are
  // listed as unserved.
  if (!found && !listed && method != "PUT") return std::nullopt;

  const auto own = pathPutStatus_.find(key);
  const int code = own != pathPutStatus_.end() ? own->second : putStatus_;
  if (code == -1) {
    return Reply::Xml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Unexpected version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
        "<note>unexpected reply</note>\n"
        "</Unexpected>\n");
  }
  if (IsStoringStatus(code)) {
    // The list follows its items: a written item joins it or replaces its
    // entry there, a deleted one leaves it.
    if (link && (method == "DELETE" ? link->list.Remove(link->itemId) : link->list.Put(link->itemId, request.body))) {
      link->document->body = link->list.Text();
    }
    if (method == "DELETE") {
      store_.erase(key);
    } else {
      StoredDocument& doc = store_[key];
      doc.body = request.body;
      // An existing document keeps the content type it was stored with; one created by this write
      // gets XML.
      if (doc.contentType.empty()) doc.contentType = "application/xml";
    }
  }
  return Reply::Xml(ResponseStatusXml(request.Path(), code));
}

std::optional<Reply> SimCamera::MadeItem(const std::string& itemPath) {
  const size_t slash = itemPath.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto maker = itemMakers_.find(itemPath.substr(0, slash));
  if (maker == itemMakers_.end()) return std::nullopt;
  // The id is decoded after the path is split, so "a%2Fb" is one segment and reaches the maker as
  // "a/b".
  auto body = maker->second(HttpWire::PercentDecode(std::string_view(itemPath).substr(slash + 1)));
  if (!body) return std::nullopt;
  return Reply::Xml(std::move(*body));
}

// Splits at the last slash and looks for a list stored under the part before it. Targets with a
// query, top-level paths and paths ending in a slash are no items. The returned pointer refers
// into store_, so it may be used only while mu_ stays held.
std::optional<SimCamera::ListLink> SimCamera::ListOf(const std::string& itemPath) {
  const size_t slash = itemPath.rfind('/');
  if (itemPath.find('?') != std::string::npos || slash == std::string::npos || slash == 0 ||
      slash + 1 == itemPath.size()) {
    return std::nullopt;
  }
  const auto it = store_.find(itemPath.substr(0, slash));
  if (it == store_.end()) return std::nullopt;
  auto list = PsiaList::Parse(it->second.body);
  if (!list) return std::nullopt;
  return ListLink{&it->second, std::move(*list), HttpWire::PercentDecode(std::string_view(itemPath).substr(slash + 1))};
}

bool SimCamera::ReadBody(PeerConnection& conn, std::string& buf, size_t total, size_t bodyStart) {
  BodyReading pace;
  {
    std::lock_guard lock(mu_);
    // A copy, so the lock is not held while waiting for the client; a change made during a body
    // applies from the next one.
    pace = bodyReading_;
  }
  char chunk[16384];
  bool stalled = false;
  size_t chunkLeft = pace.bytesPerChunk;
  while (buf.size() < total) {
    // The stall happens once per body and is counted from the body's first byte, including those
    // that arrived along with the head.
    if (!stalled && pace.stallMs > 0 && buf.size() >= bodyStart + pace.stallAfterBytes) {
      stalled = true;
      if (!stop_.SleepFor(pace.stallMs)) return false;
    }
    size_t want = std::min(sizeof chunk, total - buf.size());
    if (pace.bytesPerChunk > 0) want = std::min(want, chunkLeft);
    const long n = conn.Read(chunk, want);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<size_t>(n));
    if (pace.bytesPerChunk == 0) continue;
    // A short read uses up only part of the chunk: with 1000 bytes per chunk and 600 read, the
    // next read asks for at most 400 and the pause waits until the chunk is full.
    chunkLeft -= static_cast<size_t>(n);
    if (chunkLeft == 0) {
      chunkLeft = pace.bytesPerChunk;
      if (buf.size() < total && !stop_.SleepFor(pace.intervalMs)) return false;
    }
  }
  return true;
}

void SimCamera::SetBodyReading(BodyReading reading) {
  std::lock_guard lock(mu_);
  bodyReading_ = reading;
}

// Sends the bytes up to the stall point, keeps silent, then sends the rest. A body no longer than
// the stall point goes out without a stall. For a raw response the count starts at its first byte,
// head included.
bool SimCamera::SendBytes(PeerConnection& conn, std::string_view bytes, const Reply& reply) {
  if (reply.stallMs <= 0 || bytes.size() <= reply.stallAfterBodyBytes) return SendPaced(conn, bytes, reply);
  if (!SendPaced(conn, bytes.substr(0, reply.stallAfterBodyBytes), reply)) return false;
  if (!stop_.SleepFor(reply.stallMs)) return false;
  return SendPaced(conn, bytes.substr(reply.stallAfterBodyBytes), reply);
}

bool SimCamera::SendPaced(PeerConnection& conn, std::string_view bytes, const Reply& reply) {
  if (reply.dripBytesPerChunk == 0) return conn.WriteAll(bytes);
  while (!bytes.empty()) {
    const size_t n = std::min(reply.dripBytesPerChunk, bytes.size());
    if (!conn.WriteAll(bytes.substr(0, n))) return false;
    bytes.remove_prefix(n);
    // No pause follows the last piece: ten bytes in twos make five writes and four pauses.
    if (!bytes.empty() && !stop_.SleepFor(reply.dripIntervalMs)) return false;
  }
  return true;
}

bool SimCamera::Send(PeerConnection& conn, const RecordedRequest& request, const Reply& reply) {
  // The delay comes first, so it also holds back a close without reply and a raw response.
  if (reply.delayMs > 0 && !stop_.SleepFor(reply.delayMs)) return false;
  if (reply.closeWithoutReply) return false;
  if (reply.rawResponse) {
    SendBytes(conn, *reply.rawResponse, reply);
    return false;
  }

  // The connection is kept only if the stated length is the true one; otherwise the client could
  // not tell where the next reply begins. The sign is checked before the cast, which would turn -4
  // into a huge size.
  const bool lengthExact = !reply.contentLengthOverride ||
                           (*reply.contentLengthOverride >= 0 &&
                            static_cast<size_t>(*reply.contentLengthOverride) == reply.body.size());
  const bool keep = reply.keepAlive && !reply.omitContentLength && lengthExact;
  HeaderList headers = reply.headers;
  if (!reply.omitContentLength) {
    headers.emplace_back("Content-Length", reply.contentLengthOverride ? std::to_string(*reply.contentLengthOverride)
                                                                       : std::to_string(reply.body.size()));
  }
  headers.emplace_back("Connection", keep ? "keep-alive" : "close");
  const std::string_view version = request.version == "HTTP/1.1" ? "HTTP/1.1" : "HTTP/1.0";
  const std::string head = HttpWire::FormatHead(version, reply.status, reply.reason, headers);
  // The head goes out in one write; drip and stall settings shape only the body.
  if (!conn.WriteAll(head)) return false;
  if (request.method != "HEAD" && !SendBytes(conn, reply.body, reply)) return false;
  return keep;
}

void SimCamera::SetCredentials(std::string user, std::string password) {
  std::lock_guard lock(mu_);
  credentials_.emplace(std::move(user), std::move(password));
}

void SimCamera::ClearCredentials() {
  std::lock_guard lock(mu_);
  credentials_.reset();
}

void SimCamera::Route(std::string method, std::string path, Reply reply) {
  std::vector<Reply> one;
  one.push_back(std::move(reply));
  RouteSequence(std::move(method), std::move(path), std::move(one));
}

void SimCamera::RouteSequence(std::string method, std::string path, std::vector<Reply> replies) {
  std::lock_guard lock(mu_);
  routes_.remove_if([&](const RouteEntry& r) { return r.method == method && r.path == path; });
  // Replacing an entry starts its sequence again at the first reply.
  routes_.push_back(RouteEntry{std::move(method), std::move(path), std::move(replies), 0});
}

void SimCamera::ClearRoutes() {
  std::lock_guard lock(mu_);
  routes_.clear();
}

void SimCamera::Store(std::string path, std::string body, std::string contentType) {
  std::lock_guard lock(mu_);
  store_[std::move(path)] = StoredDocument{std::move(body), std::move(contentType)};
}

void SimCamera::MakeItems(std::string listPath, ItemMaker item) {
  std::lock_guard lock(mu_);
  itemMakers_[std::move(listPath)] = std::move(item);
}

std::optional<std::string> SimCamera::Stored(const std::string& path) const {
  std::lock_guard lock(mu_);
  const auto it = store_.find(path);
  if (it == store_.end()) return std::nullopt;
  return it->second.body;
}

void SimCamera::SetPutStatus(int statusCode) {
  std::lock_guard lock(mu_);
  putStatus_ = statusCode;
}

void SimCamera::SetPutStatus(std::string path, int statusCode) {
  std::lock_guard lock(mu_);
  pathPutStatus_[std::move(path)] = statusCode;
}

std::vector<RecordedRequest> SimCamera::Requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<std::string> SimCamera::Unserved() const {
  std::lock_guard lock(mu_);
  return unserved_;
}

void SimCamera::ClearRequests() {
  std::lock_guard lock(mu_);
  requests_.clear();
  unserved_.clear();
}

bool SimCamera::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  // The predicate is checked even with a zero timeout, and it counts what is held now, so
  // ClearRequests starts the count afresh.
  return requestsChanged_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void SimCamera::OnRequest(Observer observer) {
  std::lock_guard lock(mu_);
  observer_ = std::move(observer);
}

std::string SimCamera::CertificatePem() const { return cert_ ? cert_->CertificatePem() : std::string(); }

bool SimCamera::WriteCertificatePem(const std::string& path) const {
  return cert_ && cert_->WriteCertificatePem(path);
}

}  // namespace varkel::test
