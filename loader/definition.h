// Everything read from one definition file: the chain of keyword statements, the event
// definitions, the eleven string settings and the variables. Its records live in its arena
// and go with it at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "action/records.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"
#include "reader/byte_source.h"
#include "reader/line_reader.h"
#include "loader/variable_table.h"

namespace tarnvell {

// The index of a string setting.
enum SettingSlot : int {
  StringCharacter = 0,
  StringCharacter2 = 1,
  OneLineComment = 2,
  StartCommentBlock = 3,
  EndCommentBlock = 4,
  EndStatement = 5,
  StartBlock = 6,
  StartBlock2 = 7,
  EndBlock = 8,
  EndBlock2 = 9,
  DuplicateCharacter = 10,
};
constexpr int kSettingCount = 11;

struct Definition {
  Definition();
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  // Opens the named file and reads it whole; a fault ends the run with its report.
  void load(const std::string& name);
  // The same over a source already opened (none: the file could not be opened).
  void load(const std::string& name, std::unique_ptr<ByteSource> source);

  // Declared first, so that they outlive every pointer into them: the loader's arena, and
  // those of the threads that read statements and event definitions beside it.
  Arena arena;
  std::vector<Arena> sideArenas;
  PatternNode* statements = nullptr;  // the first statement's root; null when the file holds none
  EventNode* events = nullptr;
  LineReader reader;
  std::uint64_t length = 0;  // where the loader stops: the file's length short of trailing CRs
  std::optional<std::string> settings[kSettingCount];
  VariableTable variables;

  // Working storage of setting lines, reused from line to line.
  std::string settingName;
  std::string settingRest;

 private:
  // The items from the reader's position to the end; with workers >= 0, '.' items are read
  // by an ItemPool with that many workers.
  void readItems(int workers);
};

}  // namespace tarnvell
