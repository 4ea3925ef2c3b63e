// The benchmark's definition file generator. Every file it writes loads without a fault: it
// declares its variables once at the top, writes only escapes and commands that exist, keeps
// '.' and '?' out of plain pattern text and '.' out of action text outside put strings.
#include "bench/generator.h"

#include <array>
#include <cstring>
#include <vector>

namespace tarnvell::bench {

namespace {

// The tables below hold file text exactly as it is to be written. Random::pick takes their length
// from the array type, so entries can be added, but the declared count must grow with them, and
// the text a seed produces changes too.
constexpr std::array<const char*, 24> kWords = {
    "begin", "end",   "procedure", "function", "if",     "then",  "else",  "while",
    "do",    "repeat", "until",    "for",      "to",     "case",  "of",    "var",
    "const", "type",  "record",    "return",   "switch", "break", "class", "module"};
constexpr std::array<const char*, 12> kVariables = {
    "depth", "level", "count", "indent", "nest", "flag",
    "state", "column", "mode", "margin", "inner", "outer"};
constexpr std::array<const char*, 10> kSettings = {
    "stringchar =\"'\",\"\\\"\"", "onelinecomm =\"//\"",  "startblockcomm =\"/*\"",
    "endblockcomm =\"*/\"",       "endstatement =\";\"", "startblock =\"{\",\"begin\"",
    "endblock =\"}\",\"end\"",    "duplicate =\"\\\\\"", "tabs = 4",
    "spaces = 2"};
constexpr std::array<const char*, 6> kOperators = {"=", "!=", ">", "<", ">=", "<="};
// Character constants with their quotes included. The doubled backslash is C++ spelling only: the
// file receives '\n' as four characters, quote, backslash, n, quote.
constexpr std::array<const char*, 5> kConstants = {"';'", "'\\n'", "'}'", "'\\t'", "')'"};

// A small fast generator (xorshift64*), so that a seed always gives the same file.
class Random {
 public:
  // Doubling and adding one makes the state odd and so never zero, a value the shifts and xors in
  // next() could not leave. Seed 0 starts at 1, seed 1 at 3.
  explicit Random(std::uint64_t seed) : state_(seed * 2 + 1) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ULL;
  }
  // 0 .. bound-1
  unsigned below(unsigned bound) { return static_cast<unsigned>((next() >> 33) % bound); }
  bool chance(unsigned percent) { return below(100) < percent; }
  template <class Table>
  const char* pick(const Table& table) {
    // The table must not be empty, since below(0) would divide by zero.
    return table[below(static_cast<unsigned>(table.size()))];
  }

 private:
  std::uint64_t state_;
};

// Builds the text item by item. All choices come from the one random_, so the order of draws is
// part of the result: an added, removed or reordered draw changes everything after it for the same
// seed.
class Generator {
 public:
  Generator(Variant variant, std::uint64_t seed)
      : variant_(variant), random_(seed), lineEnd_(variant == Variant::CrLf ? "\r\n" : "\n") {}

  // Appends one item (or the file's opening block, first) to `text`.
  void item(std::string& text) {
    // The first call yields the opening block whatever the variant, because later items use the
    // variables that its vars line declares.
    if (!started_) {
      opening(text);
      started_ = true;
      return;
    }
    if (variant_ == Variant::Settings) {
      if (random_.chance(50)) {
        longComment(text);
      } else {
        longSetting(text);
      }
      return;
    }
    if (variant_ == Variant::Statements) {
      statement(text);
      return;
    }
    if (variant_ == Variant::Events) {
      eventDefinition(text);
      return;
    }
    if (variant_ == Variant::Deep) {
      if (random_.chance(85)) {
        nestedStatement(text);
      } else {
        comment(text);
      }
      return;
    }
    // One roll shares out the mix: 22 % comments, 5 % empty lines, 8 % settings, 40 % statements
    // and 25 % event definitions. The bounds are cumulative, so changing one shifts the share of
    // its neighbour as well.
    unsigned roll = random_.below(100);
    if (roll < 22) {
      comment(text);
    } else if (roll < 27) {
      text += lineEnd_;
    } else if (roll < 35) {
      setting(text);
    } else if (roll < 75) {
      statement(text);
    } else {
      eventDefinition(text);
    }
  }

 private:
  void opening(std::string& text) {
    text += "' generated definition file";
    text += lineEnd_;
    for (const char* setting : kSettings) {
      text += setting;
      text += lineEnd_;
    }
    text += "vars = ";
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      if (i > 0) text += ", ";
      text += kVariables[i];
    }
    text += lineEnd_;
  }

