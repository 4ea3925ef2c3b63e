// One editor text checked in memory: what the checker found in it and where its items stand,
// with the definition read from it kept for drawing its statements. The text itself is the
// document's: it is viewed, not copied, and must stay unchanged while this is used.
#pragma once

#include <memory>
#include <string_view>

#include "diag/fault.h"
#include "diag/outline.h"
#include "loader/definition.h"
#include "lsp/positions.h"

namespace tarnvell::lsp {

struct CheckedText {
  std::string_view text;
  Diagnostics diagnostics;
  Outline outline;
  std::unique_ptr<Definition> definition;
  LineIndex lines{text};

  explicit CheckedText(std::string_view checkedText) : text(checkedText), lines(text) {}
  CheckedText(const CheckedText&) = delete;
  CheckedText& operator=(const CheckedText&) = delete;
};

// The faults of one text that an editor is shown; the check stops at the last of them.
constexpr std::size_t kMaxPublishedFaults = 100;

// Checks the text, which must outlive the result, going on after each fault; the disk is
// never read.
std::unique_ptr<CheckedText> checkText(std::string_view text);

}  // namespace tarnvell::lsp
