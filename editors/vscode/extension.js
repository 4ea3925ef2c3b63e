// The extension's client: starts `tarnvell --lsp` for every definition file and hands it
// the documents of the language `tarnvell` and the settings of settings.js; everything else
// comes from the server.
const vscode = require("vscode");
const { LanguageClient, DidChangeConfigurationNotification } = require("vscode-languageclient/node");
const { section, serverSettings, configurationAnswer } = require("./settings");

let client;

function settingsFor(scope) {
  return vscode.workspace.getConfiguration(section, scope);
}

function activate() {
  const command = vscode.workspace.getConfiguration("tarnvell").get("server.path") || "tarnvell";
  const serverOptions = { command, args: ["--lsp"] };
  const clientOptions = {
    documentSelector: [
      { scheme: "file", language: "tarnvell" },
      { scheme: "untitled", language: "tarnvell" },
    ],
    initializationOptions: () => serverSettings(settingsFor(undefined)),
    // A change of the section is sent as the settings themselves.
    synchronize: { configurationSection: section },
    middleware: {
      workspace: {
        async configuration(params, token, next) {
          const answers = await next(params, token);
          if (!Array.isArray(answers)) return answers;
          return params.items.map((item, index) => {
            const scope = item.scopeUri ? vscode.Uri.parse(item.scopeUri) : undefined;
            const ours = configurationAnswer(item.section, settingsFor(scope));
            return ours === undefined ? answers[index] : ours;
          });
        },
        didChangeConfiguration: () => client.sendNotification(DidChangeConfigurationNotification.type, {
          settings: { [section]: serverSettings(settingsFor(undefined)) },
        }),
      },
    },
  };
  client = new LanguageClient("tarnvell", "Tarnvell", serverOptions, clientOptions);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
