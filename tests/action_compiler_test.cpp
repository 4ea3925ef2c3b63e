// The action compiler over texts in memory: every report with its exact quote, and the records
// that sound texts compile into.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "action/action_compiler.h"
#include "console/output_sink.h"
#include "diag/classic_report.h"
#include "loader/variable_table.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

constexpr std::int64_t kLine = 7;

struct Compiled {
  std::string report;  // empty when the text is sound
  int status = 0;
  std::string shape;   // the records, one word each
  // Lets a test check the length of a list too long to spell out as a shape.
  std::size_t records = 0;
};

const char* kindName(ActionKind kind) {
  switch (kind) {
    case ActionKind::Add: return "Add";
    case ActionKind::Subtract: return "Subtract";
    case ActionKind::Assign: return "Assign";
    case ActionKind::Put: return "Put";
    case ActionKind::OutGoBack: return "OutGoBack";
    case ActionKind::CopyUntil: return "CopyUntil";
    case ActionKind::CopyTo: return "CopyTo";
    case ActionKind::OutDelTabs: return "OutDelTabs";
    case ActionKind::OutDelSpaces: return "OutDelSpaces";
    case ActionKind::OutDelSeparates: return "OutDelSeparates";
    case ActionKind::IfCondition: return "If";
    case ActionKind::OrCondition: return "Or";
    case ActionKind::AndCondition: return "And";
    case ActionKind::EndIf: return "EndIf";
  }
  // Reached only by a value outside the kinds above. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point out a new kind that has no name here.
  return "?";
}

// Indexed by the numeric value of the record's comparison, so the order must follow that
// enumeration: ">=" stands at 4. Reordering either one alone would make describe print the wrong
// sign.
const char* kComparisons[] = {"=", "!=", ">", "<", ">=", "<="};

// Only the fields each kind sets: "Add(2,5)", "Put(\"ab\")", "Put(3)", "If(2>=-3)", "EndIf".
std::string describe(const ActionNode& record) {
  std::string d = kindName(record.kind);
  switch (record.kind) {
    case ActionKind::Add:
    case ActionKind::Subtract:
    case ActionKind::Assign:
      return d + "(" + std::to_string(record.variable) + "," + std::to_string(record.value) + ")";
    case ActionKind::Put:
      // A null text marks a put of a variable. An empty string must therefore keep a non-null text
      // with length 0, or put("") would be shown as a variable's index instead of Put("").
      if (record.text == nullptr) return d + "(" + std::to_string(record.variable) + ")";
      return d + "(\"" + std::string(record.text, record.textLength) + "\")";
    case ActionKind::OutGoBack:
    case ActionKind::CopyUntil:
    case ActionKind::CopyTo:
      return d + "(" + std::to_string(record.value) + ")";
    case ActionKind::IfCondition:
    case ActionKind::OrCondition:
    case ActionKind::AndCondition:
      return d + "(" + std::to_string(record.variable) +
             kComparisons[static_cast<int>(record.comparison)] + std::to_string(record.value) + ")";
    default:
      return d;
  }
}

// Variables: tabs 0, spaces 1, x 2, y 3, and the words of the language as names when asked.
Compiled compile(std::string_view text, bool wordsAsVariables = false) {
  VariableTable variables;
  // The table's constructor has already taken 0 and 1, so the order of these calls fixes the
  // indices that the expected shapes use.
  variables.declare("x");
  variables.declare("y");
  if (wordsAsVariables) {
    variables.declare("if");
    variables.declare("put");
  }
  Arena arena;
  EventNode event;
  Compiled result;
  ActionFault fault{};
  if (!compileActions(&event, text, variables, &arena, &fault)) {
    // The classic report that a text of line 7 gives for the fault.
    Fault classic;
    classic.code = fault.code;
    classic.textForm = true;
    classic.classicLine = kLine;
    classic.quoted = fault.quote != ActionFault::Quote::Nothing;
    // "x*5" fails at offset 1 and quotes "*5". A fault at the end of the text leaves the quote
    // empty but still quoted, so the report shows an empty pair of quotes. The bound also keeps
    // substr from throwing on an offset past the end.
    if (fault.quote == ActionFault::Quote::Rest && fault.at < text.size()) classic.quote = text.substr(fault.at);
    // Only the name is quoted, not what follows it: in "if(z=1)<>" that is the one character at
    // offset 3. With no name, as in "if()<>", the length is 0.
    if (fault.quote == ActionFault::Quote::Name) classic.quote = text.substr(fault.at, fault.length);
    test::RunResult run = test::captureRun([&](RunSinks& sinks) {
      writeClassicReport(sinks.out, classic);
      return 255;
    });
    result.report = run.output;
    // Sound texts keep the 0 set above, so this tells the two outcomes apart even without looking
    // at the report.
    result.status = 255;
  }
  // The list is walked after a fault as well, which lets a test see the records appended before
  // it. The words are copies, so nothing in the result points into the arena or the event, which
  // end with this call.
  for (const ActionNode* r = event.actions; r != nullptr; r = r->next) {
    if (!result.shape.empty()) result.shape += ' ';
    result.shape += describe(*r);
    ++result.records;
  }
  return result;
}

