// A request's id as the client wrote it. A number that is no 64-bit integer (a fraction, an
// exponent, an integer of more than 64 bits) would be written back from its parsed double,
// which is not the id the client waits for; such an id is echoed from its text instead.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarnvell::lsp {

// The text of the id of `message`, parsed from `body`, when writing its value would not give
// that text back; empty otherwise.
std::string idAsWritten(const nlohmann::json& message, std::string_view body);

}  // namespace tarnvell::lsp
