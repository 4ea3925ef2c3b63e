// The id's text is found by a second, event-driven read of the body that keeps nothing and
// stops at the id; it is needed only for the rare id that is a number of another kind.
#include "lsp/message_id.h"

namespace tarnvell::lsp {

namespace {

using nlohmann::json;

// Follows the depth of the body and stops at the top-level member "id", keeping its text if
// it is a number written in any way but as a 64-bit integer.
class IdFinder final : public nlohmann::json_sax<json> {
 public:
  std::string text;

  bool null() override { return value(); }
  bool boolean(bool /*value*/) override { return value(); }
  bool number_integer(number_integer_t /*value*/) override { return value(); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return value(); }
  bool number_float(number_float_t /*value*/, const string_t& written) override {
    if (atId()) text = written;
    return value();
  }
  bool string(string_t& /*value*/) override { return value(); }
  bool binary(binary_t& /*value*/) override { return value(); }
  bool start_object(std::size_t /*elements*/) override { return open(); }
  bool key(string_t& name) override {
    idNext_ = depth_ == 1 && name == "id";
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t /*elements*/) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  bool atId() const { return depth_ == 1 && idNext_; }
  // A value ends the read when it was the id's.
  bool value() {
    bool wasId = atId();
    idNext_ = false;
    return !wasId;
  }
  bool open() {
    bool wasId = atId();
    idNext_ = false;
    ++depth_;
    return !wasId;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  bool idNext_ = false;
};

}  // namespace

std::string idAsWritten(const json& message, std::string_view body) {
  if (!message.is_object()) return {};
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_float()) return {};
  IdFinder finder;
  json::sax_parse(body, &finder);
  return finder.text;
}

}  // namespace tarnvell::lsp
