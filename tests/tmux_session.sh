# What the tmux tests share, sourced after `set -u`: an 80x25 tmux server of the test's own on
# a socket in a fresh temporary folder ($work, removed at the end), the screen read back, and
# waits that fail with the screen shown. The caller names its session in $session first.
# Exits with 77 (skipped) when tmux is not installed or cannot start a window.
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

timeout_seconds=60
work=$(mktemp -d "/tmp/tarnvell-$session.XXXXXX")
socket=$work/tmux.socket
unset TMUX
# tmux reads the program's output as UTF-8, whatever locale the program itself is given.
export LC_ALL=C.UTF-8
cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g default-size 80x25
CONF

tm() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

capture() { tm capture-pane -p -t "$session"; }

# A tmux that cannot open a window here (no usable pseudo-terminal, say) skips the test. The
# probe has a server of its own: a session started just as the probe's server exits would
# find that server going ("server exited unexpectedly").
probe_socket=$work/probe.socket
if ! probe=$(tmux -S "$probe_socket" -f "$work/tmux.conf" \
               new-session -d -s probe -x 80 -y 25 "sleep 60" 2>&1); then
  echo "SKIP: tmux cannot start a window here: ${probe:-no reason given}"
  exit 77
fi
tmux -S "$probe_socket" kill-server >/dev/null 2>&1

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  capture | cat -A
  echo "----------------"
  exit 1
}

# Polls until the command succeeds; fails with the description after the timeout.
wait_until() {
  local description=$1
  shift
  local deadline=$((SECONDS + timeout_seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $description"
    sleep 0.1
  done
}

screen_is() { [ "$(capture)" = "$1" ]; }
shell_in_front() { [ "$(tm display-message -p -t "$session" '#{pane_current_command}')" = sh ]; }
type_line() { tm send-keys -t "$session" -l "$1" && tm send-keys -t "$session" Enter; }

# Starts the session: a plain sh with nothing of this environment but PATH and TERM=screen (and
# the variables given as arguments, NAME=VALUE), in $work; waits for its prompt.
start_session() {
  tm new-session -d -s "$session" -x 80 -y 25 -c "$work" \
    "env -i PATH=/usr/bin:/bin HOME='$work' TERM=screen $* PS1='\$ ' sh" ||
    fail "tmux did not start"
  [ "$(tm display-message -p -t "$session" '#{pane_width}x#{pane_height}')" = 80x25 ] ||
    fail "the tmux window is not 80x25"
  wait_until "the shell's prompt" screen_is '$'
}