  void words(std::string& text, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      text += random_.pick(kWords);
    }
  }

  void comment(std::string& text) {
    text += "' ";
    words(text, 2 + random_.below(12));
    text += lineEnd_;
  }

  void setting(std::string& text) {
    if (random_.chance(60)) {
      text += random_.pick(kVariables);
      text += " = ";
      // Gives -50 to 149. The cast comes before the subtraction because in unsigned arithmetic a
      // draw of 10 would wrap to a huge number instead of giving -40.
      text += std::to_string(static_cast<int>(random_.below(200)) - 50);
    } else {
      text += random_.pick(kSettings);
    }
    text += lineEnd_;
  }

  // A comment line of one to four kilobytes.
  void longComment(std::string& text) {
    text += "'";
    // The goal is counted from the present length, since `text` may already hold earlier items.
    // The last word may carry the line a few bytes past it.
    std::size_t goal = text.size() + 1024 + random_.below(3072);
    while (text.size() < goal) {
      text += ' ';
      text += random_.pick(kWords);
    }
    text += lineEnd_;
  }

  // A string setting of one to four kilobytes, or a value line.
  void longSetting(std::string& text) {
    if (random_.chance(30)) {
      text += random_.pick(kVariables);
      text += " = 7";
      text += lineEnd_;
      return;
    }
    static constexpr std::array<const char*, 4> keywords = {"onelinecomm", "endstatement",
                                                            "startblockcomm", "duplicate"};
    text += random_.pick(keywords);
    text += " =\"";
    std::size_t goal = text.size() + 1024 + random_.below(3072);
    while (text.size() < goal) {
      text += random_.pick(kWords);
      // The quote is written with a backslash before it, so that it stands inside the string
      // instead of ending it early.
      text += random_.chance(10) ? "\\\"" : " ";
    }
    text += '"';
    text += lineEnd_;
  }

  // One action item; `open` counts the if blocks still open.
  void action(std::string& text, int& open) {
    // Drawn ahead of the switch, so every action uses up this draw, even one that names no
    // variable.
    const char* variable = random_.pick(kVariables);
    switch (random_.below(10)) {
      case 0:
      case 1:
        text += variable;
        // Indexes the literal: 0 is '+', 1 is '-', 2 is '='. The bound of 3 keeps the closing zero
        // byte out of reach.
        text += "+-="[random_.below(3)];
        text += std::to_string(random_.below(100));
        break;
      case 2:
        text += "if(";
        text += variable;
        text += random_.pick(kOperators);
        text += std::to_string(random_.below(20));
        if (random_.chance(40)) {
          text += random_.chance(50) ? " & " : " | ";
          text += random_.pick(kVariables);
          text += random_.pick(kOperators);
          text += '-';
          text += std::to_string(random_.below(9));
        }
        text += ")<";
        ++open;
        break;
      case 3:
        // A '>' is written only while a block is open, so closers never outnumber openers. With
        // nothing to close, the roll yields a plain command instead.
        if (open > 0) {
          text += '>';
          --open;
        } else {
          text += "outdelspaces()";
        }
        break;
      case 4:
        text += "put(\"";
        text += random_.pick(kWords);
        text += random_.chance(30) ? ". \\n" : " ";
        text += "\")";
        break;
      case 5:
        text += "put(";
        text += variable;
        text += ')';
        break;
      case 6:
        text += "outgoback(";
        text += std::to_string(1 + random_.below(9));
        text += ')';
        break;
      case 7:
        text += random_.chance(50) ? "copyuntil(" : "copyto(";
        text += random_.pick(kConstants);
        text += ')';
        break;
      case 8:
        text += random_.chance(50) ? "outdeltabs()" : "outdelseparates()";
        break;
      default:
        text += variable;
        text += "=0";
        break;
    }
  }

  // An action list and its closing '.'; over several lines now and then.
  void actions(std::string& text, unsigned count) {
    // Blocks never reach beyond their own list: the count starts at zero here, and whatever is
    // still open is closed before the final '.'. Separators are written even next to brackets, so
    // three items may read "if(depth>3)<, level=0, >." while a list ending in a condition reads
    // "if(depth>3)<>."
    int open = 0;
    bool lines = random_.chance(20);
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0) {
        if (lines) {
          text += ',';
          text += lineEnd_;
          text += "  ";
        } else {
          text += ", ";
        }
      }
      action(text, open);
    }
    while (open-- > 0) text += '>';
    text += '.';
  }

  void eventDefinition(std::string& text) {
    static constexpr char keys[] = "{}();,:=+-*/<>[]#@!";
    text += ".'";
    // sizeof counts the closing zero byte, so one is taken off: 19 keys, indexes 0 to 18.
    text += keys[random_.below(sizeof keys - 1)];
    text += "' ";
    actions(text, 1 + random_.below(6));
    text += lineEnd_;
  }

  // Literal pattern text: words, blanks, wildcards and escapes.
  void patternText(std::string& text) {
    unsigned count = 1 + random_.below(3);
    for (unsigned i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      // Five of the twenty values give one special piece each, 5 % apiece; the other fifteen give
      // a word, which keeps most of the text plain.
      unsigned roll = random_.below(20);
      if (roll == 0) {
        text += "?$";
      } else if (roll == 1) {
        text += "...";
      } else if (roll == 2) {
        text += "?*";
      } else if (roll == 3) {
        text += "\\t";
      } else if (roll == 4) {
        text += "\\\"";
      } else {
        text += random_.pick(kWords);
      }
    }
  }

  // A sequence of a statement or a part, with parts nested at most `depth` more levels.
  void sequence(std::string& text, int depth) {
    unsigned count = 1 + random_.below(3);
    for (unsigned i = 0; i < count; ++i) {
      patternText(text);
      // With depth left, 30 % of the rounds add a choice, 20 % an optional part, 20 % an action
      // list and 30 % nothing. At depth 0 the first two tests fail and their rolls fall through to
      // the third, so action lists rise to 70 %.
      unsigned roll = random_.below(10);
      if (roll < 3 && depth > 0) {
        text += "?(";
        unsigned alternatives = 2 + random_.below(3);
        for (unsigned a = 0; a < alternatives; ++a) {
          if (a > 0) text += "?/";
          // Each level passes on one less, and at 0 no part is opened, which ends the recursion.
          sequence(text, depth - 1);
        }
        text += "?)";
      } else if (roll < 5 && depth > 0) {
        text += "?[";
        sequence(text, depth - 1);
        text += "?]";
      } else if (roll < 7) {
        // Only the '?' is written here; actions() adds the '.' that ends the list.
        text += '?';
        actions(text, 1 + random_.below(3));
      }
      text += ' ';
    }
  }

  void statement(std::string& text) {
    text += '.';
    sequence(text, 2);
    if (random_.chance(15)) {  // a statement over two lines
      text += lineEnd_;
      patternText(text);
    }
    text += "?.";
    text += lineEnd_;
  }

  // A statement whose parts nest deep, built by loops: openers, the innermost text, closers.
  void nestedStatement(std::string& text) {
    // Gives 20 to 319 levels. The loop keeps the pending closers in a vector, so the depth costs
    // the generator no call stack.
    unsigned depth = 20 + random_.below(300);
    std::vector<const char*> closers;
    text += '.';
    for (unsigned level = 0; level < depth; ++level) {
      text += random_.pick(kWords);
      if (random_.chance(50)) {
        text += "?(";
        // The longer closer adds a second alternative, x, before it ends the choice.
        closers.push_back(random_.chance(50) ? "?)" : "?/x?)");
      } else {
        text += "?[";
        closers.push_back("?]");
      }
    }
    patternText(text);
    // Innermost part first: after "if?(then?[" the closers come out as "?]" and then "?)".
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) text += *closer;
    text += "?.";
    text += lineEnd_;
  }

  Variant variant_;
  Random random_;
  const char* lineEnd_;
  bool started_ = false;
};

}  // namespace

