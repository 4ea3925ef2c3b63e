// One editor text checked in memory: what the checker found in it and where its items stand,
// with the definition read from it kept for drawing its statements. The text itself is the
// document's: it is viewed, not copied, and must stay unchanged while this is used.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "diag/fault.h"
#include "diag/outline.h"
#include "diag/warning_names.h"
#include "loader/definition.h"
#include "lsp/positions.h"

namespace tarnvell::lsp {

// The faults of one text that an editor is shown by default; the check stops at the last.
constexpr std::size_t kMaxPublishedFaults = 100;

// How a text is checked and its findings shown, as the editor's settings and the client's
// abilities have it.
struct CheckSettings {
  CheckSettings() { warningShown.fill(true); }
  std::array<bool, kWarningCount> warningShown;  // by index in kWarningNames
  bool warningsAsErrors = false;
  std::size_t maxFaults = kMaxPublishedFaults;  // 0: every fault
  bool tagUnnecessary = false;  // the client shows a diagnostic's Unnecessary tag
};

struct CheckedText {
  std::string_view text;
  Diagnostics diagnostics;
  Outline outline;
  std::unique_ptr<Definition> definition;
  LineIndex lines{text};
  CheckSettings settings;

  explicit CheckedText(std::string_view checkedText) : text(checkedText), lines(text) {}
  CheckedText(const CheckedText&) = delete;
  CheckedText& operator=(const CheckedText&) = delete;
};

// Checks the text, which must outlive the result, going on after each fault up to the most
// the settings allow, and keeps the warnings they show; the disk is never read.
std::unique_ptr<CheckedText> checkText(std::string_view text, const CheckSettings& settings = {});

}  // namespace tarnvell::lsp
