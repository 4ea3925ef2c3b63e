// A file checked in chunks on several threads gives exactly what one thread gives, wherever
// the chunk edges fall: inside statements and action texts that run over several lines,
// before and after a vars line far down the file, at a fault (a variable declared twice among
// them), at a Ctrl-Z, in CR LF files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/output_sink.h"
#include "diag/gnu_report.h"
#include "driver/run.h"
#include "loader/checked_stretch.h"
#include "loader/definition.h"
#include "reader/byte_source.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

test::RunResult runWith(const std::string& file, unsigned jobs, std::size_t chunkBytes) {
  LoadOptions options;
  options.jobs = jobs;
  options.chunkBytes = chunkBytes;
  return test::captureRun([&](RunSinks& sinks) {
    return viewDefinition(sinks, "t.def", std::make_unique<MemorySource>(file), nullptr, options, 3);
  });
}

// Items of every kind, some over several lines, with a second vars line in the middle whose
// variable later items use, and values and settings given again and again.
std::string manyItems() {
  std::string file = "vars = depth\nstringchar =\"'\",\"x\"\n";
  for (int i = 0; i < 400; ++i) {
    std::string n = std::to_string(i);
    file += ".s" + n + "?(a?/b\nc?tabs+1,\n  depth-1.?)?.\n";
    file += "' comment " + n + "\n";
    file += ".'k' if(depth>" + n + ")< put(\"x. y\")\n>.\n";
    file += "depth = " + n + "\n";
    if (i == 200) file += "vars = late\n";
    if (i > 200) file += ".l" + n + "?late+1.?.\nlate = " + n + "\n";
    if (i % 50 == 0) file += "onelinecomm =\"" + n + "\"\n\n";
  }
  return file;
}

// The file with "vars = twice" at the first line end after a quarter of it, and again at the
// first line end `apart` bytes further on.
std::string twice(const std::string& file, std::size_t apart) {
  std::size_t first = file.find('\n', file.size() / 4) + 1;
  std::size_t second = file.find('\n', first + apart) + 1;
  return file.substr(0, first) + "vars = twice\n" + file.substr(first, second - first) +
         "vars = twice\n" + file.substr(second);
}

TEST(ChunkChecks, GiveWhatOneThreadGivesWhereverTheChunksEnd) {
  const std::string sound = manyItems();
  std::string crlf;
  for (char c : sound) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string files[] = {
      sound,
      crlf,
      sound.substr(0, sound.size() / 2) + ".bad?/x?.\n" + sound.substr(sound.size() / 2),
      sound.substr(0, sound.size() * 3 / 4) + "\x1a" + sound.substr(sound.size() * 3 / 4),
      sound.substr(0, sound.size() - 7),
      "vars = early\n" + sound + "early = 4\n",
      // declared twice, a few chunks apart: a chunk checked before the loader saw the first
      // must not pass
      twice(sound, 300),
      twice(sound, 3000),
  };
  for (const std::string& file : files) {
    test::RunResult alone = runWith(file, 1, 1 << 18);
    for (std::size_t chunk : {1, 17, 256, 4096, 65536}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes, a file of " +
                   std::to_string(file.size()));
      test::RunResult threaded = runWith(file, 4, chunk);
      EXPECT_EQ(threaded.status, alone.status);
      EXPECT_TRUE(threaded.output == alone.output);
    }
  }
}

