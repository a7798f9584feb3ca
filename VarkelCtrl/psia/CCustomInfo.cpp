#include "CCustomInfo.h"

CCustomInfo::CCustomInfo(CHttpClient* client) noexcept : client_(client), event_(client) {}
