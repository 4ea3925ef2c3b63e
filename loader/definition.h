// Everything read from one definition file: the chain of keyword statements, the event
// definitions, the eleven string settings and the variables. Its records live in its arena
// and go with it at once. Loading writes nothing: it returns what it found.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "action/records.h"
#include "diag/fault.h"
#include "diag/outline.h"
#include "loader/variable_table.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"
#include "reader/byte_source.h"
#include "reader/line_reader.h"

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

struct LoadOptions {
  int jobs = 1;              // threads that may read (1: the loader's alone)
  bool warnings = false;     // whether warnings are looked for
  Outline* outline = nullptr;  // filled when given
};

struct Definition {
  Definition();
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  // Reads the whole source; returns the first fault (the file then holds what was read before
  // it) and the warnings before it.
  Diagnostics load(std::unique_ptr<ByteSource> source, const LoadOptions& options = {});

  Arena arena;  // declared first, so that it outlives every pointer into it
  PatternNode* statements = nullptr;  // the first statement's root; null when the file holds none
  EventNode* events = nullptr;
  std::uint64_t statementCount = 0;
  std::uint64_t eventCount = 0;
  LineReader reader;
  std::uint64_t length = 0;  // where the loader stops: the file's length short of trailing CRs
  std::optional<std::string> settings[kSettingCount];
  VariableTable variables;

  // Working storage of setting lines, reused from line to line.
  std::string settingName;
  std::string settingRest;
};

}  // namespace tarnvell
