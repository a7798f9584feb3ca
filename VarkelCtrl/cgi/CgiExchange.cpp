/*
 * Carries one request to the camera at a time over the caller's client. A path, given ready-made
 * or built from a service and its arguments, becomes a URL in Prepare, is sent, and both strings
 * are wiped whether or not the request worked. Query and Send go through Exchange, and Read goes
 * through Query and hands the reply to Decode.
 */
#include "CgiExchange.h"

#include "ScopedWipe.h"
#include "SecureWipe.h"

namespace varkel::cgi {
namespace {

// The URL of a path, with the time-outs of every CGI request set.
std::string Prepare(CHttpClient& client, std::string& pathAndQuery)
{
    client.SetTimeouts(kConnectSeconds, kReceiveSeconds);
    std::string url = client.MakeUrl(pathAndQuery);
    // The caller's own string is wiped, so a second request needs a freshly built path.
    SecureWipe(pathAndQuery);
    return url;
}

} // namespace

bool Exchange(CHttpClient& client, std::string& pathAndQuery, std::string& reply)
{
    std::string url = Prepare(client, pathAndQuery);
    const bool ok = client.SendRequest(url, reply, HTTP_VERB_GET);
    SecureWipe(url);
    return ok;
}

bool Post(CHttpClient& client, std::string& pathAndQuery, const void* body, size_t length, std::string& reply)
{
    std::string url = Prepare(client, pathAndQuery);
    const bool ok = client.SendRequest(url, reply, HTTP_VERB_POST, body, length);
    SecureWipe(url);
    return ok;
}

FetchResult Fetch(CHttpClient& client, std::string& pathAndQuery, void* buffer, size_t capacity, uint64_t* bytes)
{
    std::string url = Prepare(client, pathAndQuery);
    const FetchResult result = client.GetToBuffer(url, buffer, capacity, bytes);
    SecureWipe(url);
    return result;
}

bool Query(CHttpClient& client, const Service& service, std::string& reply)
{
    std::string path = ServicePath(service);
    return Exchange(client, path, reply);
}

bool Send(CHttpClient& client, const Service& service, std::span<const Arg> args, bool needsOk)
{
    std::optional<std::string> path = EncodeQuery(service, args);
    if (!path)
        return false;
    std::string reply;
    psia::ScopedWipe wipeReply(reply);
    const bool ok = Exchange(client, *path, reply);
    // With needsOk false a reply of "Error" still gives true; with it set, the same reply gives
    // false.
    return ok && (!needsOk || HasOk(reply));
}

Decoded Read(CHttpClient& client, const Service& service, std::span<const Key> keys, std::span<const Out> outs)
{
    std::string reply;
    psia::ScopedWipe wipeReply(reply);
    if (!Query(client, service, reply))
        return {};
    // The reply is wiped on return, so the result must not refer to its text.
    return Decode(reply, keys, outs);
}

} // namespace varkel::cgi
