// Checking an editor's text with the loader, over the text's own bytes, warnings on, reading
// on after each fault up to the most an editor is shown.
#include "lsp/checked_text.h"

namespace tarnvell::lsp {

std::unique_ptr<CheckedText> checkText(std::string text) {
  auto checked = std::make_unique<CheckedText>(std::move(text));
  checked->definition = std::make_unique<Definition>();
  LoadOptions options;
  options.warnings = true;
  options.outline = &checked->outline;
  options.maxFaults = kMaxPublishedFaults;
  checked->diagnostics = checked->definition->load(std::make_unique<MemorySource>(checked->text), options);
  for (std::size_t i = 0; i < checked->definition->statementCount(); ++i) {
    checked->statements.push_back(checked->definition->statementTree(i, checked->trees));
  }
  return checked;
}

}  // namespace tarnvell::lsp