// The quote goes in unescaped, so its line breaks and zero bytes must appear in the output just as
// they stand in the text.
std::string report(std::string_view message, std::string_view quote) {
  return "Error in Line 7: " + std::string(message) + ".\n\"" + std::string(quote) + "\"\n";
}
// Differs from report with an empty quote, which still has a second line holding two quote marks.
std::string bareReport(std::string_view message) {
  return "Error in Line 7: " + std::string(message) + ".\n";
}

// These messages are matched byte for byte, spelling and spacing included, so a change of wording
// in the report must be made here too.
constexpr std::string_view kGeneral = "General Error";
constexpr std::string_view kUnsupported = "Unsoported Key function";
constexpr std::string_view kUnknownVariable = "Unknown variable name";
constexpr std::string_view kNumber = "Illegal number format.only (+),(-),0-9 are allowed";
constexpr std::string_view kOpen = "( expected";
constexpr std::string_view kClose = ") expected";
constexpr std::string_view kDoubleQuote = "\" expected";
constexpr std::string_view kEscape = "Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead";
constexpr std::string_view kApostrophe = "' expected";
constexpr std::string_view kJoin = "not a condition character. use: '&'(and) , '|'(or) , '^'(xor)";
constexpr std::string_view kLess = "< expected";
constexpr std::string_view kMisplaced = "misplaced '>' - no if statement to end";
constexpr std::string_view kUnfinished = "if statement not finished with '>'";

struct ErrorCase {
  // A text that holds a zero byte needs a view with an explicit length, since conversion from a
  // plain literal stops at the first zero.
  std::string_view text;
  std::string expected;
};

