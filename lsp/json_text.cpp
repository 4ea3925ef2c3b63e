// Writing JSON text by hand: the escapes of RFC 8259 and U+FFFD for bytes of no character.
#include "lsp/json_text.h"

#include "console/utf8_text.h"

namespace tarnvell::lsp {

// Bytes from 0x80 up are copied as whole sequences, and the rest are handled one byte at a time,
// so an escape never splits a character.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t at = 0; at < text.size();) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      std::size_t length = utf8SequenceLength(text, at);
      // A length of 0 means no valid sequence starts here. Only this one byte is replaced and the
      // scan resumes at the next, so "a\xFFb" keeps both its letters around a single U+FFFD.
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++at;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    ++at;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void appendPosition(std::string& out, Position at) {
  out += "{\"line\":";
  out += std::to_string(at.line);
  out += ",\"character\":";
  out += std::to_string(at.character);
  out.push_back('}');
}

void appendRange(std::string& out, const LineIndex& lines, std::uint64_t begin, std::uint64_t end) {
  out += "{\"start\":";
  appendPosition(out, lines.position(begin));
  out += ",\"end\":";
  appendPosition(out, lines.position(end));
  out.push_back('}');
}

}  // namespace tarnvell::lsp
