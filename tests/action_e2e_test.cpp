// Action texts read from whole definition files: where a text ends, the line its reports carry,
// and the event list a sound file leaves in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/output_sink.h"
#include "reader/byte_source.h"
#include "loader/definition.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

struct FileCase {
  std::string_view contents;
  std::string report;  // what follows the header; empty when the file is sound
};

TEST(ActionFiles, ReportsCarryTheLineOfTheClosingFullStop) {
  const FileCase cases[] = {
      // A fault on the first line of a text whose '.' stands two lines further down.
      {"vars = x,y\n.'k' x*1\n\n  y=2.\n",
       "Error in Line 4: General Error.\n\"*1\n\n  y=2\"\n"},
      // The end of the input ends the text: the reader then stands one past a last newline.
      {"vars = x\n.'k' x+1\nif(x=1)<\n", "Error in Line 4: if statement not finished with '>'.\n"},
      {"vars = x\n.'k' x+1\nif(x=1)<", "Error in Line 3: if statement not finished with '>'.\n"},
      {"vars = x\n.'a' x+1.\n.'b' x+2\n  foo.\n", "Error in Line 4: ( expected.\n\"\"\n"},
      // A '.' inside double quotes does not end the text; a line break stays in the string.
      {"vars = x\n.'k' put(\"a.\nb\") x*.\n", "Error in Line 3: General Error.\n\"*\"\n"},
      // Carriage returns are dropped before the compiler sees the text.
      {"vars = x\r\n.'k' x*1\r\n.\r\n", "Error in Line 3: General Error.\n\"*1\n\"\n"},
      // A backslash takes the '.' after it into the text.
      {".'k' \\. x.\n", "Error in Line 1: ( expected.\n\"\\. x\"\n"},
      // Single quotes are not tracked: the '.' between them ends the text.
      {".'k' copyto('.').\n", "Error in Line 1: ' expected.\n\"\"\n"},
      // The end of the input right after a backslash is taken into the text as the character
      // 255, which no escape holds.
      {".'k' put(\"a\\", "Error in Line 1: Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' "
                        "instead.\n\"\xff\"\n"},
      {".'k' put(\"a.", "Error in Line 1: \" expected.\n\"\"a.\"\n"},
  };
  for (const FileCase& c : cases) {
    RunResult result = runInProcess(c.contents);
    EXPECT_EQ(result.output, header() + c.report) << "file: " << c.contents;
    EXPECT_EQ(result.status, 255) << "file: " << c.contents;
  }
}

TEST(ActionFiles, SoundEventDefinitionsLeaveTheListingAsItWas) {
  const std::string_view sound[] = {
      "vars = x\n.'k' if (x >= 1 &\n x < 5) <\n  put(\"a.b\"), x-1\n>\n.\n",
      // The double quote between single quotes runs on to the next one; the ',' and '.' after
      // the constant stand inside it, so the text ends at the last '.'.
      "vars = x\n.'k' copyto('\"'),.x\".\n",
      // A byte 255 ends the text as the end of the input does.
      "vars = x\n.'k' outdeltabs()\xFF\n",
      "vars = x\n.'a' x+1.\n.'b' .\n.'c' outgoback(2)\n.\n",
  };
  std::string expected = runInProcess("vars = x\n").output;
  for (std::string_view contents : sound) {
    RunResult result = runInProcess(contents);
    EXPECT_EQ(result.output, expected) << "file: " << contents;
    EXPECT_EQ(result.status, 0) << "file: " << contents;
  }
}

TEST(ActionFiles, TheBuiltProgramReportsAndEndsWith255) {
  RunResult result = runOnFile("vars = x\n.'k' if(x=1)<\nput(x)\n>>.\n");
  EXPECT_EQ(result.output, header() + "Error in Line 4: misplaced '>' - no if statement to end.\n"
                                      "\">\"\n");
  EXPECT_EQ(result.status, 255);
}

TEST(ActionFiles, EventDefinitionsStandInFileOrderWithTheirKeys) {
  Definition definition;
  std::string ignored;
  out().reset();
  out().captureInto(&ignored);
  definition.load(std::make_unique<MemorySource>(
                               "vars = x\n.'a' x+1, put(\"hi\").\n.'b' .\n.'c' if(x=2)<>.\n", 3));
  out().captureInto(nullptr);

  const EventNode* a = definition.events;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->key, 'a');
  ASSERT_NE(a->actions, nullptr);
  EXPECT_EQ(a->actions->kind, ActionKind::Add);
  ASSERT_NE(a->actions->next, nullptr);
  EXPECT_EQ(std::string(a->actions->next->text, a->actions->next->textLength), "hi");
  EXPECT_EQ(a->lastAction, a->actions->next);

  const EventNode* b = a->next;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->key, 'b');
  EXPECT_EQ(b->actions, nullptr);
  EXPECT_EQ(b->lastAction, nullptr);

  const EventNode* c = b->next;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->key, 'c');
  ASSERT_NE(c->actions, nullptr);
  EXPECT_EQ(c->actions->kind, ActionKind::IfCondition);
  EXPECT_EQ(c->actions->next->kind, ActionKind::EndIf);
  EXPECT_EQ(c->next, nullptr);
}

}  // namespace
}  // namespace tarnvell::test