TEST(ActionCompiler, EveryFaultIsReportedWithItsExactQuote) {
  // Some neighbouring cases differ by rule. A lone sign is refused as a number in a condition, but
  // in "x=- 5" it gives 0 and the fault comes from the 5, which has no '(' after it. outgoback
  // refuses 0 and negatives after keeping the low 16 bits: 65535 becomes -1 and 65536 becomes 0.
  // In "if(x=1)<if(y=1)<>" the one '>' closes the inner condition, leaving the outer one open.
  const ErrorCase cases[] = {
      // Variable actions.
      {"x*5", report(kGeneral, "*5")},
      {"x", report(kGeneral, "")},
      {"x+a", report(kNumber, "a")},
      {"x = ", report(kNumber, "")},
      {"x+,y=2", report(kNumber, ",y=2")},
      {"x=- 5", report(kOpen, "")},  // the digits after a blank begin an item of their own
      // Conditions.
      {"if(x?1)<>", report(kGeneral, "?1)<>")},
      {"if(x!1)<>", report(kGeneral, "!1)<>")},
      {"if(x y=1)<>", report(kGeneral, "y=1)<>")},
      {"if(x", report(kGeneral, "")},
      {"if(x=+ 1)<>", report(kNumber, " 1)<>")},
      {"if(x=-)<>", report(kNumber, ")<>")},
      {"if(x=a)<>", report(kNumber, "a)<>")},
      {"if(x> =1)<>", report(kNumber, "=1)<>")},
      {"if(z=1)<>", report(kUnknownVariable, "z")},
      {"if()<>", report(kUnknownVariable, "")},
      {"if x=1", report(kOpen, "x=1")},
      {"if(x=1^y=2)<>", report(kJoin, "^y=2)<>")},
      {"if(x=1&z=2)<>", report(kUnknownVariable, "z")},
      {"if(x=1)", report(kLess, "")},
      {"if(x=1) x+1", report(kLess, "x+1")},
      {">", report(kMisplaced, ">")},
      {"x+1 if(x=1)<>>", report(kMisplaced, ">")},
      {"if(x=1)<", bareReport(kUnfinished)},
      {"if(x=1)<if(y=1)<>", bareReport(kUnfinished)},
      // Functions: the '(' is looked for before the name.
      {"foo", report(kOpen, "")},
      {"foo x", report(kOpen, "x")},
      {"foo(1)", report(kUnsupported, "foo")},
      {"(1)", report(kUnsupported, "")},
      {"Put(x)", report(kUnsupported, "Put")},
      {"\"a\"", report(kOpen, "\"a\"")},
      {std::string_view("\0x", 2), report(kOpen, std::string_view("\0x", 2))},
      {"put(1a)", report(kUnknownVariable, "1a")},
      {"put(z)", report(kUnknownVariable, "z")},
      {"put(-)", report(kDoubleQuote, "-)")},
      {"put(", report(kDoubleQuote, "")},
      {"put(\"abc", report(kDoubleQuote, "\"abc")},
      {"x=1 put( \"ab\nc", report(kDoubleQuote, "\"ab\nc")},
      {"put(\"a\\qb\")", report(kEscape, "qb\")")},
      {"put(\"a\\", report(kEscape, "")},
      {"put(\"a\" x)", report(kClose, "x)")},
      {"put(x", report(kClose, "")},
      {"outgoback(0)", report(kNumber, "0)")},
      {"outgoback(-3)", report(kNumber, "-3)")},
      {"outgoback()", report(kNumber, ")")},
      {"outgoback(x)", report(kNumber, "x)")},
      {"outgoback( 65535)", report(kNumber, " 65535)")},
      {"outgoback(65536)", report(kNumber, "65536)")},
      {"outgoback(3", bareReport(kClose)},
      {"outgoback(3 x+1", bareReport(kClose)},
      {"copyto(a)", report(kApostrophe, "a)")},
      {"copyto(", report(kApostrophe, "")},
      {"copyto('", report(kApostrophe, "")},
      {"copyto('a", report(kApostrophe, "")},
      {"copyto('ab')", report(kApostrophe, "b')")},
      {"copyto(' a')", report(kApostrophe, "a')")},
      {"copyuntil('')", report(kApostrophe, ")")},
      {"copyto('a' x)", report(kClose, "x)")},
      {"copyto('\\.')", report(kEscape, ".')")},
      {"copyto('\\", report(kEscape, "")},
      {"outdeltabs(x)", report(kClose, "x)")},
      {"outdelspaces", report(kOpen, "")},
      // The quote runs to the end of the text, over its line breaks.
      {"x+1\ny*2\n  y=3", report(kGeneral, "*2\n  y=3")},
  };
  for (const ErrorCase& c : cases) {
    Compiled compiled = compile(c.text);
    // A failed expectation does not end the loop, so one run shows every wrong case, each named by
    // its text.
    EXPECT_EQ(compiled.report, c.expected) << "text: " << c.text;
    EXPECT_EQ(compiled.status, 255) << "text: " << c.text;
  }
}

struct ShapeCase {
  std::string_view text;
  std::string_view shape;
};

