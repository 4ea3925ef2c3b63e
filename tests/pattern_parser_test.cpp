// The trees that keyword statements load into, node for node, in a compact printed form:
// a node is its text in double quotes ("-" for none), followed by its links in linkOrder:
// " (...)" a choice part, " [...]" an optional part, " !" an event, " > " the continuation,
// " | " the next alternative. Wildcards print as \1 \2 \3; a broken parent link as " ^bad".
#include <gtest/gtest.h>

#include <string>

#include "loader/definition.h"
#include "pattern/pattern_parser.h"
#include "tests/statement_loader.h"

namespace tarnvell {
namespace {

// Text that is absent prints as a bare -, while empty text prints as "" and a text of one hyphen
// as "-", so the three stay apart. The backslash is escaped too, so a stored backslash before a 1
// prints as \\1 and not as the wildcard \1.
void printText(const PatternNode& node, std::string& into) {
  if (!node.hasText()) {
    into += '-';
    return;
  }
  into += '"';
  for (char c : node.textView()) {
    switch (c) {
      case '\0': into += "\\0"; break;
      case '\1': into += "\\1"; break;
      case '\2': into += "\\2"; break;
      case '\3': into += "\\3"; break;
      case '\t': into += "\\t"; break;
      case '\n': into += "\\n"; break;
      case '\\': into += "\\\\"; break;
      case '"': into += "\\\""; break;
      default: into += c;
    }
  }
  into += '"';
}

// Walks a sequence with a loop; only nested parts recurse (the trees here are small).
std::string printSequence(const PatternNode* node) {
  std::string printed;
  while (node != nullptr) {
    printText(*node, printed);
    // Stays null unless the node has a continuation or an alternative, and a null next ends the
    // loop.
    const PatternNode* next = nullptr;
    int named = 0;
    for (SlotKind kind : node->linkOrder) {
      const PatternNode* child = nullptr;
      switch (kind) {
        case SlotKind::Free: continue;
        // An event is not a PatternNode with a parent to check, so it counts itself and skips the
        // check below the switch.
        case SlotKind::Event:
          printed += node->event != nullptr ? " !" : " !missing";
          ++named;
          continue;
        case SlotKind::Choice:
          child = node->choice;
          // A choice named in linkOrder but null prints as " ()", as an empty sequence prints
          // nothing, and the check below then adds the bad mark.
          printed += " (" + printSequence(child) + ")";
          break;
        case SlotKind::Optional:
          child = node->optional;
          printed += " [" + printSequence(child) + "]";
          break;
        case SlotKind::Continuation:
          child = next = node->continuation;
          printed += " > ";
          break;
        case SlotKind::Alternative:
          child = next = node->alternative;
          printed += " | ";
          break;
      }
      ++named;
      if (child == nullptr || child->parent != node) printed += "^bad ";
    }
    // The links the node holds must be as many as linkOrder names: one set but not named, or named
    // twice, prints " #stray". The alternative of a node without a parent is left out here, as
    // loadAndPrint reports it with "^root".
    int present = (node->continuation != nullptr) + (node->choice != nullptr) +
                  (node->optional != nullptr) + (node->event != nullptr) +
                  (node->alternative != nullptr && node->parent != nullptr);
    if (present != named) printed += " #stray";
    node = next;
  }
  return printed;
}

// Every statement of the file, one printed tree a line.
std::string loadAndPrint(const std::string& contents, std::size_t piece = 0) {
  Definition view;
  test::loadQuietly(view, contents, piece);
  std::string printed;
  for (std::size_t i = 0; i < view.statementCount(); ++i) {
    // Each statement has its own arena, and its tree is printed before that arena goes out of
    // scope.
    Arena arena;
    const PatternNode* root = view.statementTree(i, arena);
    if (root->parent != nullptr || root->alternative != nullptr) printed += "^root ";
    printed += printSequence(root) + "\n";
  }
  return printed;
}

struct TreeCase {
  const char* statement;
  const char* tree;
};

TEST(PatternParser, StatementsLoadIntoTheirTrees) {
  // The raw strings need the ~ delimiter because a tree may itself hold )" as in "(\1)". Text is
  // stored on both sides of a part even when empty: .a?(b?/c?/d?)?. ends in > "" for the nothing
  // between ?) and the full stop. An alternative hangs on the last node of the one before it, so
  // in "a" ! > "" | "b" it is the empty text that links to "b". Of four dots the first three make
  // the wildcard and the fourth stays text.
  const TreeCase cases[] = {
      {".if?(?$?/(?$)?)then?[else?]?.", R"~("if" ("\1" | "(\1)") > "then" ["else"] > "")~"},
      {".abc?.", R"~("abc")~"},
      {".?.", R"~("")~"},
      {".a?(b?/c?/d?)?.", R"~("a" ("b" | "c" | "d") > "")~"},
      {".?[?[a?]?]?.", R"~("" ["" ["a"] > ""] > "")~"},
      {".?(?/?)?.", R"~("" ("" | "") > "")~"},
      {".a?[b?(c?/d?)e?]f?.", R"~("a" ["b" ("c" | "d") > "e"] > "f")~"},
      // wildcards and the full stop
      {".a??b?.", R"~("a?b")~"},
      {".x...y?.", R"~("x\2y")~"},
      {".x..y?.", R"~("x..y")~"},
      {".x.?.", R"~("x.")~"},
      {".a....?.", R"~("a\2.")~"},
      {".a?*b?$c?.", R"~("a\3b\1c")~"},
      // escapes, a text over two lines, quotes and blanks, a byte 0
      {".a\\tb\\nc\\\\d\\\"e\\'f?.", R"~("a\tb\nc\\d\"e'f")~"},
      {".a\nb?.", R"~("a\nb")~"},
      {".say \"x\" 'y'?.", R"~("say \"x\" 'y'")~"},
      // events belong to the text stored just before them
      {".a?tabs+1.b?.", R"~("a" ! > "b")~"},
      {".?tabs+1.?.", R"~("" ! > "")~"},
      {".a?tabs+1.?spaces-1.?.", R"~("a" ! > "" ! > "")~"},
      {".?(a?tabs+1.?/b?)?.", R"~("" ("a" ! > "" | "b") > "")~"},
      {".?[?tabs+1.?]?.", R"~("" ["" ! > ""] > "")~"},
  };
  for (const TreeCase& c : cases) {
    std::string statement = c.statement;
    EXPECT_EQ(loadAndPrint(statement + "\n"), std::string(c.tree) + "\n") << statement;
  }
}

TEST(PatternParser, AByteZeroIsTextAndKeepsWhatFollows) {
  // The length 7 is needed, since a string built from the bare literal would end at the zero byte
  // and hold only .a
  EXPECT_EQ(loadAndPrint(std::string(".a\0b?.\n", 7)), "\"a\\0b\"\n");
}

TEST(PatternParser, EveryStatementIsKeptInFileOrder) {
  EXPECT_EQ(loadAndPrint(".a?.\n' between\n.b?(c?)?.\n\n.d?.\n"),
            "\"a\"\n\"b\" (\"c\") > \"\"\n\"d\"\n");
  Definition none;
  test::loadQuietly(none, "' no statements\n");
  EXPECT_EQ(none.statementCount(), 0u);
}

TEST(PatternParser, ReadsTheSameOverEveryBufferEdgeAndLineEnd) {
  const std::string file = ".a...b..c?[d\\te?(f?/g?)?]?tabs+1.h?.\n.i?.\n";
  const std::string tree = "\"a\\2b..c\" [\"d\\te\" (\"f\" | \"g\") > \"\"] > \"\" ! > \"h\"\n\"i\"\n";
  // Piece 0 is what the other tests load with; the tree must not depend on the value.
  for (std::size_t piece = 0; piece <= 3; ++piece) {
    EXPECT_EQ(loadAndPrint(file, piece), tree) << piece;
  }
  std::string crlf;
  for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(loadAndPrint(crlf, 1), tree);
}

TEST(PatternParser, ALongRunOfTextIsStoredWhole) {
  std::string run(100000, 'x');
  // The zero in the middle shows that the length is kept, as the comparison covers all 100000
  // bytes.
  run[50000] = '\0';
  Definition view;
  test::loadQuietly(view, "." + run + "?.\n");
  ASSERT_EQ(view.statementCount(), 1u);
  Arena arena;
  EXPECT_EQ(view.statementTree(0, arena)->textView(), run);
}

TEST(PatternParser, PartsNestAThousandDeep) {
  std::string open;
  std::string close;
  for (int i = 0; i < kMaxPartDepth; ++i) {
    open += i % 2 == 0 ? "?(" : "?[";
    // Closers go in at the front so that the innermost part closes first: three levels give ?(?[?(
    // and ?)?]?).
    close.insert(0, i % 2 == 0 ? "?)" : "?]");
  }
  Definition view;
  test::loadQuietly(view, "." + open + "x" + close + "?.\n");
  int depth = 0;
  Arena arena;
  const PatternNode* node = view.statementTree(0, arena);
  // Each node on the way down holds one part, so every step is one level, and the walk ends at the
  // node without parts, the x.
  while (node->choice != nullptr || node->optional != nullptr) {
    node = node->choice != nullptr ? node->choice : node->optional;
    ++depth;
  }
  EXPECT_EQ(depth, kMaxPartDepth);
  EXPECT_EQ(node->textView(), "x");
}

TEST(PatternParser, LongAlternativeChainsAndEventRunsLoad) {
  constexpr int kCount = 100000;
  std::string alternatives = ".?(";
  std::string events = ".";
  for (int i = 0; i < kCount; ++i) {
    // The last alternative closes the part instead of adding ?/, which would leave an empty one
    // after it.
    alternatives += i + 1 < kCount ? "a?/" : "a?)?.\n";
    events += "e?tabs+1.";
  }
  events += "?.\n";
  Definition view;
  test::loadQuietly(view, alternatives + events);
  int count = 0;
  Arena arena;
  for (const PatternNode* n = view.statementTree(0, arena)->choice; n != nullptr; n = n->alternative) {
    ASSERT_EQ(n->textView(), "a");
    ++count;
  }
  EXPECT_EQ(count, kCount);
  count = 0;
  for (const PatternNode* n = view.statementTree(1, arena); n != nullptr; n = n->continuation) {
    // The chain has one node more than there are events, the empty text before the full stop, so
    // events are counted and not nodes.
    count += n->event != nullptr;
  }
  EXPECT_EQ(count, kCount);
}

}  // namespace
}  // namespace tarnvell
