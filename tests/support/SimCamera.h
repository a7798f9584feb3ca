#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PsiaList.h"
#include "RecordedRequest.h"
#include "Reply.h"
#include "SimCgiStore.h"
#include "StopSignal.h"
#include "TcpListener.h"
#include "TestCert.h"
#include "TlsContext.h"

namespace varkel::test {

class PeerConnection;

// An HTTP(S) camera on a loopback address for tests: scripted routes, a document store
// for PSIA resources, optional Basic authentication, and a record of every
// request. It serves from the moment it is constructed, one thread per
// connection, and closes each connection after its reply unless a route asks
// to keep it. All methods are thread-safe.
class SimCamera {
 public:
  struct Options {
    bool tls = false;   // HTTPS with a freshly made self-signed certificate
    uint16_t port = 0;  // 0: an ephemeral port
    std::string address = "127.0.0.1";  // any of 127.0.0.0/8
  };
  using Observer = std::function<void(const RecordedRequest&)>;

  SimCamera();
  explicit SimCamera(Options options);  // throws std::runtime_error when it cannot listen
  ~SimCamera();
  SimCamera(const SimCamera&) = delete;
  SimCamera& operator=(const SimCamera&) = delete;

  uint16_t port() const { return listener_.port(); }
  const std::string& address() const { return address_; }
  bool tls() const { return tls_ != nullptr; }
  std::string BaseUrl() const;  // "http://ADDRESS:PORT" or "https://..."
  // Ends serving: open connections are dropped, pending delays cut short.
  // Idempotent; must not be called from an observer.
  void Stop();

  // With credentials set, a request without the matching Basic header gets
  // 401 and a WWW-Authenticate challenge. Without, everything is accepted.
  void SetCredentials(std::string user, std::string password);
  void ClearCredentials();

  // Scripted answers. `method` is exact or "*"; `path` holding a '?' matches
  // the whole target, otherwise the path alone; the whole-target match wins,
  // then an exact method. Routing the same method and path again replaces it.
  void Route(std::string method, std::string path, Reply reply);
  // The replies are used in order, the last one repeating.
  void RouteSequence(std::string method, std::string path, std::vector<Reply> replies);
  void ClearRoutes();

  // Document store, used when no route matches: GET returns the document;
  // PUT stores the body (when the status code is 0, 1 or 7) and answers a
  // ResponseStatus; POST does the same for a path already stored; DELETE
  // removes a stored path. A status code of -1 answers a document that is not
  // a ResponseStatus and stores nothing.
  // A stored list document (root element "...List") at P follows its items
  // at P/ID, ID matching the item's <id>: a stored PUT of an item replaces
  // its entry in the list or adds it at the end, a DELETE removes it (also
  // when only the list held it). Writes to the list itself leave the items.
  void Store(std::string path, std::string body, std::string contentType = "application/xml");
  // Items made on demand, for lists too long to hold as stored documents: a
  // GET of listPath + "/" + ID that nothing stored answers gets item(ID)
  // (ID decoded) when that gives a document, else 404. item runs with the
  // camera's lock held, so it must not call the camera.
  using ItemMaker = std::function<std::optional<std::string>(const std::string& id)>;
  void MakeItems(std::string listPath, ItemMaker item);
  std::optional<std::string> Stored(const std::string& path) const;
  void SetPutStatus(int statusCode);                    // every path (default 1)
  void SetPutStatus(std::string path, int statusCode);  // this path only

  // How the camera reads request bodies: at once by default; else in chunks
  // of bytesPerChunk with intervalMs between them (a slow camera), falling
  // silent for stallMs once stallAfterBytes of a body have been read. Paced
  // reading also gives each later connection a small receive buffer.
  struct BodyReading {
    size_t bytesPerChunk = 0;
    int intervalMs = 0;
    size_t stallAfterBytes = 0;
    int stallMs = 0;
  };
  void SetBodyReading(BodyReading reading);

  // The key=value CGI pages, answered when no route matches.
  SimCgiStore& Cgi() { return cgi_; }

  std::vector<RecordedRequest> Requests() const;
  // "METHOD TARGET" of each request that nothing served (no route, CGI
  // service or stored document: answered 404), in order.
  std::vector<std::string> Unserved() const;
  // Forgets the requests and the unserved ones.
  void ClearRequests();
  // True once at least `count` requests were recorded within `timeout`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // Called on the connection's thread for each request, before its reply.
  void OnRequest(Observer observer);

  // The TLS certificate as PEM (empty for plain HTTP), for a test to trust.
  std::string CertificatePem() const;
  bool WriteCertificatePem(const std::string& path) const;

 private:
  struct RouteEntry {
    std::string method;
    std::string path;
    std::vector<Reply> replies;
    size_t next = 0;
  };
  struct StoredDocument {
    std::string body;
    std::string contentType;
  };
  struct ListLink {
    StoredDocument* document;
    PsiaList list;
    std::string itemId;  // the item's id, its path segment decoded
  };
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void AcceptLoop();
  void Serve(PeerConnection& conn);
  Reply Answer(const RecordedRequest& request);
  Reply Decide(const RecordedRequest& request);      // with mu_ held
  std::optional<Reply> FromStore(const RecordedRequest& request);  // with mu_ held
  bool Authorized(const RecordedRequest& request) const;            // with mu_ held
  // The stored list document `itemPath` is an item of; nullopt when none.
  std::optional<ListLink> ListOf(const std::string& itemPath);  // with mu_ held
  std::optional<Reply> MadeItem(const std::string& itemPath);    // with mu_ held
  // Sends the reply; true when the connection may carry another request.
  bool Send(PeerConnection& conn, const RecordedRequest& request, const Reply& reply);
  bool SendBytes(PeerConnection& conn, std::string_view bytes, const Reply& reply);
  bool SendPaced(PeerConnection& conn, std::string_view bytes, const Reply& reply);
  // Reads the rest of a request's body into buf, as bodyReading_ says.
  bool ReadBody(PeerConnection& conn, std::string& buf, size_t total, size_t bodyStart);

  std::string address_;
  std::unique_ptr<TestCert> cert_;
  std::unique_ptr<TlsContext> tls_;
  TcpListener listener_;
  StopSignal stop_;

  mutable std::mutex mu_;
  mutable std::condition_variable requestsChanged_;
  std::optional<std::pair<std::string, std::string>> credentials_;
  std::list<RouteEntry> routes_;
  std::map<std::string, StoredDocument> store_;
  std::map<std::string, ItemMaker> itemMakers_;
  int putStatus_ = 1;
  BodyReading bodyReading_;
  std::map<std::string, int> pathPutStatus_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::string> unserved_;
  Observer observer_;
  SimCgiStore cgi_;

  std::mutex stopMu_;
  std::thread acceptThread_;
  std::list<Worker> workers_;  // touched by the accept thread, then by Stop after joining it
};

}  // namespace varkel::test
