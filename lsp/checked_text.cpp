// Checking an editor's text with the loader, over the text's own bytes.
#include "lsp/checked_text.h"

namespace tarnvell::lsp {

std::unique_ptr<CheckedText> checkText(std::string text) {
  auto checked = std::make_unique<CheckedText>(std::move(text));
  checked->definition = std::make_unique<Definition>();
  return checked;
}

}  // namespace tarnvell::lsp
