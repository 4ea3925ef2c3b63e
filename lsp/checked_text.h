// One editor text checked in memory: what the checker found in it and where its items stand,
// with the definition read from it kept for drawing its statements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "diag/fault.h"
#include "diag/outline.h"
#include "loader/definition.h"
#include "lsp/positions.h"

namespace tarnvell::lsp {

struct CheckedText {
  std::string text;
  Diagnostics diagnostics;
  Outline outline;
  std::unique_ptr<Definition> definition;
  Arena trees;  // where the statements' trees are built, once, for the life of the text
  // The statements read, in file order: the n-th statement item's root is statements[n].
  std::vector<const PatternNode*> statements;
  LineIndex lines{text};

  explicit CheckedText(std::string checkedText) : text(std::move(checkedText)), lines(text) {}
  CheckedText(const CheckedText&) = delete;
  CheckedText& operator=(const CheckedText&) = delete;
};

// The faults of one text that an editor is shown; the check stops at the last of them.
constexpr std::size_t kMaxPublishedFaults = 100;

// Checks the text, going on after each fault; the disk is never read.
std::unique_ptr<CheckedText> checkText(std::string text);

}  // namespace tarnvell::lsp