// Workers start a little way into the first chunk with the variables declared so far; one
// declared after that, still in the first chunk or further on, and used after it, makes
// every chunk checked before it be checked again.
TEST(ChunkChecks, CheckAgainWhatWasCheckedBeforeALaterDeclaration) {
  std::string items;
  for (int i = 0; i < 120; ++i) {
    std::string n = std::to_string(i);
    items += ".s" + n + "?(a?/b\nc?depth+1,\n  depth-1.?)?.\n' comment " + n + "\ndepth = " + n + "\n";
  }
  std::string later;
  for (int i = 0; i < 120; ++i) later += ".l" + std::to_string(i) + "?late+1.?.\nlate = 2\n";
  std::string head = "vars = depth\n";
  while (head.size() < 100000) head += items;
  std::string tail;
  while (tail.size() < 900000) tail += later + items;
  for (const std::string& file : {head + "vars = late\n" + tail, head + tail + "vars = late\n" + later}) {
    test::RunResult alone = runWith(file, 1, 1 << 18);
    for (std::size_t chunk : {1 << 16, 1 << 18}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes");
      test::RunResult threaded = runWith(file, 4, chunk);
      EXPECT_EQ(threaded.status, alone.status);
      EXPECT_TRUE(threaded.output == alone.output);
    }
  }
}

// Every warning with its place and message, then the fault's place.
std::string diagnosticsWith(const std::string& file, unsigned jobs, std::size_t chunkBytes) {
  Definition definition;
  LoadOptions options;
  options.jobs = jobs;
  options.chunkBytes = chunkBytes;
  options.warnings = true;
  Diagnostics found = definition.load(std::make_unique<MemorySource>(file), options);
  std::string shown;
  for (const Warning& w : found.warnings) {
    shown += std::to_string(w.place.offset) + " " + std::to_string(w.place.line) + ":" +
             std::to_string(w.place.column) + " " + w.name + ": " + w.message + " | " +
             w.place.sourceLine + "\n";
  }
  if (found.fault) {
    shown += "fault " + std::to_string(found.fault->code) + " at " +
             std::to_string(found.fault->place.line) + ":" + std::to_string(found.fault->place.column);
  }
  return shown;
}

TEST(ChunkChecks, FindTheWarningsOneThreadFinds) {
  // Every event definition after the first has a key seen before; statements swallowed, values
  // without digits, blanks before quotes and characters after "?." stand among them.
  std::string file = "vars = unused\n" + manyItems();
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    std::size_t lineEnd = file.find('\n', file.size() * (i + 1) / 41);
    // After a line of its own that ends an item: a comment line.
    lineEnd = file.find("' comment", lineEnd);
    lineEnd = file.find('\n', lineEnd);
    file.insert(lineEnd, "\n.w" + n + "?depth+1\n.e" + n + "?.;\ntabs = x\n"
                                              "endstatement = \";\"\n.'k' depth+1\n.'z' depth=-.\n");
  }
  const std::string faulty = file.substr(0, file.size() * 2 / 3) + "\n.x?/?.\n" +
                             file.substr(file.size() * 2 / 3);
  for (const std::string& each : {file, faulty}) {
    std::string alone = diagnosticsWith(each, 1, 1 << 18);
    ASSERT_NE(alone.find("duplicate-event"), std::string::npos) << alone.substr(0, 2000);
    ASSERT_NE(alone.find("swallowed-item"), std::string::npos);
    for (std::size_t chunk : {64, 1000, 4096, 65536}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes");
      std::string threaded = diagnosticsWith(each, 4, chunk);
      EXPECT_TRUE(threaded == alone) << threaded.substr(0, 3000);
    }
  }
}

// The gnu report of a load that goes on after its faults, up to `maxFaults`.
std::string everyFaultWith(const std::string& file, unsigned jobs, std::size_t chunkBytes,
                           std::size_t maxFaults) {
  Definition definition;
  LoadOptions options;
  options.jobs = jobs;
  options.chunkBytes = chunkBytes;
  options.warnings = true;
  options.maxFaults = maxFaults;
  Diagnostics found = definition.load(std::make_unique<MemorySource>(file), options);
  std::string text;
  OutputSink sink(-1);
  sink.captureInto(&text);
  writeGnuDiagnostics(sink, "t.def", found);
  sink.flush();
  return text + "statements " + std::to_string(definition.statementCount()) + ", events " +
         std::to_string(definition.eventCount) + "\n";
}

