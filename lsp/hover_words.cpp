// Descriptions of what stands under the cursor besides variables and statement drawings: the
// words of an action, an event definition's key with the statements whose text holds it, the
// value of a setting line, and the wildcards and commands of a pattern.
#include <algorithm>

#include "lsp/editing_aids.h"
#include "lsp/item_lookup.h"
#include "lsp/statement_parts.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

// What the value of each string setting means to the tool that reads the language.
struct ValueMeaning {
  std::string_view keyword;
  std::string_view means;
};
// Searched by settingValueAt for the entry whose keyword equals the setting line's name. A name
// that is not listed here is then looked for among the outline's variables, so a new string
// setting needs an entry to be described by its meaning.
constexpr ValueMeaning kValueMeanings[] = {
    {"stringchar", "A string starts at a string character and ends at the next one of the same kind; nothing "
                   "inside it is a comment marker, a block marker or the end of a statement."},
    {"onelinecomm", "A one-line comment runs from this marker to the line end."},
    {"startblockcomm", "A comment block runs from this marker to the end marker of `endblockcomm`."},
    {"endblockcomm", "A comment block runs from the start marker of `startblockcomm` to this marker."},
    {"endstatement", "This text closes a simple statement (`;` in C)."},
    {"startblock", "These markers open a block of statements (`{`, or `begin` as the second)."},
    {"endblock", "These markers close a block of statements (`}`, or `end` as the second)."},
    {"duplicate", "Inside a string, a string character that follows this one is part of the string and does "
                  "not end it: the backslash in C, the string character itself where a doubled quote stands for "
                  "one."},
    {"vars", "The names declared, parted by commas."},
};

// The bytes of the word that holds the offset or ends at it.
std::pair<std::uint64_t, std::uint64_t> wordAround(std::string_view text, std::uint64_t offset) {
  // The bound is checked before the byte is read, so an offset at the very end of the text is
  // allowed and counts as no word.
  auto word = [&](std::uint64_t at) { return at < text.size() && isWordByte(static_cast<unsigned char>(text[at])); };
  if (!word(offset)) {
    // A cursor just after a word still means that word: with `put(` at offset 0, offset 3 is the
    // parenthesis, so the search steps back to 2 and gives 0 to 3. With no word on either side the
    // range is empty.
    if (offset == 0 || !word(offset - 1)) return {offset, offset};
    --offset;
  }
  std::uint64_t begin = offset;
  std::uint64_t end = offset;
  while (begin > 0 && word(begin - 1)) --begin;
  while (word(end)) ++end;
  return {begin, end};
}

bool inActionText(const Outline& outline, std::uint64_t offset) {
  // Finds the first span that begins after the offset, so only the one before it can hold the
  // offset; this relies on the spans being sorted by their begin. With spans 10 to 20 and 30 to
  // 40, offset 20 is inside the first, because the end counts for a cursor just after the last
  // byte, and offset 25 is in neither.
  auto after = std::upper_bound(outline.actionTexts.begin(), outline.actionTexts.end(), offset,
                                [](std::uint64_t at, const TextSpan& span) { return at < span.begin; });
  return after != outline.actionTexts.begin() && offset <= (after - 1)->end;
}

std::optional<Description> actionWordAt(const CheckedText& checked, std::uint64_t offset) {
  if (!inActionText(checked.outline, offset)) return std::nullopt;
  auto [begin, end] = wordAround(checked.text, offset);
  const ActionWord* word = actionWord(checked.text.substr(begin, end - begin));
  if (word == nullptr) return std::nullopt;
  std::string text;
  // A word with several signatures shows them all, joined by "or", ahead of the one text on what
  // it does.
  for (int i = 0; i < word->signatureCount; ++i) {
    if (i > 0) text += " or ";
    text += "`" + std::string(word->signatures[i].label) + "`";
  }
  return Description{text + ": " + std::string(word->does), begin, end};
}

// The byte a piece of pattern text stands for: itself, or what its escape gives.
char textByte(std::string_view piece) {
  // The piece must not be empty. A lone backslash stands for itself, while a backslash before any
  // byte but `n` and `t` gives that byte.
  if (piece.size() < 2 || piece[0] != '\\') return piece[0];
  if (piece[1] == 'n') return '\n';
  if (piece[1] == 't') return '\t';
  return piece[1];
}

std::string keyShown(std::string_view key) {
  // A blank or a tab would not be seen in a code span, and a lone backquote needs a longer fence
  // around it, so these three are written specially.
  if (key == " ") return "a blank";
  if (key == "\t") return "a tab";
  if (key == "`") return "`` ` ``";
  return "`" + std::string(key) + "`";
}

// A statement's name as the outline gives it, cut at its first line end and after 40 bytes
// (at a character's start).
std::string shortName(std::string_view name) {
  constexpr std::size_t kMostBytes = 40;
  name = name.substr(0, name.find('\n'));
  if (name.size() <= kMostBytes) return name.empty() ? "(no text)" : std::string(name);
  // The byte at the cut is looked at, not the one before it: if a three-byte character fills bytes
  // 39 to 41, byte 40 is a continuation byte, the cut moves back to 39, and the character is
  // dropped whole.
  std::size_t cut = kMostBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "…";
}

