// Warnings handed on as a load goes give, batch after batch and then the diagnostics' own,
// exactly the warnings of a load that keeps them all, on one thread and on several; and a
// file of many warnings is not held whole, unless a variable not yet used, or a fault, makes
// the later ones wait for the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/output_sink.h"
#include "diag/gnu_report.h"
#include "diag/json_report.h"
#include "loader/definition.h"
#include "loader/fix_it_check.h"
#include "reader/byte_source.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

struct Batches final : WarningStream {
  void take(std::vector<Warning>& warnings) override {
    ++count;
    for (Warning& warning : warnings) taken.push_back(std::move(warning));
  }
  int count = 0;
  std::vector<Warning> taken;
};

std::string shown(const std::vector<Warning>& warnings) {
  std::string text;
  for (const Warning& warning : warnings) {
    text += std::to_string(warning.place.line) + ":" + std::to_string(warning.place.column) + " " +
            warning.name + " " + warning.message + "\n";
  }
  return text;
}

// 10000 second event definitions for one key, each using `a`, between `head` and `tail`.
std::string manyWarnings(const std::string& head, const std::string& tail) {
  std::string file = head;
  for (int i = 0; i < 10000; ++i) file += ".'k' a+1,\n  put(\"x\").\n.s" + std::to_string(i) + "?.\n";
  return file + tail;
}

TEST(WarningStream, GivesTheWarningsOfALoadThatKeepsThemAll) {
  struct Case {
    const char* name;
    std::string file;
    bool heldToTheEnd;  // by the variable never used, or used last
  };
  const Case cases[] = {
      {"every variable used early", manyWarnings("vars = a\n", ""), false},
      {"a variable never used", manyWarnings("vars = a, b\n", ""), true},
      {"a variable used only at the end", manyWarnings("vars = a, b\n", ".'z' b+1.\n"), true},
      {"a variable declared late, used at once", manyWarnings("vars = a\n", "vars = c\n.'z' c+1.\n"), false},
      {"a fault half-way, further faults looked for",
       manyWarnings("vars = a\n", "") + "-\n" + manyWarnings("", "?\n"), false},
  };
  for (const Case& c : cases) {
    for (int jobs : {1, 3}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(jobs) + " threads");
      LoadOptions options;
      options.warnings = true;
      options.jobs = jobs;
      options.chunkBytes = jobs > 1 ? 4096 : 0;
      options.maxFaults = 10;
      Definition kept;
      Diagnostics all = kept.load(std::make_unique<MemorySource>(c.file), options);
      Batches batches;
      options.warningStream = &batches;
      Definition streamed;
      Diagnostics rest = streamed.load(std::make_unique<MemorySource>(c.file), options);

      std::vector<Warning> together = std::move(batches.taken);
      for (Warning& warning : rest.warnings) together.push_back(std::move(warning));
      EXPECT_EQ(shown(together), shown(all.warnings));
      EXPECT_EQ(rest.fault.has_value(), all.fault.has_value());
      EXPECT_EQ(rest.furtherFaults.size(), all.furtherFaults.size());
      ASSERT_GE(all.warnings.size(), 9999u);
      if (c.heldToTheEnd) {
        // Nothing goes before the variable's use: at most one batch, after it.
        EXPECT_LE(batches.count, 1);
      } else {
        EXPECT_GT(batches.count, 1);
        // What is held at the end is the last few hundred warnings, and those after a fault.
        EXPECT_LT(rest.warnings.size(), all.fault ? 10500u : 1000u);
      }
    }
  }
}

