// The simulated camera's own Base64, kept apart from the kit's encoder so that
// a fault in one cannot hide behind the other in the authentication tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varkel::test {

// Standard alphabet with padding.
std::string Base64Encode(std::string_view bytes);
// nullopt for anything that is not well-formed padded Base64.
std::optional<std::string> Base64Decode(std::string_view text);
// The header value a client sends: "Basic " + Base64(user ":" password).
std::string BasicAuthorization(std::string_view user, std::string_view password);

}  // namespace varkel::test
