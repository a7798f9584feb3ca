// The three conversions of outcomes into VARKEL_RESULT codes.
#pragma once

#include "VarkelCtrl.h"

class CHttpClient;

// The outcome of the client's last HTTP exchange: 16 when there was no
// answer (or a status outside 100..505), 8 for 401, else 9.
VARKEL_RESULT HttpStatusToResult(const CHttpClient& client);
// The same for a camera handle (its client).
VARKEL_RESULT HttpStatusToResult(void* cameraHandle);

// The statusCode of a PSIA ResponseStatus: 0, 1, 7 succeed; 5 is 7;
// 2, 3, 4, 6 are 11; anything else (compared unsigned) is 12.
VARKEL_RESULT ResponseStatusToResult(int32_t statusCode);

// The event library's result codes.
VARKEL_RESULT EventResultToResult(int32_t eventResult);
