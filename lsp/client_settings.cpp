// Reading the client's capabilities and the editor's settings.
#include "lsp/client_settings.h"

namespace tarnvell::lsp {

namespace {

using nlohmann::json;

// The value at a path of keys, or null when the path is not there.
const json* valueAt(const json& from, std::initializer_list<const char*> keys) {
  // The result points into `from`, so it holds only while that JSON lives unchanged.
  const json* value = &from;
  for (const char* key : keys) {
    if (!value->is_object()) return nullptr;
    auto found = value->find(key);
    if (found == value->end()) return nullptr;
    value = &*found;
  }
  // A JSON null at the path still gives a non-null pointer here, so callers test the value's type
  // as well.
  return value;
}

// A missing path and a value that is not a boolean both read as false.
bool flagAt(const json& from, std::initializer_list<const char*> keys) {
  const json* value = valueAt(from, keys);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

// Whether markdown comes before plain text in a list of formats; `otherwise` for neither.
bool markdownFirst(const json* formats, bool otherwise) {
  if (formats == nullptr || !formats->is_array()) return otherwise;
  // The client's order decides: ["plaintext", "markdown"] gives false at its first entry, and
  // formats of other names are passed over.
  for (const json& format : *formats) {
    if (format == "markdown") return true;
    if (format == "plaintext") return false;
  }
  return otherwise;
}

bool holdsTag(const json* valueSet, int tag) {
  if (valueSet == nullptr || !valueSet->is_array()) return false;
  for (const json& each : *valueSet) {
    // The type is tested first because get<int>() throws on a value such as a string.
    if (each.is_number_integer() && each.get<int>() == tag) return true;
  }
  return false;
}

}  // namespace

ClientTraits clientTraitsOf(const json& params) {
  constexpr int kUnnecessary = 1;
  ClientTraits traits;
  // Without a usable format list, hover falls back to markdown while the two documentation formats
  // below fall back to plain text.
  traits.hoverInMarkdown = markdownFirst(valueAt(params, {"capabilities", "textDocument", "hover", "contentFormat"}), true);
  traits.signatureInMarkdown = markdownFirst(
      valueAt(params, {"capabilities", "textDocument", "signatureHelp", "signatureInformation", "documentationFormat"}),
      false);
  traits.completionDocsInMarkdown = markdownFirst(
      valueAt(params, {"capabilities", "textDocument", "completion", "completionItem", "documentationFormat"}), false);
  traits.snippets = flagAt(params, {"capabilities", "textDocument", "completion", "completionItem", "snippetSupport"});
  traits.tagUnnecessary =
      holdsTag(valueAt(params, {"capabilities", "textDocument", "publishDiagnostics", "tagSupport", "valueSet"}),
               kUnnecessary);
  traits.documentChanges = flagAt(params, {"capabilities", "workspace", "workspaceEdit", "documentChanges"});
  traits.configuration = flagAt(params, {"capabilities", "workspace", "configuration"});
  return traits;
}

std::vector<std::string> applySettings(const json& section, CheckSettings& settings) {
  std::vector<std::string> unknown;
  CheckSettings fresh;
  // This flag comes from the client's abilities, not from the section, so it must be carried over
  // the reset. All else returns to its default, so a setting removed from the section does not
  // linger.
  fresh.tagUnnecessary = settings.tagUnnecessary;
  settings = fresh;
  if (!section.is_object()) return unknown;
  if (const json* warnings = valueAt(section, {"warnings"}); warnings != nullptr && warnings->is_array()) {
    for (const json& entry : *warnings) {
      if (!entry.is_string()) continue;
      // The view looks into the entry's own string, so removing the prefix below leaves the JSON
      // as it was.
      std::string_view name = entry.get_ref<const std::string&>();
      bool shown = name.substr(0, 3) != "no-";
      if (!shown) name.remove_prefix(3);
      // "no-all" and "no-none" do not match here; they go on to the name lookup as "all" and
      // "none".
      if ((name == "all" || name == "none") && shown) {
        // This overwrites every earlier choice: "none" followed by a warning's name shows that
        // warning alone, while the reverse order shows nothing.
        settings.warningShown.fill(name == "all");
      } else if (name == "error") {
        settings.warningsAsErrors = shown;
      } else if (std::optional<std::size_t> index = warningIndex(name)) {
        settings.warningShown[*index] = shown;
      } else {
        // The entry is returned as written, with any "no-" still on it.
        unknown.push_back(entry.get<std::string>());
      }
    }
  }
  // A negative or fractional number leaves the default limit, while 0 is accepted and lifts it.
  if (const json* most = valueAt(section, {"maxErrors"}); most != nullptr && most->is_number_integer() &&
                                                          most->get<std::int64_t>() >= 0) {
    settings.maxFaults = most->get<std::size_t>();
  }
  return unknown;
}

}  // namespace tarnvell::lsp
