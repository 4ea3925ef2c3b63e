// The format guide's table of hints, notes and fix-its against the program: each row's example
// is checked, and its first error (or, in a row with no code, its first warning) must have one
// of the row's codes, one of its plain messages, one of its notes and its help, and a fix-it
// exactly where the row names one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/runner.h"

namespace tarnvell::test {
namespace {

struct Row {
  std::size_t line;                // in the guide
  std::vector<std::string> cells;  // Mistake, Example, Code, Plain message, Note, Fix-it
};

std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|' && line[i - 1] != '\\') {
      std::size_t first = cell.find_first_not_of(' ');
      std::size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell.push_back(line[i]);
    }
  }
  return cells;
}

std::vector<Row> hintRows() {
  std::ifstream guide(std::string(TARNVELL_SOURCE_DIR) + "/docs/format.md");
  std::vector<Row> rows;
  bool inSection = false;
  std::size_t number = 0;
  for (std::string line; std::getline(guide, line);) {
    ++number;
    if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) inSection = line == "### Hints, notes and fix-its";
    if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| Mistake |", 0) == 0) continue;
    rows.push_back({number, cellsOf(line)});
  }
  return rows;
}

// The texts between backticks in a cell.
std::vector<std::string> quoted(const std::string& cell) {
  std::vector<std::string> texts;
  for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
    std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    // A '|' in a table is written "\|".
    std::string text = cell.substr(open + 1, close - open - 1);
    for (std::size_t bar = text.find("\\|"); bar != std::string::npos; bar = text.find("\\|", bar)) {
      text.erase(bar, 1);
    }
    texts.push_back(text);
    open = close + 1;
  }
  return texts;
}

// An example as the guide writes it: \n, \t, \\ and \xHH.
std::string unescaped(const std::string& written) {
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\' || i + 1 == written.size()) {
      text.push_back(written[i]);
      continue;
    }
    char c = written[++i];
    if (c == 'n') {
      text.push_back('\n');
    } else if (c == 't') {
      text.push_back('\t');
    } else if (c == 'x') {
      text.push_back(static_cast<char>(std::stoi(written.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

bool among(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& each : texts) {
    if (each == text) return true;
  }
  return false;
}

TEST(HintsTable, EveryRowIsWhatTheProgramSays) {
  std::vector<Row> rows = hintRows();
  ASSERT_GE(rows.size(), 30u);
  for (const Row& row : rows) {
    SCOPED_TRACE("docs/format.md:" + std::to_string(row.line));
    ASSERT_EQ(row.cells.size(), 6u);
    std::vector<std::string> example = quoted(row.cells[1]);
    ASSERT_EQ(example.size(), 1u);
    RunResult run = runOnFiles({{"t.def", unescaped(example[0])}}, {"--check", "--format=json", "t.def"});
    nlohmann::json report = nlohmann::json::parse(run.output);
    const std::string& codes = row.cells[2];
    const char* severity = codes.empty() ? "warning" : "error";
    const nlohmann::json* found = nullptr;
    for (const nlohmann::json& diagnostic : report.at("diagnostics")) {
      if (diagnostic.at("severity") == severity) {
        found = &diagnostic;
        break;
      }
    }
    ASSERT_NE(found, nullptr) << run.output;
    const nlohmann::json& diagnostic = *found;
    if (!codes.empty() && codes != "any") {
      std::string code = std::to_string(diagnostic.at("code").get<int>());
      std::string listed = ", " + codes + ",";
      EXPECT_NE(listed.find(" " + code + ","), std::string::npos) << code << " is not among " << codes;
    }
    std::vector<std::string> messages = quoted(row.cells[3]);
    if (!messages.empty() && row.cells[3].rfind("the fault's", 0) != 0) {
      EXPECT_TRUE(among(messages, diagnostic.at("message").get<std::string>())) << run.output;
    }
    std::vector<std::string> notes;
    std::string help;
    for (const std::string& note : quoted(row.cells[4])) {
      if (note.rfind("help: ", 0) == 0) {
        help = note.substr(6);
      } else {
        notes.push_back(note);
      }
    }
    EXPECT_EQ(diagnostic.value("help", std::string()), help) << run.output;
    if (!notes.empty()) {
      bool noted = false;
      for (const nlohmann::json& note : diagnostic.value("notes", nlohmann::json::array())) {
        noted = noted || among(notes, note.at("message").get<std::string>());
      }
      EXPECT_TRUE(noted) << run.output;
    }
    const std::string& fixIt = row.cells[5];
    if (fixIt != "the fault's") {
      EXPECT_EQ(diagnostic.contains("fixits"), !fixIt.empty()) << run.output;
    }
  }
}

}  // namespace
}  // namespace tarnvell::test