TEST(ActionCompiler, SoundTextsCompileToTheirRecords) {
  // Values wrap as signed 16-bit numbers: 32768 becomes -32768, 65535 becomes -1, and 4294967297,
  // which is 65536 * 65536 + 1, becomes 1. After its number outgoback skips everything up to the
  // ')', so "3 junk, x+1" counts as 3. Character operands are shown as signed codes, so the byte
  // E9, 233, appears as 233 - 256 = -23.
  const ShapeCase cases[] = {
      {"", ""},
      {" \n\t", ""},
      {",,x=1,,", "Assign(2,1)"},
      {"x+5000 y-7 x=-2", "Add(2,5000) Subtract(3,7) Assign(2,-2)"},
      {"tabs = +3\n,spaces- 4\n", "Assign(0,3) Subtract(1,4)"},
      // A number's sign with no digit after it gives 0.
      {"x=-,y=+", "Assign(2,0) Assign(3,0)"},
      // Numbers keep their low 16 bits.
      {"x=32767 x=32768 x=-32768 x=65535 x=4294967297",
       "Assign(2,32767) Assign(2,-32768) Assign(2,-32768) Assign(2,-1) Assign(2,1)"},
      {"if(x>=-3&y!=2|x<5)<>", "If(2>=-3) And(3!=2) Or(2<5) EndIf"},
      {"if ( x = 1 | y <= +2 & x > 0 ) < x+1 >", "If(2=1) Or(3<=2) And(2>0) Add(2,1) EndIf"},
      {"if(x=1)<if(y=2)<put(\"a\")>x=0>",
       "If(2=1) If(3=2) Put(\"a\") EndIf Assign(2,0) EndIf"},
      {"put(\"a.b\\n\\t\\\\\\\"\\'c\")", "Put(\"a.b\n\t\\\"'c\")"},
      {"put( \"line\nbreak\" )", "Put(\"line\nbreak\")"},
      {"put(\"\") put(y)", "Put(\"\") Put(3)"},
      {"outgoback(3 junk, x+1)outgoback( +7)outgoback(\n2)outgoback(4294967297)",
       "OutGoBack(3) OutGoBack(7) OutGoBack(2) OutGoBack(1)"},
      {"copyuntil('a')copyto( ' ' )copyto('\\n' )copyto('\\'')copyto('\xE9')",
       "CopyUntil(97) CopyTo(32) CopyTo(10) CopyTo(39) CopyTo(-23)"},
      {"outdeltabs() outdelspaces( ) outdelseparates(\n)",
       "OutDelTabs OutDelSpaces OutDelSeparates"},
      // A '.' at the start of an item ends the list; it can only arrive inside double quotes.
      {"copyto('\"'),.x\"", "CopyTo(34)"},
  };
  for (const ShapeCase& c : cases) {
    Compiled compiled = compile(c.text);
    // An unexpected fault shows its message here, which explains the shape mismatch that may
    // follow.
    EXPECT_EQ(compiled.report, "") << "text: " << c.text;
    EXPECT_EQ(compiled.shape, c.shape) << "text: " << c.text;
  }
}

TEST(ActionCompiler, VariablesAreLookedUpBeforeTheWordsOfTheLanguage) {
  // The two words are declared after x and y and so take 4 and 5. The text then compiles to an
  // assignment and an addition, where otherwise "if" would begin a condition and need a '('.
  Compiled compiled = compile("if=3 put+1", true);
  EXPECT_EQ(compiled.report, "");
  EXPECT_EQ(compiled.shape, "Assign(4,3) Add(5,1)");
}

TEST(ActionCompiler, DeepNestingCompilesWithoutLimit) {
  std::string text;
  // A compiler that called itself once for each level would need 40000 nested calls here and could
  // run out of stack.
  constexpr int kDepth = 40000;
  for (int i = 0; i < kDepth; ++i) text += "if(x=1)<";
  std::string closed = text + std::string(kDepth, '>');
  Compiled sound = compile(closed);
  EXPECT_EQ(sound.report, "");
  // Each level gives one If and one EndIf, 80000 records in all.
  EXPECT_EQ(sound.records, static_cast<std::size_t>(2 * kDepth));
  // With 39999 closing characters for 40000 conditions, only the outermost stays open, and that
  // alone must be reported.
  Compiled open = compile(text + std::string(kDepth - 1, '>'));
  EXPECT_EQ(open.report, bareReport(kUnfinished));
}

TEST(ActionCompiler, RecordsAppendedBeforeAFaultStayInTheEvent) {
  Compiled compiled = compile("x=1 y=2 foo");
  EXPECT_EQ(compiled.report, report(kOpen, ""));
  // The two words and the space between them take 11 + 1 + 11 = 23 characters. Only this prefix is
  // compared, so the test makes no demand on what the list holds after it.
  EXPECT_EQ(compiled.shape.substr(0, 23), "Assign(2,1) Assign(3,2)");
}

}  // namespace
}  // namespace tarnvell
