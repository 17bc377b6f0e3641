#!/bin/bash
# morv-check's gnu lines in real Vim and real Emacs, each in a real terminal (tmux): every
# finding must land on its mark, with tabs, Cyrillic, wide characters (one outside the BMP, an
# emoji) and a stress mark before it on its line. Vim is driven exactly as the README says
# (:make with errorformat %f:%l:%v, and vim -q with the same format); with Vim's default
# errorformat the line must be right (Vim reads that column as a byte count). Emacs runs the
# README's M-x compile and visits every finding with next-error.
#
#   editors_check.sh MORV_CHECK
#
# Needs vim, emacs (emacs-nox) and tmux. About 10 s.
set -euo pipefail

checker=$1
work=$(mktemp -d)
sock=$work/tmux.sock
cleanup() {
    tmux -S "$sock" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_CONFIG_HOME=$work/config HOME=$work TERM=xterm
mkdir -p "$work/bin" "$work/text"
ln -s "$(readlink -f "$checker")" "$work/bin/morv-check"
export PATH=$work/bin:$PATH
cd "$work/text"

printf 'Инт:\tА вы «помните?\nРесп:\tда,\tда (ну\nРесп:\t中文 \xf0\xa0\x80\x80«x \xf0\x9f\x98\x80» уда\xcc\x81рение “и \xf0\x9d\x94\xb8\t)\nИнт:\tэто\t«всё»)\n' \
    >расшифровка.txt
# Where each finding is (FILE:LINE:COLUMN:MARK), in the order of the text; then each mark
# without a partner, in the order of the text too.
cat >expected.txt <<'PLACES'
расшифровка.txt:1:14:«
расшифровка.txt:3:5::
расшифровка.txt:3:32:“
расшифровка.txt:3:41:)
расшифровка.txt:1:14:«
расшифровка.txt:2:20:(
расшифровка.txt:3:32:“
расшифровка.txt:3:41:)
расшифровка.txt:4:22:)
PLACES
options='--checks=speakers,guillemets,quotes,parentheses --skip=0 --separator=:'
morv-check $options расшифровка.txt >errors.txt || [ $? -eq 1 ]

# Every place a Vim session visits, by :cc on each valid entry of the quickfix list.
cat >visit.vim <<'VIM'
let s:places = []
let s:entries = getqflist()
for s:i in range(1, len(s:entries))
  if s:entries[s:i - 1].valid
    execute 'silent cc ' . s:i
    call add(s:places, expand('%:t') . ':' . line('.') . ':' . virtcol('.') . ':'
          \ . matchstr(getline('.'), '\%' . col('.') . 'c.'))
  endif
endfor
call writefile(s:places, $MORV_PLACES)
qall!
VIM
cat >visit.el <<'LISP'
(let ((places nil))
  (condition-case nil
      (progn
        (first-error)
        (while t
          (with-current-buffer (window-buffer (selected-window))
            (push (format "%s:%d:%d:%s" (file-name-nondirectory buffer-file-name)
                          (line-number-at-pos) (1+ (current-column))
                          (char-to-string (char-after)))
                  places))
          (next-error)))
    (user-error nil))
  (with-temp-file (getenv "MORV_PLACES")
    (insert (mapconcat #'identity (nreverse places) "\n") "\n"))
  (kill-emacs 0))
LISP

failed=0
screen() { tmux -S "$sock" capture-pane -p -t "$1"; }
# wait_for SESSION WHAT COMMAND...: up to 30 s for COMMAND to succeed.
wait_for() {
    local session=$1 what=$2
    shift 2
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    echo "FAIL: $session: no $what; the terminal shows:" >&2
    screen "$session" >&2 || true
    exit 1
}
shows() { screen "$1" | grep -qF -- "$2"; }
start() {  # SESSION COMMAND: in a fresh 160x50 terminal
    rm -f "$work/$1.txt"
    tmux -S "$sock" -f /dev/null new-session -d -s "$1" -x 160 -y 50 -c "$work/text" \
        "env MORV_PLACES=$work/$1.txt $2"
}
type_line() {  # SESSION TEXT: typed, then Enter
    tmux -S "$sock" send-keys -t "$1" -l -- "$2"
    tmux -S "$sock" send-keys -t "$1" Enter
}
# compare SESSION FIELDS: the places visited, cut to FIELDS, against the expected ones.
compare() {
    wait_for "$1" "list of places" test -s "$work/$1.txt"
    if diff <(cut -d: -f"$2" expected.txt) <(cut -d: -f"$2" "$work/$1.txt"); then
        echo "ok: $1"
    else
        echo "FAIL: $1 visited the places on the right, expected those on the left" >&2
        failed=1
    fi
}

# The README's line, typed into Vim with the transcript open.
start vim-make "vim -u NONE -i NONE -N расшифровка.txt"
wait_for vim-make "Vim" shows vim-make 'расшифровка.txt'
type_line vim-make ":setlocal makeprg=morv-check\\ ${options// /\\ }\\ % errorformat=%f:%l:%v:\\ %m | make"
wait_for vim-make "end of :make" shows vim-make 'Press ENTER'
tmux -S "$sock" send-keys -t vim-make Enter
type_line vim-make ":source $work/text/visit.vim"
compare vim-make 1-4

# vim -q with the same format, and with Vim's own default.
start vim-q "vim -u NONE -i NONE -N --cmd 'set errorformat=%f:%l:%v:\\ %m' -q errors.txt"
wait_for vim-q "Vim" shows vim-q '(1 of 10)'
type_line vim-q ":source $work/text/visit.vim"
compare vim-q 1-4

start vim-default "vim -u NONE -i NONE -N -q errors.txt"
wait_for vim-default "Vim" shows vim-default '(1 of 10)'
type_line vim-default ":source $work/text/visit.vim"
compare vim-default 1-2

# Emacs: M-x compile with the command, then every finding in turn.
start emacs "emacs -nw -Q"
wait_for emacs "Emacs" shows emacs '*scratch*'
tmux -S "$sock" send-keys -t emacs M-x
type_line emacs "compile"
wait_for emacs "compile prompt" shows emacs 'Compile command:'
tmux -S "$sock" send-keys -t emacs C-a C-k
type_line emacs "morv-check $options расшифровка.txt"
wait_for emacs "end of the compilation" shows emacs 'Compilation exited'
tmux -S "$sock" send-keys -t emacs M-:
type_line emacs "(load \"$work/text/visit.el\")"
compare emacs 1-4

exit $failed
