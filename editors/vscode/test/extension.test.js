// The extension's side of the settings, under stand-ins for the editor (`vscode`) and the
// client library: activate() must start the client with the settings as initialization
// options, answer workspace/configuration for the section and its keys from the user's
// values (other sections as the library answers them), and send a change as the settings
// themselves. The manifest must offer every warning that the checker names, and the
// defaults that the extension assumes.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const Module = require("module");
const protocol = require("vscode-languageserver-protocol");

const root = process.env.TARNVELL_SOURCE_DIR || path.join(__dirname, "..", "..", "..");
const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "package.json"), "utf8"));
const properties = manifest.contributes.configuration.properties;

// Inlay hints (the statements' numbers) start hidden, shown while the editor's key is held.
const editorDefaults = manifest.contributes.configurationDefaults["[tarnvell]"];
assert.strictEqual(editorDefaults["editor.inlayHints.enabled"], "offUnlessPressed");

// The user's settings, by scope ("" for the window's own).
const userSettings = {
  "": { "server.path": "/opt/tarnvell", warnings: ["none", "unused-variable"], maxErrors: 5 },
  "file:///project/b.def": { warnings: ["no-unused-variable"], maxErrors: "many" },
};
const started = [];
const sent = [];
const vscode = {
  Uri: { parse: (text) => ({ text }) },
  workspace: {
    getConfiguration(section, scope) {
      assert.strictEqual(section, "tarnvell");
      const values = { ...userSettings[""], ...(scope ? userSettings[scope.text] : {}) };
      return { get: (key) => values[key] };
    },
  },
};
class LanguageClient {
  constructor(id, name, serverOptions, clientOptions) {
    Object.assign(this, { id, name, serverOptions, clientOptions });
    started.push(this);
  }
  start() { return Promise.resolve(); }
  stop() { return Promise.resolve(); }
  sendNotification(type, params) {
    sent.push({ method: type.method, params });
    return Promise.resolve();
  }
}
const standIns = {
  vscode,
  "vscode-languageclient/node": { LanguageClient, DidChangeConfigurationNotification: protocol.DidChangeConfigurationNotification },
};
const load = Module._load;
Module._load = function (request, ...rest) {
  return Object.prototype.hasOwnProperty.call(standIns, request) ? standIns[request] : load.call(this, request, ...rest);
};

(async () => {
  // The manifest: each warning of the checker, shown and hidden, and the words for all.
  const header = fs.readFileSync(path.join(root, "diag", "warning_names.h"), "utf8");
  const names = [...header.matchAll(/^\s*\{"([a-z-]+)", "/gm)].map((m) => m[1]);
  assert.ok(names.length > 0, "no warning names in diag/warning_names.h");
  const offered = properties["tarnvell.warnings"].items.enum;
  assert.deepStrictEqual([...offered].sort(),
    names.flatMap((n) => [n, `no-${n}`]).concat(["all", "none", "error", "no-error"]).sort());
  const settings = require("../settings");
  const nothingSet = settings.serverSettings({ get: () => undefined });
  assert.deepStrictEqual(nothingSet, {
    warnings: properties["tarnvell.warnings"].default,
    maxErrors: properties["tarnvell.maxErrors"].default,
  });

  const extension = require("../extension");
  await extension.activate();
  assert.strictEqual(started.length, 1);
  const client = started[0];
  assert.deepStrictEqual(client.serverOptions, { command: "/opt/tarnvell", args: ["--lsp"] });
  const options = client.clientOptions;
  const initialization = typeof options.initializationOptions === "function"
    ? options.initializationOptions() : options.initializationOptions;
  assert.deepStrictEqual(initialization, { warnings: ["none", "unused-variable"], maxErrors: 5 });
  assert.strictEqual(options.synchronize.configurationSection, "tarnvell");

  // workspace/configuration: the library's own answers stand for the sections not ours.
  const items = [
    { section: "tarnvell" },
    { section: "tarnvell.warnings", scopeUri: "file:///project/b.def" },
    { section: "tarnvell.maxErrors", scopeUri: "file:///project/b.def" },
    { section: "tarnvell", scopeUri: "file:///project/b.def" },
    { section: "editor.tabSize" },
    { section: "tarnvell.server.path" },
  ];
  const next = (params) => params.items.map((item) => `library's answer for ${item.section}`);
  const answers = await options.middleware.workspace.configuration({ items }, undefined, next);
  assert.deepStrictEqual(answers, [
    { warnings: ["none", "unused-variable"], maxErrors: 5 },
    ["no-unused-variable"],
    100,
    { warnings: ["no-unused-variable"], maxErrors: 100 },
    "library's answer for editor.tabSize",
    "library's answer for tarnvell.server.path",
  ]);

  // A change of the settings.
  userSettings[""].warnings = ["all"];
  await options.middleware.workspace.didChangeConfiguration(["tarnvell"], () => assert.fail("sent as the library sends it"));
  assert.deepStrictEqual(sent, [{
    method: "workspace/didChangeConfiguration",
    params: { settings: { tarnvell: { warnings: ["all"], maxErrors: 5 } } },
  }]);
  await extension.deactivate();
  console.log("PASS: the settings reach the server at the start, when asked and when changed");
})().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