// Names must match exactly, case included. On false `variant` keeps its value, so a caller's
// default survives.
bool variantByName(const std::string& name, Variant& variant) {
  static constexpr std::array<std::pair<const char*, Variant>, 6> names = {{
      {"mixed", Variant::Mixed},
      {"crlf", Variant::CrLf},
      {"statements", Variant::Statements},
      {"events", Variant::Events},
      {"deep", Variant::Deep},
      {"settings", Variant::Settings},
  }};
  for (const auto& [known, value] : names) {
    if (name == known) {
      variant = value;
      return true;
    }
  }
  return false;
}

// Works in chunks of about 1 MiB, so memory stays small however large `size` is. Items are
// requested under the same total-length condition as in the overload below, so both give the same
// text for equal arguments. A size of 0 gives nothing, not even the opening block.
void generateDefinition(std::uint64_t size, Variant variant, std::uint64_t seed,
                        std::FILE* into) {
  Generator generator(variant, seed);
  std::string chunk;
  std::uint64_t written = 0;
  while (written < size) {
    chunk.clear();
    while (chunk.size() < (1 << 20) && written + chunk.size() < size) generator.item(chunk);
    std::fwrite(chunk.data(), 1, chunk.size(), into);
    written += chunk.size();
  }
}

std::string generateDefinition(std::uint64_t size, Variant variant, std::uint64_t seed) {
  Generator generator(variant, seed);
  std::string text;
  // The extra 64 KiB leaves room for the last item, which usually runs past `size`, without moving
  // the whole text to a larger buffer.
  text.reserve(size + 65536);
  while (text.size() < size) generator.item(text);
  return text;
}

}  // namespace tarnvell::bench
