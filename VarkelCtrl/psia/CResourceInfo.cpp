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

bool SendDocument(CHttpClient& client, const std::string& path, std::string_view document, int32_t* status)
{
    *status = 0;
    client.SetTimeouts(-1, -1);
    std::string reply;
    ScopedWipe wipeReply(reply);
    if (!client.SendRequest(client.MakeUrl(path), reply, HTTP_VERB_PUT, document.data(), document.size()))
        return false;
    *status = ReplyStatus(reply);
    return true;
}

int32_t ReplyStatus(const std::string& reply)
{
    _DVL_RESPONSE_STATUS response{};
    if (DVL_ParseResponseStatus(reply.c_str(), static_cast<int32_t>(reply.size()), &response) != DVL_OK)
        return kStatusNotParsed;
    return response.statusCode;   // 65535 when the camera sent none
}

} // namespace varkel::psia
