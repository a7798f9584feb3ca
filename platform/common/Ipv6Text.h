// IPv6 addresses in fixed text fields. One address has many texts: leading
// zeros may be written or not, and a run of zero groups may be written out
// or as "::". A field too narrow for the text a camera or a user wrote may
// still hold the same address in its shortest form (RFC 5952).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varkel::text {

// The RFC 5952 form of `address` when `address` is an IPv6 address (a
// dotted IPv4 tail allowed, no zone suffix) that does not fit a field of
// `width` bytes with its zero, and that form does; none otherwise: it fits
// already, is no IPv6 address, or is too long in any form.
std::optional<std::string> ShorterIPv6(std::string_view address, size_t width);

} // namespace varkel::text