TEST(ChunkChecks, GoOnAfterEachFaultAsOneThreadDoes) {
  // Faults of every kind among the items, some inside action texts that run on over lines
  // that may begin an item, one in a vars line that declares a variable before it.
  std::string file = manyItems();
  const char* faults[] = {
      ".bad?/x?.\n", "vars = fresh, fresh\nfresh = 3\n", ".'q' dpeth+1,\ndepth=0,\nput(\"q\").\n",
      "  indented = 1\n", ".open?(a?/b\n.next?.\n", "tabz = 4\n.'r' tabs+1.\n",
  };
  for (int i = 0; i < 30; ++i) {
    std::size_t at = file.find("' comment", file.size() * static_cast<std::size_t>(i + 1) / 31);
    file.insert(file.find('\n', at) + 1, faults[i % 6]);
  }
  for (std::size_t maxFaults : {0, 7}) {
    std::string alone = everyFaultWith(file, 1, 1 << 18, maxFaults);
    std::size_t errors = 0;
    for (std::size_t at = alone.find(": error: "); at != std::string::npos; at = alone.find(": error: ", at + 1)) ++errors;
    if (maxFaults == 0) {
      EXPECT_GE(errors, 30u) << alone;
    } else {
      EXPECT_EQ(errors, maxFaults) << alone;
    }
    for (std::size_t chunk : {64, 1000, 65536}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes, up to " +
                   std::to_string(maxFaults) + " faults");
      std::string threaded = everyFaultWith(file, 4, chunk, maxFaults);
      EXPECT_TRUE(threaded == alone) << threaded.substr(0, 3000);
    }
  }
}

// The fix-it of an unknown variable as one thread offers it: appended to the last vars line
// before the use, even where that line was read by a worker; and no vars line is looked for
// after a Ctrl-Z, where the input ends.
TEST(ChunkChecks, OfferTheFixItsOfUnknownVariablesThatOneThreadOffers) {
  const std::string files[] = {
      "vars = a, b, c\na = 5\n.if?' sample\ntabs = 4\nvars = dteh\npendstatement =\";\"\n"
      ".(?$?/(?$)?)then?[elsebegin?[?$?]?depth+1.?.\n.'{' depth+1,put(\"{\").?]?.\n\n",
      "' begin?[?$?]?depth+1.?,\n.'{'sample\ntabs = 4\nvars = depth\nendstatement =\";\"\n"
      ".begin?[\xff\xff\xff  ?$?]?depth+1.?.\n.'{' depth+1,put\"3\"\n.\x1a\x1as = 4\nvars = ?(?$?/(?$)\n",
  };
  EXPECT_NE(everyFaultWith(files[0], 1, 1 << 18, 0).find("fix-it: insert ', depth' at 5:12"), std::string::npos);
  for (const std::string& file : files) {
    std::string alone = everyFaultWith(file, 1, 1 << 18, 0);
    for (std::size_t chunk : {16, 24, 40}) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes");
      EXPECT_EQ(everyFaultWith(file, 4, chunk, 0), alone);
    }
  }
}

}  // namespace
}  // namespace tarnvell

namespace tarnvell {
namespace {

// A stretch's warning moved into the file's lines: its place, its notes and the line its
// message names, also when the number grows by a digit.
TEST(CheckedStretch, ShiftLinesMovesEveryLineOfAWarning) {
  Warning warning;
  warning.message = "the event begun on line 9, whose own closing '.' is probably missing";
  warning.namedLine = 9;
  warning.namedLineAt = std::string("the event begun on line ").size();
  warning.place.line = 10;
  warning.notes.push_back({"begun here", {}});
  warning.notes.back().place.line = 9;
  shiftLines(warning, 991);
  EXPECT_EQ(warning.message, "the event begun on line 1000, whose own closing '.' is probably missing");
  EXPECT_EQ(warning.namedLine, 1000);
  EXPECT_EQ(warning.place.line, 1001);
  EXPECT_EQ(warning.notes.back().place.line, 1000);
}

}  // namespace
}  // namespace tarnvell
