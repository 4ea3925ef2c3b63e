// Checking an editor's text with the loader, over the text's own bytes, warnings on, reading
// on after each fault up to the most an editor is shown; the warnings
// that the editor's settings turn off are dropped.
#include "lsp/checked_text.h"

#include <algorithm>
#include <cstring>

#include "loader/fix_it_check.h"

namespace tarnvell::lsp {

namespace {

// The document's bytes handed to the loader where they lie.
class ViewSource final : public ByteSource {
 public:
  explicit ViewSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    std::size_t size = std::min(capacity, bytes_.size());
    if (size > 0) std::memcpy(into, bytes_.data(), size);
    bytes_.remove_prefix(size);
    return size;
  }
  std::uint64_t sizeHint() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace

std::unique_ptr<CheckedText> checkText(std::string_view text, const CheckSettings& settings) {
  auto checked = std::make_unique<CheckedText>(text);
  checked->settings = settings;
  checked->definition = std::make_unique<Definition>();
  LoadOptions options;
  options.warnings = true;
  options.outline = &checked->outline;
  // Room for the tokens of a dense text from the start (pages that stay unused cost nothing),
  // so that the list is not copied as it grows.
  checked->outline.tokens.reserve(text.size());
  options.maxFaults = settings.maxFaults;
  // A statement is drawn from the text itself.
  options.keepStatements = false;
  checked->diagnostics = checked->definition->load(std::make_unique<ViewSource>(text), options);
  std::vector<Warning>& warnings = checked->diagnostics.warnings;
  warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                [&](const Warning& warning) {
                                  std::optional<std::size_t> index = warningIndex(warning.name);
                                  return index && !settings.warningShown[*index];
                                }),
                 warnings.end());
  checkFixIts(text, true, checked->diagnostics);
  return checked;
}

}  // namespace tarnvell::lsp
