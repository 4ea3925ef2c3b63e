// The extension's client: starts `tarnvell --lsp` for every definition file and hands it
// the documents of the language `tarnvell`; everything else comes from the server.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate() {
  const command = vscode.workspace.getConfiguration("tarnvell").get("server.path") || "tarnvell";
  const serverOptions = { command, args: ["--lsp"] };
  const clientOptions = {
    documentSelector: [
      { scheme: "file", language: "tarnvell" },
      { scheme: "untitled", language: "tarnvell" },
    ],
  };
  client = new LanguageClient("tarnvell", "Tarnvell", serverOptions, clientOptions);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
