// Where a load that goes on after a fault resumes: the lines that may begin an item, and a
// reading that goes back into the text of an event that ran on past such a line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loader/definition.h"
#include "loader/resumption.h"

namespace tarnvell {
namespace {

TEST(Resumption, LinesThatMayBeginAnItem) {
  struct Case {
    std::string line;
    bool resumes;
  } cases[] = {
      {".a?.", true}, {".'x' depth+1.", true}, {".", true},
      {"tabs = 4", true}, {"spaces\t=1", true}, {"depth=2", true}, {"vars = a", true},
      {"endstatement =\";\"", true}, {"stringchar ", true},
      {"tabs: 4", true},
      {"tabz = 4", true},        // a misspelt keyword is reported all the same
      {"Tabs = 4", true},
      {"depth+1,", false},       // an action, not a value line
      {"put(\"x\").", false},
      {"tabs", false},           // nothing after the name
      {"  tabs = 4", false}, {"' comment", false}, {"", false}, {"?)?.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(resumesAt(c.line), c.resumes) << c.line;
}

// "LINE:COLUMN code" of every fault, then the counts of what was read.
std::string faultsOf(const std::string& contents) {
  Definition definition;
  LoadOptions options;
  options.maxFaults = 0;
  Diagnostics found = definition.load(std::make_unique<MemorySource>(contents), options);
  std::string shown;
  auto show = [&](const Fault& fault) {
    shown += std::to_string(fault.place.line) + ":" + std::to_string(fault.place.column) + " " +
             std::to_string(fault.code) + "\n";
  };
  if (found.fault) show(*found.fault);
  for (const Fault& fault : found.furtherFaults) show(fault);
  return shown + std::to_string(definition.statementCount()) + " statements, " +
         std::to_string(definition.eventCount) + " events, " +
         std::to_string(definition.variables.count()) + " variables";
}

TEST(Resumption, ReadsAgainTheLinesAnEventRanOnOver) {
  // The first event has no '.' of its own: the '.' that begins line 3 closes it, and the
  // event definition on that line is read again after the fault on line 2 (each fault is
  // placed at the unknown variable).
  EXPECT_EQ(faultsOf("vars = d\n.'a' x+1\n.'b' d+1.\n.'c' y+1.\n"),
            "2:6 12\n4:6 12\n0 statements, 1 events, 3 variables");
  // Every name of a vars line with a fault is declared, as its fix-it would have it.
  EXPECT_EQ(faultsOf("vars = a, b c\nc = 1\nb = 1\n.s?b+1.?.\n"), "1:13 16\n1 statements, 0 events, 5 variables");
  // The reading goes on as if the fault were mended: the names of a vars line without its
  // comma are declared, an event whose actions failed is passed over to its closing '.', and
  // a word followed by a blank may begin an item (a misspelt keyword is still found).
  EXPECT_EQ(faultsOf("vars = depth count\n.'{' depth+1, count+1.\n"), "1:14 16\n0 statements, 1 events, 4 variables");
  EXPECT_EQ(faultsOf("vars = d\n.'a' d+x,\nd=0,\nput(\"{\").\ntabz = 1\n"), "2:8 11\n5:1 8\n0 statements, 0 events, 3 variables");
  // An unknown variable is reported once, and two names that one late line declares once.
  EXPECT_EQ(faultsOf(".'a' n+1.\n.'b' n-1.\n"), "1:6 12\n0 statements, 0 events, 2 variables");
  EXPECT_EQ(faultsOf(".'a' x+1.\n.'b' y+1.\nvars = x, y\n"), "1:6 12\n0 statements, 0 events, 4 variables");
  // The input ends inside the statement: nothing after it to go on with.
  EXPECT_EQ(faultsOf(".a?(b\n"), "1:6 5\n0 statements, 0 events, 2 variables");
}

}  // namespace
}  // namespace tarnvell