// The statements whose text holds the key, as "`name` (line N)".
std::string statementsTyping(const CheckedText& checked, std::string_view key) {
  constexpr std::size_t kMostNamed = 8;
  std::vector<std::string> named;
  std::size_t count = 0;
  std::string_view text = checked.text;
  // Each statement's pattern is read again for every such hover, so the cost grows with the whole
  // text.
  for (const ItemSpan& item : checked.outline.items) {
    if (item.kind != ItemKind::Statement) continue;
    PatternReading reading = readPattern(text, item.begin + 1, item.end);
    bool holds = false;
    for (std::size_t i = 0; i < reading.pieces.size() && !holds; ++i) {
      const PatternPiece& piece = reading.pieces[i];
      if (piece.kind != PatternPiece::Text) continue;
      // A one-byte key is compared with what the piece stands for, so an escaped character matches
      // its plain key. A longer key is compared with the bytes as written.
      if (key.size() == 1) {
        holds = textByte(text.substr(piece.begin, piece.end - piece.begin)) == key[0];
      } else {
        holds = text.substr(piece.begin, key.size()) == key;
      }
    }
    if (!holds) continue;
    // Counting goes on after the eighth name, which is what lets the list end in the number left
    // out: 11 statements give 8 names and "and 3 more".
    if (++count <= kMostNamed) {
      named.push_back("`" + shortName(item.name) + "` (line " + std::to_string(item.line) + ")");
    }
  }
  if (count == 0) return "No statement's text holds it.";
  std::string list = "Statements whose text holds it: ";
  for (std::size_t i = 0; i < named.size(); ++i) list += (i > 0 ? ", " : "") + named[i];
  if (count > named.size()) list += " and " + std::to_string(count - named.size()) + " more";
  return list + ".";
}

std::optional<Description> eventKeyAt(const CheckedText& checked, const ItemSpan& item, std::uint64_t offset) {
  // The key follows the item's first byte and the opening apostrophe. For an item at 100 with a
  // one-byte key, the key is byte 102 and the range described is 101 to 104, both ends accepted
  // for the cursor.
  std::uint64_t keyAt = item.begin + 2;
  if (keyAt >= checked.text.size()) return std::nullopt;
  std::uint64_t keyEnd = keyAt + characterBytes(checked.text, static_cast<std::size_t>(keyAt));
  // The apostrophes around the key belong to it.
  std::uint64_t end = std::min<std::uint64_t>(keyEnd + 1, item.end);
  if (offset < item.begin + 1 || offset > end) return std::nullopt;
  std::string_view key = checked.text.substr(keyAt, keyEnd - keyAt);
  std::string text = "The key " + keyShown(key) + ": the actions after it are carried out each time it is typed.";
  return Description{text + "\n\n" + statementsTyping(checked, key), item.begin + 1, end};
}

std::optional<Description> settingValueAt(const CheckedText& checked, const ItemSpan& item, std::uint64_t offset) {
  std::uint64_t valueFrom = item.begin + item.name.size();
  // On the name itself there is no value to describe; hoverAt then goes on to tell what the
  // keyword sets.
  if (offset <= valueFrom) return std::nullopt;
  std::string_view line = checked.text.substr(valueFrom, item.end - valueFrom);
  std::size_t equals = line.find('=');
  // The cursor must be past the equals sign. In `vars=a` at offset 0 the sign is at 4, so offset 4
  // gives nothing and 5 is the first that does.
  if (equals == std::string_view::npos || offset <= valueFrom + equals) return std::nullopt;
  std::uint64_t begin = valueFrom + equals + 1;
  std::uint64_t end = item.end;
  while (end > begin && (checked.text[end - 1] == '\r' || checked.text[end - 1] == '\n')) --end;
  for (const ValueMeaning& meaning : kValueMeanings) {
    if (meaning.keyword == item.name) {
      return Description{"The value of `" + item.name + "`. " + std::string(meaning.means), begin, end};
    }
  }
  for (const VariableSpan& variable : checked.outline.variables) {
    if (variable.name == item.name) {
      return Description{"The value that the variable `" + item.name + "` starts with.", begin, end};
    }
  }
  return std::nullopt;
}

std::optional<Description> patternPieceAt(const CheckedText& checked, const ItemSpan& item, std::uint64_t offset) {
  PatternReading reading = readPattern(checked.text, item.begin + 1, item.end);
  for (const PatternPiece& piece : reading.pieces) {
    if (piece.kind != PatternPiece::Wildcard && piece.kind != PatternPiece::Command) continue;
    // The end is exclusive here, unlike in wordAround: between two adjoining pieces the cursor
    // belongs to the second.
    if (offset < piece.begin || offset >= piece.end) continue;
    const PatternCommand* command = patternCommand(checked.text.substr(piece.begin, piece.end - piece.begin));
    if (command == nullptr) return std::nullopt;
    return Description{"`" + std::string(command->written) + "`: " + std::string(command->does), piece.begin,
                       piece.end};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Description> describeAt(const CheckedText& checked, std::uint64_t offset) {
  // Action words are tried before the item is looked up, and an offset that is on none of them
  // falls through to the description its item's kind gives.
  if (std::optional<Description> word = actionWordAt(checked, offset)) return word;
  const ItemSpan* item = itemAt(checked.outline, offset);
  if (item == nullptr) return std::nullopt;
  switch (item->kind) {
    case ItemKind::EventDefinition: return eventKeyAt(checked, *item, offset);
    case ItemKind::Setting: return settingValueAt(checked, *item, offset);
    case ItemKind::Statement: return patternPieceAt(checked, *item, offset);
    case ItemKind::Comment: break;
  }
  return std::nullopt;
}

}  // namespace tarnvell::lsp
