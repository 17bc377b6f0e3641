-- Run by neovim_lsp_check.sh inside Neovim (0.7, headless) with a transcript open: Neovim's own
-- LSP client starts morv-check --lsp, the diagnostics arrive, the preferred quick fix on the "("
-- is applied as a user applies it (vim.lsp.buf.code_action and the choice of vim.ui.select),
-- then "Не ошибка" on the «; the buffer must end as expected with no diagnostics left. The
-- outcome goes to $MORV_RESULT: "OK", or "FAIL" and why.
local function finish(outcome)
  local file = io.open(vim.env.MORV_RESULT, 'w')
  file:write(outcome .. '\n')
  file:close()
  vim.cmd(outcome == 'OK' and 'qall!' or 'cquit! 1')
end

local function check()
  local client = vim.lsp.start_client({
    name = 'morv',
    cmd = { vim.env.MORV_CHECK, '--lsp', '--settings=' .. vim.env.MORV_SETTINGS,
            '--checks=guillemets,parentheses' },
    root_dir = vim.fn.getcwd(),
  })
  if not client then return 'FAIL the server did not start' end
  vim.lsp.buf_attach_client(0, client)

  local function on_line(line)
    return vim.tbl_filter(function(d) return d.lnum == line end, vim.diagnostic.get(0))
  end
  -- Line 17 (16 from 0): the "(" after 𝄞, outside the BMP; line 18: the «.
  if not vim.wait(10000, function() return #on_line(16) == 2 and #on_line(17) == 2 end, 20) then
    return 'FAIL diagnostics: ' .. vim.inspect(vim.diagnostic.get(0))
  end
  local paren = on_line(16)[1]
  for _, d in ipairs(on_line(16)) do
    if d.source ~= 'morv' then return 'FAIL source ' .. tostring(d.source) end
  end
  -- The diagnostic's column (bytes in Neovim) must be the "(" itself.
  local line = vim.api.nvim_buf_get_lines(0, 16, 17, false)[1]
  if line:sub(paren.col + 1, paren.col + 1) ~= '(' then
    return 'FAIL the diagnostic is not on the mark: col ' .. paren.col
  end

  local function choose(wanted)
    vim.ui.select = function(items, _, on_choice)
      for i, item in ipairs(items) do
        if wanted(item[2]) then return on_choice(item, i) end
      end
      on_choice(nil)
    end
  end

  vim.api.nvim_win_set_cursor(0, { 17, paren.col })
  choose(function(action) return action.isPreferred end)
  vim.lsp.buf.code_action()
  local fixed = 'Инт – 𝄞 А потом (после войны)?'
  if not vim.wait(5000, function()
        return vim.api.nvim_buf_get_lines(0, 16, 17, false)[1] == fixed
      end, 20) then
    return 'FAIL after the fix: ' .. vim.api.nvim_buf_get_lines(0, 16, 17, false)[1]
  end
  if not vim.wait(5000, function() return #on_line(16) == 0 end, 20) then
    return 'FAIL the fixed mark still has diagnostics'
  end

  vim.api.nvim_win_set_cursor(0, { 18, on_line(17)[1].col })
  choose(function(action) return action.title == 'Не ошибка' end)
  vim.lsp.buf.code_action()
  if not vim.wait(5000, function() return #vim.diagnostic.get(0) == 0 end, 20) then
    return 'FAIL "Не ошибка" left ' .. vim.inspect(vim.diagnostic.get(0))
  end
  if vim.api.nvim_buf_get_lines(0, 17, 18, false)[1] ~=
      'Респ – Потом переехали. Мама сказала: «Едем в город.' then
    return 'FAIL "Не ошибка" changed the text'
  end
  return 'OK'
end

local ok, outcome = pcall(check)
finish(ok and outcome or ('FAIL ' .. tostring(outcome)))
