// A statement's tree as its drawing needs it, kept as the parser's building steps in a byte
// string: texts (escapes resolved, wildcards coded) and the links, without the events'
// actions or anything of the source's spelling. Replaying the steps builds the very tree the
// parser builds without actions, and reads no statement again.
#pragma once

#include <string>
#include <string_view>

#include "pattern/pattern_node.h"
#include "reader/arena.h"

namespace tarnvell {

// One building step; a text step is followed by the text's length (seven bits a byte, the
// lowest first, the high bit set on every byte but the last) and its bytes.
enum class TreeStep : char {
  Text = 'T',         // the text gathered since the last command, stored in a node
  Event = 'E',        // an event link on the current node
  Choice = 'C',       // a choice part opens on the current node
  Optional = 'O',     // an optional part opens on the current node
  Alternative = 'A',  // the next alternative of the choice part begins
  Close = ')',        // the innermost open part is closed
};

inline void logStep(std::string& log, TreeStep step) { log.push_back(static_cast<char>(step)); }
void logText(std::string& log, std::string_view text);

// The tree these steps build, in `arena`; its texts lie in `log`, which must outlive it.
const PatternNode* treeFromLog(std::string_view log, Arena& arena);

}  // namespace tarnvell
