/*
 * Turns result codes into display texts and copies text into fixed-width fields. The sample
 * overload hands the codes it shares to the plain one, so a change to those texts shows in both.
 */
#include "ResultTexts.h"

#include "NumberText.h"
#include "Text.h"

namespace varkel::programkit {

std::string GetErrorCodeText(uint32_t code)
{
    switch (code) {
    case 1: return "INVALID_CAMERA_HANDLE\t\t";
    case 2: return "NULL_ID\t\t\t\t\t";
    case 3: return "NULL_ARGUMENT\t\t\t\t";
    case 4: return "FAILED_FIND_ID\t\t\t";
    case 5: return "FAILED_FIND_INDEX\t\t\t";
    case 6: return "FAILED_SEND_PACKET\t\t";
    case 7: return "FAILED_PARSING_RESPONSE\t";
    case 8: return "FAILED_AUTH_USER\t(not authorized user info. check user id & password)";
    case 9: return "NOT_SUPPORTED\t\t\t\t";
    case 10: return "BAD_REQUEST\t\t\t\t";
    case 11: return "FAILED_UPDATE_CAMERA\t\t";
    case 12: return "FAIL\t\t\t\t\t\t";
    case 13: return "INVALID_SERVER_HANDLE\t\t";
    case 14: return "FAILED_CREATE_SOCK (check network status of camera or pc.)";
    case 15: return "NODATA\t\t\t\t\t\t";
    case 16: return "FAILED_CONNECT\t(or disconnected)";
    case 18: return "FAILED_WAIT_RESPONSE\t(time-out)\t";
    // Code 17 has no case and gives "FAIL (undefined code 17)"; 0xFFFFFFFF reads as -1.
    default: return "FAIL (undefined code " + DecimalText(static_cast<int32_t>(code)) + ")";
    }
}

std::string GetErrorCodeText(uint32_t code, SampleTexts texts)
{
    const char* const undefined = "FAIL (undefined)\t\t\t";
    // Code 11 is left out because the samples differ on it: the trigger-image one returns
    // undefined below, the event receiver one takes the shared text.
    if (code >= 1 && (code <= 10 || code == 12))
        return GetErrorCodeText(code);
    if (texts == SampleTexts::TriggerImage)
        return undefined;
    switch (code) {
    case 11:
    case 13: return GetErrorCodeText(code);
    case 14: return "Failed to Create Socket.\t";
    case 15: return "NO DATA\t\t\t\t\t";
    case 16: return "Failed to connect\t\t\t";
    case 17: return "Invalid Event Handle Value";
    case 18: return "FAILED_WAIT_RESPONSE (time-out)";
    default: return undefined;
    }
}

bool CopyStringToBuffer(std::string_view text, char* field, size_t width)
{
    // The copy may cut the text, and the result stays true even then, so it does not tell a caller
    // about a cut.
    text::CopyToField(field, width, text);
    return true;
}

} // namespace varkel::programkit
