/*
 * Carries out the HTTP exchanges behind the header's shapes and turns a write's reply into its
 * status. GET, DELETE and PUT each set the client's time-outs before sending, so none runs with
 * those left by an earlier request. AnsweredNotFound reads the client's last status, so ask it
 * before another request goes out.
 */
#include "CResourceInfo.h"

namespace varkel::psia {
namespace {

constexpr int32_t kReadTimeoutSeconds = 3;

} // namespace

bool GetDocument(CHttpClient& client, const std::string& path, std::string& text)
{
    client.SetTimeouts(kReadTimeoutSeconds, kReadTimeoutSeconds);
    return client.SendRequest(client.MakeUrl(path), text, HTTP_VERB_GET);
}

bool DeleteResource(CHttpClient& client, const std::string& path)
{
    client.SetTimeouts(kReadTimeoutSeconds, kReadTimeoutSeconds);
    std::string reply;
    ScopedWipe wipe(reply);
    return client.SendRequest(client.MakeUrl(path), reply, HTTP_VERB_DELETE);
}

std::string WithoutAbsentElements(std::string_view document)
{
    std::string out;
    out.reserve(document.size());
    while (!document.empty()) {
        const size_t end = document.find('\n');
        // The line keeps its newline, so what is copied to out stays byte for byte; a last line
        // without one is taken whole.
        const std::string_view line = document.substr(0, end == std::string_view::npos ? document.size() : end + 1);
        document.remove_prefix(line.size());
        std::string_view element = line;
        while (!element.empty() && (element.front() == ' ' || element.front() == '\t'))
            element.remove_prefix(1);
        while (!element.empty() && (element.back() == '\n' || element.back() == '\r'))
            element.remove_suffix(1);
        // <name>NA</name>, the name without attributes.
        const size_t close = element.find('>');
        if (element.starts_with('<') && close != std::string_view::npos) {
            const std::string_view name = element.substr(1, close - 1);
            // Only an element alone on its line can match: "  <port>NA</port>" is dropped, while
            // "<port>NA1</port>" and "<a>NA</a><b>NA</b>" stay.
            if (!name.empty() && name.find_first_of(" /") == std::string_view::npos &&
                element == std::string("<").append(name).append(">").append(kAbsentText).append("</").append(name).append(">"))
                continue;
        }
        out.append(line);
    }
    return out;
}

bool SendDocument(CHttpClient& client, const std::string& path, std::string_view document, int32_t* status,
                  OtherReply other)
{
    *status = 0;
    client.SetTimeouts(-1, -1);
    std::string sent = WithoutAbsentElements(document);
    // Declared after the string it wipes, so it is destroyed first, while the string still exists.
    ScopedWipe wipeSent(sent);
    std::string reply;
    ScopedWipe wipeReply(reply);
    // Status stays 0 on this path, which StatusUpdatesCache accepts, so callers must test the
    // returned bool too, as WriteItem does.
    if (!client.SendRequest(client.MakeUrl(path), reply, HTTP_VERB_PUT, sent.data(), sent.size()))
        return false;
    *status = ReplyStatus(reply, other);
    return true;
}

bool AnsweredNotFound(const CHttpClient& client)
{
    int32_t status = 0;
    return client.GetLastStatus(&status) && status == 404;
}

int32_t ReplyStatus(const std::string& reply, OtherReply other)
{
    _DVL_RESPONSE_STATUS response{};
    if (DVL_ParseResponseStatus(reply.c_str(), static_cast<int32_t>(reply.size()), &response) != DVL_OK)
        return other == OtherReply::Success ? 0 : kStatusNotParsed;
    return response.statusCode;   // 65535 when the camera sent none
}

} // namespace varkel::psia
