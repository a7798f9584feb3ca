// Paths of PSIA items. An id goes into a path as exactly one segment: every
// byte but the RFC 3986 unreserved ones is percent-encoded, and the dot
// segments "." and ".." are encoded too, so no id (from a camera's list or a
// caller's record) can add a segment, a query or a fragment to a request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::psia {

std::string EncodePathSegment(std::string_view id);

// listPath + "/" + the encoded id.
std::string ItemPath(std::string_view listPath, std::string_view id);

// The cache key of an item number: its signed decimal text ("%d").
std::string DecimalKey(int32_t number);

} // namespace varkel::psia
