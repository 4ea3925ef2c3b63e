// The keyword statements as the pager needs them: how many there are, the drawing of one on
// a canvas, and whether one's text holds a string. Pages are drawn only when asked for.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/canvas.h"
#include "loader/definition.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"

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

// The statements of a loaded definition, each tree built again from its bytes when drawn or
// searched, and kept until the next one is.
class DefinitionPages : public StatementPages {
 public:
  explicit DefinitionPages(const Definition& definition) : definition_(definition) {}
  std::size_t count() const override { return definition_.statementCount(); }
  void draw(std::size_t i, Canvas& canvas) const override;
  // Looks in the statement's bytes as the file holds them, from the character after its '.'
  // to its closing "?.".
  bool sourceHolds(std::size_t i, std::string_view text) const override;

 private:
  const PatternNode* tree(std::size_t i) const;

  const Definition& definition_;
  mutable Arena arena_;
};

}  // namespace tarnvell
