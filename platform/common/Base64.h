// RFC 4648 Base64, standard alphabet, "=" padding, no line breaks.
#pragma once

#include <cstddef>
#include <string>

namespace varkel {

std::string Base64Encode(const void* data, size_t len);

} // namespace varkel
