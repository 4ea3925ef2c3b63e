-- A real editor as the client: Neovim starts `tarnvell --lsp` on a faulty file, waits for the
-- diagnostics, edits the fault away, waits for them to clear, asks for a hover, the document
-- symbols, the signature help of a call (as Neovim's own handler shows it), selection
-- ranges, pulled diagnostics and inlay hints, and writes what it got to $LSP_OUTPUT. Every
-- wait has a timeout.
local binary = os.getenv("TARNVELL_BINARY")
local file = os.getenv("LSP_FILE")
local output = assert(io.open(os.getenv("LSP_OUTPUT"), "w"))
local timeout = 10000

local function say(text) output:write(text, "\n") end

local function main()
  vim.cmd("edit " .. vim.fn.fnameescape(file))
  local buffer = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({
    name = "tarnvell",
    cmd = { binary, "--lsp" },
    root_dir = vim.fn.fnamemodify(file, ":h"),
  })
  assert(client_id, "the server did not start")
  vim.lsp.buf_attach_client(buffer, client_id)
  local client = vim.lsp.get_client_by_id(client_id)

  local function diagnostics() return vim.diagnostic.get(buffer) end
  assert(vim.wait(timeout, function() return #diagnostics() > 0 end, 20), "no diagnostics came")
  for _, d in ipairs(diagnostics()) do
    say(string.format("diagnostic %d:%d-%d:%d severity %d code %s source %s: %s", d.lnum, d.col,
      d.end_lnum, d.end_col, d.severity, tostring(d.code), d.source, d.message))
  end

  -- The misspelt name on line 3 is mended.
  vim.api.nvim_buf_set_lines(buffer, 2, 3, false, { ".begin?[?$?]?depth+1.?." })
  assert(vim.wait(timeout, function() return #diagnostics() == 0 end, 20), "the diagnostics did not clear")
  say("diagnostics cleared")

  local document = { uri = vim.uri_from_bufnr(buffer) }
  local hover = client.request_sync("textDocument/hover",
    { textDocument = document, position = { line = 2, character = 2 } }, timeout, buffer)
  assert(hover and hover.result, "no hover came")
  say("hover:")
  say(hover.result.contents.value)

  local symbols = client.request_sync("textDocument/documentSymbol", { textDocument = document }, timeout, buffer)
  assert(symbols and symbols.result, "no symbols came")
  local function list(items, indent)
    for _, s in ipairs(items) do
      say(string.format("%ssymbol %s kind %d lines %d-%d", indent, s.name, s.kind, s.range.start.line,
        s.range["end"].line))
      if s.children then list(s.children, indent .. "  ") end
    end
  end
  list(symbols.result, "")

  local function ask(method, params)
    params.textDocument = document
    local answer = client.request_sync(method, params, timeout, buffer)
    assert(answer and not answer.err, "no answer to " .. method)
    return answer.result
  end

  -- Inside the call on line 4, just after "put(".
  local help = ask("textDocument/signatureHelp", { position = { line = 3, character = 9 } })
  local lines = vim.lsp.util.convert_signature_help_to_markdown_lines(help, "tarnvell", { "(", "," })
  say("signature help:")
  for _, line in ipairs(lines) do say("  " .. line) end

  local ranges = ask("textDocument/selectionRange", { positions = { { line = 2, character = 9 } } })
  local chain = {}
  local at = ranges[1]
  while at do
    table.insert(chain, string.format("%d:%d-%d:%d", at.range.start.line, at.range.start.character,
      at.range["end"].line, at.range["end"].character))
    at = at.parent
  end
  say("selection ranges: " .. table.concat(chain, " "))

  local pulled = ask("textDocument/diagnostic", {})
  say(string.format("pulled diagnostics: %s, %d items", pulled.kind, #pulled.items))

  local hints = ask("textDocument/inlayHint",
    { range = { start = { line = 0, character = 0 }, ["end"] = { line = 4, character = 0 } } })
  for _, hint in ipairs(hints) do
    say(string.format("inlay hint %d:%d %s", hint.position.line, hint.position.character, hint.label))
  end

  client.stop()
  vim.wait(timeout, function() return client.is_stopped() end, 20)
end

local ok, problem = pcall(main)
if not ok then say("FAILED: " .. tostring(problem)) end
output:close()
vim.cmd(ok and "qall!" or "cquit! 1")