// The check writes the warnings handed on first, then the rest with the faults, all in file
// order: the same report as of a load that keeps them all.
TEST(WarningStream, TheCheckWritesTheReportOfALoadThatKeepsThemAll) {
  const std::string files[] = {
      manyWarnings("vars = a\n", "") + "-\n" + manyWarnings("", "?\n"),
      manyWarnings("vars = a, b\n", ""),
  };
  for (const std::string& file : files) {
    LoadOptions options;
    options.warnings = true;
    options.maxFaults = 10;
    Definition kept;
    Diagnostics all = kept.load(std::make_unique<MemorySource>(file), options);
    std::string expected;
    OutputSink sink(-1);
    sink.captureInto(&expected);
    writeGnuDiagnostics(sink, "many.def", all);
    sink.flush();
    test::RunResult run = test::runOnFiles({{"many.def", file}}, {"--check", "--max-errors=10", "many.def"});
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors == expected);
    EXPECT_EQ(run.status, all.sound() ? 0 : 255);
  }
}

// Faults of a load that reads on after each are handed on as found, after the warnings before
// them, and none is kept: so a file of millions of faults is never held whole.
TEST(WarningStream, FaultsGoOnAsTheyAreFound) {
  struct Taken final : WarningStream {
    void take(std::vector<Warning>& warnings) override {
      for (const Warning& warning : warnings) order += "w" + std::to_string(warning.place.line) + " ";
    }
    void takeFault(Fault& fault) override { order += "f" + std::to_string(fault.place.line) + " "; }
    std::string order;
  };
  std::string file = "tabz = 4\nvars = a\n.'k' a+1.\n.'k' a+1.\n.kw ?x?.\n";
  for (int i = 0; i < 1000; ++i) file += ".kw ?x?.\n";
  for (int jobs : {1, 3}) {
    Taken taken;
    LoadOptions options;
    options.jobs = jobs;
    options.chunkBytes = 256;
    options.warnings = true;
    options.maxFaults = 0;
    options.warningStream = &taken;
    options.faultsStreamed = true;
    Definition definition;
    Diagnostics found = definition.load(std::make_unique<MemorySource>(file), options);
    EXPECT_FALSE(found.fault);
    EXPECT_TRUE(found.furtherFaults.empty());
    EXPECT_EQ(found.streamedFaults, 1002u);
    EXPECT_FALSE(found.sound());
    EXPECT_EQ(taken.order.substr(0, 12), "f1 w4 f5 f6 ") << "with " << jobs << " threads";
  }
}

// Under --max-errors other than 1, the gnu report and the json object written as the faults
// are found are byte for byte those of the load that holds them all.
TEST(WarningStream, FaultsWrittenAsFoundMatchTheHeldReport) {
  const std::string files[] = {
      manyWarnings("vars = a\n", "") + "-\n" + manyWarnings("", "?\n"),
      "vars = a\n.'k' a+1.\n.'k' a+1.\ntabz = 4\n.'k' a+1.\n.kw ?x?.\n\x01 \xff\xfe\n.k ?y?.\n",
      "' \xe2\x80\xae\n.kw ?(a?/b?)?. x\nspaces 3\ntabs =\n.kw ?x?.\n.q ?[a?]?.\n",
  };
  for (const std::string& file : files) {
    for (std::size_t maxFaults : {0, 3}) {
      LoadOptions options;
      options.warnings = true;
      options.maxFaults = maxFaults;
      options.wholeQuotes = false;
      Definition kept;
      Diagnostics all = kept.load(std::make_unique<MemorySource>(file), options);
      ASSERT_FALSE(all.sound());
      checkFixIts(file, true, all);  // as a check does, over its whole file
      std::string gnu;
      OutputSink sink(-1);
      sink.captureInto(&gnu);
      writeGnuDiagnostics(sink, "f.def", all);
      sink.flush();
      std::string limit = "--max-errors=" + std::to_string(maxFaults);
      for (const char* jobs : {"-j1", "-j4"}) {
        test::RunResult run = test::runOnFiles({{"f.def", file}}, {"--check", jobs, limit, "f.def"});
        EXPECT_TRUE(run.errors == gnu) << run.errors << "\n----\n" << gnu;
        EXPECT_EQ(run.status, 255);
        run = test::runOnFiles({{"f.def", file}}, {"--check", "--format=json", jobs, limit, "f.def"});
        EXPECT_EQ(run.output, jsonReportLine("f.def", all, nullptr));
      }
    }
  }
}

}  // namespace
}  // namespace tarnvell
