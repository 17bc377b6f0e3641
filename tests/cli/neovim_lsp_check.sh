#!/bin/sh
# morv-check --lsp in a real editor: Neovim's built-in LSP client, headless, opens a transcript,
# gets the diagnostics, applies the preferred quick fix and "Не ошибка" (neovim_lsp_check.lua).
# Needs neovim (a test package); a few seconds.
set -eu
checker=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Only the options given decide what is checked, never a Morv.ini beside the program.
printf '[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=0\nChBProvResp=0\n' > none.ini
for i in 1 2 3 4; do
    cat <<'TEXT'
Инт – Вы помните, как назывался завод (тот, где работал отец)?
Респ – Да, «Красный пролетарий». Мы там жили (в бараке) до войны.
Инт – А в школу ходили (в какую)?
Респ – В седьмую. Учительница говорила: «Учитесь, дети».
TEXT
done > transcript.txt
printf 'Инт – \360\235\204\236 А потом (после войны?\nРесп – Потом переехали. Мама сказала: «Едем в город.\n' >> transcript.txt

MORV_CHECK=$checker MORV_SETTINGS=$work/none.ini MORV_RESULT=$work/result \
    timeout 60 nvim --headless --clean -n -i NONE \
    -c "luafile $here/neovim_lsp_check.lua" transcript.txt </dev/null >/dev/null 2>&1 || true
if [ "$(cat result 2>/dev/null)" != OK ]; then
    echo "Neovim: $(cat result 2>/dev/null || echo 'no outcome (Neovim did not finish)')" >&2
    exit 1
fi
echo "Neovim: the diagnostics, the quick fix and \"Не ошибка\" as expected"
