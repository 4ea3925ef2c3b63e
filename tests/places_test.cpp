// Where faults and warnings are placed: the line and column of the offending character as
// editors count them (tabs to 8k+1, carriage returns counting nothing, a UTF-8 sequence its
// display width), for every kind of fault, with its source line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "loader/definition.h"

namespace tarnvell {
namespace {

Diagnostics check(const std::string& contents, bool warnings = false, std::size_t piece = 0) {
  Definition definition;
  LoadOptions options;
  options.warnings = warnings;
  return definition.load(std::make_unique<MemorySource>(contents, piece), options);
}

std::string where(const Place& place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

struct PlaceCase {
  const char* name;
  std::string file;
  int code;
  const char* place;        // LINE:COLUMN
  std::string sourceLine;
};

class FaultPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(FaultPlaces, AreTheOffendingCharacter) {
  const PlaceCase& c = GetParam();
  for (std::size_t piece : {0, 1, 3}) {
    Diagnostics d = check(c.file, false, piece);
    ASSERT_TRUE(d.fault.has_value());
    EXPECT_EQ(d.fault->code, c.code);
    EXPECT_EQ(where(d.fault->place), c.place) << "read in pieces of " << piece;
    EXPECT_EQ(d.fault->place.sourceLine, c.sourceLine);
  }
}

const PlaceCase kPlaces[] = {
    {"LineOfABlank", "tabs = 1\n x\n", 1, "2:1", " x"},
    {"StrayCharacterAfterText", "tabs = 1\n\n-\n", 1, "3:1", "-"},
    {"SettingWithoutEquals", "stringchar\n", 17, "1:11", "stringchar"},
    {"SettingAfterTab", "onelinecomm\t-\n", 17, "1:17", "onelinecomm\t-"},
    {"VarsDuplicate", "vars = a, a\n", 18, "1:11", "vars = a, a"},
    {"VarsCommaAtEnd", "vars = a,\r\n", 19, "1:10", "vars = a,"},
    {"VarsAfterCrInLine", "vars = a\r b\n", 16, "1:10", "vars = a b"},
    {"UnknownSetting", "\nstringchr = \"a\"\n", 8, "2:1", "stringchr = \"a\""},
    {"StatementCommand", ".a?/b?.\n", 3, "1:3", ".a?/b?."},
    {"StatementEscape", "tabs=1\n.x\t\\q?.\n", 15, "2:9", ".x\t\\q?."},
    {"StatementEscapeAfterUtf8", ".\xc3\xa9\xc3\xa9\\q?.\n", 15, "1:4", ".\xc3\xa9\xc3\xa9\\q?."},
    // An overlong form is no character: its bytes count one each, as in the caret's padding.
    {"StatementEscapeAfterOverlongBytes", ".\xe0\x80\x80\\q?.\n", 15, "1:5", ".\xe0\x80\x80\\q?."},
    {"StatementEndOfFile", ".abc\ndef", 0, "2:4", "def"},
    {"OptionalNotClosedOnLaterLine", ".a?[b\nc?.\n", 4, "2:2", "c?."},
    {"ActionOnThirdLineOfFive", "vars = x\n.'k' x+1\nx+2\nput(y)\nx+3\n.\n", 8, "4:5", "put(y)"},
    {"ActionRestAfterCrLf", "vars = x\r\n.'k' x+1\r\nif(x=1)<\r\nx+1 >>.\r\n", 24, "4:6", "x+1 >>."},
    {"ActionWithoutQuoteAtEnd", ".'k' if(tabs=1)<\n\n.\n", 25, "3:1", "."},
    {"ActionInStatementEvent", ".a?tabs+1 frob(1).?.\n", 2, "1:11", ".a?tabs+1 frob(1).?."},
    {"TabBeforeColumn", "\t\t.x?/?.\n", 1, "1:1", "\t\t.x?/?."},
    // Columns as a terminal shows the line: wide characters take two, combining marks none,
    // and the bytes of a sequence that the place cuts one each.
    {"AfterWideCharacters", ".\xe6\x97\xa5\xe6\x9c\xac?%?.\n", 2, "1:6", ".\xe6\x97\xa5\xe6\x9c\xac?%?."},
    {"AfterFullwidthAndTab", ".\xef\xbc\xa1\t?%?.\n", 2, "1:9", ".\xef\xbc\xa1\t?%?."},
    {"AfterCombiningMark", ".e\xcc\x81\xe2\x83\x9d?%?.\n", 2, "1:3", ".e\xcc\x81\xe2\x83\x9d?%?."},
    // The key's closing apostrophe is missing: the fault stands where it belongs.
    {"InsideACutSequence", ".'\"\xe2\x82\xac'\n", 12, "1:4", ".'\"\xe2\x82\xac'"},
    // A Ctrl-Z ends the input, not the line that the report shows, nor its count.
    {"SourceLinePastCtrlZ", ".a?%?.\x1a b\nmore\n", 2, "1:3", ".a?%?.\x1a b"},
    {"SettingLineWithCtrlZ", "tabs=1\x1a\n", 1, "1:6", "tabs=1\x1a"},
    {"SettingLineWithCtrlZOnLineTwo", "\ntabs=1\x1a\x1a\n", 1, "2:6", "tabs=1\x1a\x1a"},
    {"CrBeforeCtrlZ", ".a?.\r\x1a\n", 1, "1:5", ".a?.\x1a"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultPlaces, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PlaceCase>& test) { return test.param.name; });

TEST(FaultPlaces, TabsMoveToTheNextColumnOfEight) {
  Diagnostics d = check(".ab\tc\td?)?.\n");
  ASSERT_TRUE(d.fault.has_value());
  EXPECT_EQ(d.fault->code, 26);
  EXPECT_EQ(where(d.fault->place), "1:18");
  EXPECT_EQ(d.fault->place.indexInLine, 7u);
}

// The offset is that of the character the caret points at: past the carriage returns that
// the reader drops.
TEST(FaultPlaces, AnOffsetOnCarriageReturnsIsTheCharacterAfterThem) {
  const struct {
    std::string file;
    std::uint64_t offset;
  } cases[] = {{".a?.\r\x1a\n", 5}, {".a?.\r\r\x1a", 6}, {"vars = a,\r\n", 10}};
  for (const auto& c : cases) {
    for (std::size_t piece : {0, 1, 3}) {
      Diagnostics d = check(c.file, false, piece);
      ASSERT_TRUE(d.fault.has_value());
      EXPECT_EQ(d.fault->place.offset, c.offset) << c.file << " in pieces of " << piece;
    }
  }
}

TEST(FaultPlaces, TheClassicQuoteIsUnchanged) {
  Diagnostics d = check("vars = x\n.'k' x+1\nput(y)\n.\n");
  ASSERT_TRUE(d.fault.has_value());
  EXPECT_TRUE(d.fault->textForm);
  EXPECT_EQ(d.fault->classicLine, 4);
  EXPECT_EQ(d.fault->quote, "y");
}

// A source that spoils every byte once it has handed it out, as a file rewritten while it is
// read: what is reported and drawn must be what was read the first time.
class SpoilingSource : public ByteSource {
 public:
  explicit SpoilingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    std::size_t n = std::min<std::size_t>({capacity, bytes_.size() - next_, 5});
    for (std::size_t i = 0; i < n; ++i) {
      into[i] = static_cast<unsigned char>(bytes_[next_ + i]);
      bytes_[next_ + i] = 'X';
    }
    next_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

TEST(FaultPlaces, AreWhatWasReadWhateverTheFileBecomes) {
  const std::string file = "' a comment\n.a?(b?/c?)?.\nvars = x\n.'k' x+1\nput(y)\n.\n";
  Definition definition;
  Diagnostics d = definition.load(std::make_unique<SpoilingSource>(file));
  ASSERT_TRUE(d.fault.has_value());
  EXPECT_EQ(d.fault->quote, "y");
  EXPECT_EQ(where(d.fault->place), "5:5");
  EXPECT_EQ(d.fault->place.sourceLine, "put(y)");

  Definition sound;
  ASSERT_TRUE(sound.load(std::make_unique<SpoilingSource>(".a?(b?/c?)?.\n")).sound());
  Arena arena;
  const PatternNode* root = sound.statementTree(0, arena);
  EXPECT_EQ(root->textView(), "a");
  EXPECT_EQ(root->choice->textView(), "b");
}

}  // namespace
}  // namespace tarnvell
