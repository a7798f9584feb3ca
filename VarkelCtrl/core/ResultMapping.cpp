/*
 * Maps outcomes to VARKEL_RESULT codes through fixed tables that keep no state. The HTTP functions
 * read the client's stored status; the other two translate a code passed in and send unlisted
 * values to VARKEL_FAIL.
 */
#include "ResultMapping.h"

#include "CCameraInfo.h"
#include "CHttpClient.h"

VARKEL_RESULT HttpStatusToResult(const CHttpClient& client)
{
    int32_t status = 0;
    if (!client.GetLastStatus(&status))
        return VARKEL_FAILED_CONNECT;
    // The export forms ask only after an operation has reported failure, so even a stored 200
    // gives VARKEL_NOT_SUPPORTED here.
    return status == 401 ? VARKEL_FAILED_AUTH_USER : VARKEL_NOT_SUPPORTED;
}

VARKEL_RESULT HttpStatusToResult(void* cameraHandle)
{
    return HttpStatusToResult(static_cast<CCameraInfo*>(cameraHandle)->client);
}

VARKEL_RESULT ResponseStatusToResult(int32_t statusCode)
{
    // The cast turns -1 into 4294967295, which lands in default.
    switch (static_cast<uint32_t>(statusCode)) {
    case 0:
    case 1:
    case 7: return VARKEL_SUCCESS;
    case 5: return VARKEL_FAILED_PARSING_RESPONSE;
    case 2:
    case 3:
    case 4:
    case 6: return VARKEL_FAILED_UPDATE_CAMERA;
    default: return VARKEL_FAIL;
    }
}

VARKEL_RESULT EventResultToResult(int32_t eventResult)
{
    switch (static_cast<uint32_t>(eventResult)) {
    case 0: return VARKEL_SUCCESS;
    case 1: return VARKEL_INVALID_EVENT_HANDLE;
    case 2: return VARKEL_NULL_ARGUMENT;
    case 3: return VARKEL_FAILED_CONNECT;
    case 4: return VARKEL_FAILED_AUTH_USER;
    case 6: return VARKEL_NODATA;
    case 8: return VARKEL_NOT_SUPPORTED;
    case 9: return VARKEL_FAILED_WAIT_RESPONSE;
    default: return VARKEL_FAIL;   // 5, 7 and unknown codes
    }
}
