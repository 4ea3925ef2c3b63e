// Semantic tokens of a checked text: the tokens that the parsers gave as they checked it,
// each of a kind an editor colours given its type. Only whole items give tokens, so the tokens
// below a fault are those of the items read after it. Positions are counted with a cursor
// that moves forward only, so the whole text costs one pass.
#include <iterator>
#include <string_view>

#include "lsp/features.h"

namespace tarnvell::lsp {

namespace {

enum TokenType : int {
  Keyword, Variable, String, Operator, Function, Number, Comment, Event, Regexp, Macro, None = -1
};
constexpr int kDeclaration = 1;  // the modifier bit of a variable's name in its vars line

struct Colour {
  int type;
  int modifiers;
};
// By TokenKind: what an editor is told of each token. Punctuation and the operators of setting
// lines and action texts are left to the editor's grammar.
constexpr Colour kColours[] = {
    {Comment, 0},        // Comment
    {Keyword, 0},        // Keyword
    {None, 0},           // Assignment
    {String, 0},         // Value
    {None, 0},           // Separator
    {Variable, kDeclaration},  // Declaration
    {Variable, 0},       // Variable
    {Number, 0},         // Number
    {None, 0},           // Operator
    {Function, 0},       // Function
    {Keyword, 0},        // ConditionWord
    {None, 0},           // Bracket
    {String, 0},         // Quoted
    {Event, 0},          // EventKey
    {String, 0},         // Text
    {Regexp, 0},         // Wildcard
    {Macro, 0},          // Escape
    {Operator, 0},       // PartBracket
    {None, 0},           // Link
};
static_assert(std::size(kColours) == static_cast<std::size_t>(TokenKind::Link) + 1, "a colour for each kind");

class TokenWriter {
 public:
  TokenWriter(const CheckedText& checked, std::string& out)
      : text_(checked.text), lines_(checked.lines), out_(out) {}

  // A token over [begin, end), split at line ends; empty pieces are left out.
  void add(std::uint64_t begin, std::uint64_t end, int type, int modifiers = 0) {
    while (begin < end) {
      std::uint64_t lineEnd = begin;
      while (lineEnd < end && text_[lineEnd] != '\n' && text_[lineEnd] != '\r') ++lineEnd;
      if (lineEnd > begin) piece(begin, lineEnd, type, modifiers);
      begin = lineEnd + 1;
    }
  }

 private:
  // Where `offset` stands, counted on from the last place asked for when it lies further on
  // in the same line.
  Position at(std::uint64_t offset) {
    if (known_ && offset >= offset_) {
      std::uint64_t scan = offset_;
      std::int64_t units = here_.character;
      bool sameLine = true;
      while (scan < offset) {
        auto c = static_cast<unsigned char>(text_[scan]);
        if (c == '\n' || c == '\r') {
          sameLine = false;
          break;
        }
        std::size_t length = c < 0x80 ? 1 : characterBytes(text_, static_cast<std::size_t>(scan));
        if (scan + length > offset) break;
        units += length == 4 ? 2 : 1;
        scan += length;
      }
      if (sameLine && scan == offset) {
        here_.character = units;
        offset_ = offset;
        return here_;
      }
    }
    here_ = lines_.position(offset);
    offset_ = offset;
    known_ = true;
    return here_;
  }
  void piece(std::uint64_t begin, std::uint64_t end, int type, int modifiers) {
    Position start = at(begin);
    Position stop = at(end);
    std::int64_t length = stop.character - start.character;
    if (length <= 0) return;
    std::int64_t deltaLine = start.line - lastLine_;
    std::int64_t deltaStart = deltaLine == 0 ? start.character - lastCharacter_ : start.character;
    if (count_++ > 0) out_.push_back(',');
    out_ += std::to_string(deltaLine);
    out_.push_back(',');
    out_ += std::to_string(deltaStart);
    out_.push_back(',');
    out_ += std::to_string(length);
    out_.push_back(',');
    out_ += std::to_string(type);
    out_.push_back(',');
    out_ += std::to_string(modifiers);
    lastLine_ = start.line;
    lastCharacter_ = start.character;
  }

  std::string_view text_;
  const LineIndex& lines_;
  std::string& out_;
  bool known_ = false;
  std::uint64_t offset_ = 0;
  Position here_;
  std::int64_t lastLine_ = 0;
  std::int64_t lastCharacter_ = 0;
  std::size_t count_ = 0;
};

}  // namespace

const char* const kSemanticTokenTypes[10] = {"keyword", "variable", "string", "operator", "function",
                                             "number", "comment", "event", "regexp", "macro"};
const char* const kSemanticTokenModifiers[1] = {"declaration"};

std::string semanticTokensOf(const CheckedText& checked) {
  std::string out = "{\"data\":[";
  TokenWriter writer(checked, out);
  checked.outline.tokens.forEach([&](const Token& token) {
    Colour colour = kColours[static_cast<std::size_t>(token.kind)];
    if (colour.type == None) return;
    std::uint64_t end = token.end;
    // A key that starts a character of several bytes is coloured whole.
    if (token.kind == TokenKind::EventKey) end = token.begin + characterBytes(checked.text, token.begin);
    writer.add(token.begin, end, colour.type, colour.modifiers);
  });
  out += "]}";
  return out;
}

}  // namespace tarnvell::lsp
