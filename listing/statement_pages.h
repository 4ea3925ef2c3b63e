// The keyword statements as the pager needs them: how many there are, the drawing of one on
// a canvas, and whether one's text holds a string. Pages are drawn only when asked for.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/canvas.h"
#include "pattern/pattern_node.h"

namespace tarnvell {

class StatementPages {
 public:
  virtual ~StatementPages() = default;
  virtual std::size_t count() const = 0;
  // Clears the canvas and draws statement i (0-based) on it, its events numbered from 1.
  virtual void draw(std::size_t i, Canvas& canvas) const = 0;
  // Whether the source text of statement i holds `text`.
  virtual bool sourceHolds(std::size_t i, std::string_view text) const = 0;
};

// The statements of a loaded definition, from the chain of their roots.
class DefinitionPages : public StatementPages {
 public:
  explicit DefinitionPages(const PatternNode* first);
  std::size_t count() const override { return roots_.size(); }
  void draw(std::size_t i, Canvas& canvas) const override;
  // The loaded trees keep no source bytes, so this looks in each node's text with its
  // wildcards written as in the source (`?$`, `...`, `?*`): a string that runs across the
  // boundary of two nodes, or holds the marks of a part, is not found.
  bool sourceHolds(std::size_t i, std::string_view text) const override;

 private:
  std::vector<const PatternNode*> roots_;
};

}  // namespace tarnvell
