// Code page 437 glyphs in UTF-8: the picture a PC text screen shows for every byte, so that a
// byte from outside reaches a terminal as a printable character and never as a control one.
#include "console/glyphs.h"

#include <cstdint>

#include "console/utf8_text.h"

namespace tarnvell {

namespace {

// The Unicode character of each byte's code page 437 glyph. The printable ASCII bytes 32..126
// stand for themselves; 0 is shown as a blank rather than as the code page's empty cell.
constexpr std::uint16_t kGlyphs[256] = {
//     _0      _1      _2      _3      _4      _5      _6      _7      _8      _9      _A      _B      _C      _D      _E      _F
/*0_*/ 0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
/*1_*/ 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
/*2_*/ 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
/*3_*/ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
/*4_*/ 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
/*5_*/ 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
/*6_*/ 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
/*7_*/ 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
/*8_*/ 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
/*9_*/ 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
/*A_*/ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
/*B_*/ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
/*C_*/ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
/*D_*/ 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
/*E_*/ 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
/*F_*/ 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void appendUtf8(std::uint16_t code, std::string& into) {
  if (code < 0x80) {
    into.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    into.push_back(static_cast<char>(0xC0 | (code >> 6)));
    into.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    into.push_back(static_cast<char>(0xE0 | (code >> 12)));
    into.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    into.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool printableAscii(unsigned char byte) { return byte >= 32 && byte < 127; }

}  // namespace

void appendPlainLineGlyphs(std::string_view text, std::string& into) {
  into.reserve(into.size() + text.size());
  const char* run = text.data();
  const char* end = run + text.size();
  for (const char* p = run; p != end; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    if (printableAscii(byte) || byte == '\n' || byte == '\t') continue;
    into.append(run, p);
    appendUtf8(kGlyphs[byte], into);
    run = p + 1;
  }
  into.append(run, end);
}

void appendControlGlyphs(std::string_view text, std::string& into) {
  into.reserve(into.size() + text.size());
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    bool control = byte < 32 ? byte != '\n' && byte != '\t' : byte == 127;
    if (byte >= 0x80) {
      // A C1 control in UTF-8 form shows as the glyphs of both its bytes; so does a lone
      // byte 0x80..0x9F, which an 8-bit terminal would take as a C1 control itself. Other
      // sequences, and other bytes outside one, stay as they are.
      length = utf8SequenceLength(text, at);
      if (length == 0) {
        length = 1;
        control = byte < 0xA0;
      } else {
        control = isControlCharacter(utf8CodePoint(text, at, length));
      }
    }
    if (!control) {
      at += length;
      continue;
    }
    into.append(text.data() + run, at - run);
    for (std::size_t i = 0; i < length; ++i) appendUtf8(kGlyphs[static_cast<unsigned char>(text[at + i])], into);
    at += length;
    run = at;
  }
  into.append(text.data() + run, text.size() - run);
}

std::size_t appendUtf8Glyphs(std::string_view text, std::string& into, bool plainLine) {
  into.reserve(into.size() + text.size());
  std::size_t columns = 0;
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 32 && byte < 127) {
      ++columns;
      ++at;
      continue;
    }
    if (plainLine && (byte == '\n' || byte == '\t')) {
      ++at;
      continue;
    }
    std::size_t length = byte < 0x80 ? 1 : utf8SequenceLength(text, at);
    if (length > 1) {
      char32_t code = utf8CodePoint(text, at, length);
      if (isInvisibleCharacter(code)) {
        into.append(text.data() + run, at - run);
        std::string mark = invisibleMark(code);
        into += mark;
        columns += mark.size();
        at += length;
        run = at;
        continue;
      }
      if (!isControlCharacter(code)) {
        columns += static_cast<std::size_t>(displayWidth(code));
        at += length;
        continue;
      }
    }
    // A control character, a C1 one in UTF-8 form among them, or a byte outside a sequence:
    // the glyph of each of its bytes.
    if (length == 0) length = 1;
    into.append(text.data() + run, at - run);
    for (std::size_t i = 0; i < length; ++i) appendUtf8(kGlyphs[static_cast<unsigned char>(text[at + i])], into);
    columns += length;
    at += length;
    run = at;
  }
  into.append(text.data() + run, text.size() - run);
  return columns;
}

void appendCellGlyph(unsigned char cell, std::string& into) {
  if (printableAscii(cell)) {
    into.push_back(static_cast<char>(cell));
    return;
  }
  appendUtf8(kGlyphs[cell], into);
}

}  // namespace tarnvell
