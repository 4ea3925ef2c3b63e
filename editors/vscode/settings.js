// The settings that the language server reads, taken from the editor's section "tarnvell":
// which warnings it shows (the checker's -W names, in order) and the most faults it reports
// in a file. The server gets them at the start (initializationOptions), asks for them
// (workspace/configuration) and is told when they change; all three give the same object.
"use strict";

const section = "tarnvell";
const keys = ["warnings", "maxErrors"];
const defaults = { warnings: [], maxErrors: 100 };

// The server's settings from a configuration of the section (anything with get(key)).
function serverSettings(configuration) {
  const warnings = configuration.get("warnings");
  const maxErrors = configuration.get("maxErrors");
  return {
    warnings: Array.isArray(warnings) ? warnings.filter((name) => typeof name === "string") : defaults.warnings,
    maxErrors: Number.isInteger(maxErrors) && maxErrors >= 0 ? maxErrors : defaults.maxErrors,
  };
}

// The answer to one item of workspace/configuration whose section is "tarnvell" or one of
// its keys; undefined for any other section, which the client answers as it always does.
function configurationAnswer(itemSection, configuration) {
  if (itemSection === section) return serverSettings(configuration);
  const key = typeof itemSection === "string" && itemSection.startsWith(section + ".")
    ? itemSection.slice(section.length + 1) : undefined;
  return keys.includes(key) ? serverSettings(configuration)[key] : undefined;
}

module.exports = { section, serverSettings, configurationAnswer };
