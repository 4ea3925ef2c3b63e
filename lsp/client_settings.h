// What the client said it can do at initialize, and the editor's settings for the server
// (the section "tarnvell": "warnings" as the -W names, "maxErrors"), read from the protocol's
// JSON. Anything missing or of another shape leaves the default.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"

namespace tarnvell::lsp {

struct ClientTraits {
  bool hoverInMarkdown = true;
  bool signatureInMarkdown = false;
  bool completionDocsInMarkdown = false;
  bool snippets = false;
  bool tagUnnecessary = false;
  bool documentChanges = false;  // a rename's WorkspaceEdit as documentChanges
  bool configuration = false;    // the client answers workspace/configuration
};

ClientTraits clientTraitsOf(const nlohmann::json& initializeParams);

// The settings that the section's object gives, from the defaults on; the entries of
// "warnings" apply left to right as -W does ("all", "none", "error", NAME, no-NAME). The
// entries it does not know are returned.
std::vector<std::string> applySettings(const nlohmann::json& section, CheckSettings& settings);

}  // namespace tarnvell::lsp
