// The action reader and compiler (to be completed by the action language work).
#include "action/action_compiler.h"

#include "diag/report.h"

namespace tarnvell {

EventNode* readActions(Definition& definition, EventNode** link) {
  *link = definition.arena.make<EventNode>();
  for (;;) {
    int c = definition.reader.get();
    if (c == '.' || c == LineReader::kEnd) break;
  }
  return *link;
}

void compileActions(EventNode&, std::string_view, const VariableTable&, Arena&, std::int64_t) {}

}  // namespace tarnvell
