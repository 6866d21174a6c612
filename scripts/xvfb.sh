# Sourced: gives the caller an X display, starting Xvfb when none is
# reachable, and stops it (by its process id) on exit.
#
# Xvfb picks the display number itself (-displayfd): several runs starting
# at once would otherwise find the same free number, one Xvfb would fail,
# and that run would use - and lose, when the other run ends - a server
# that is not its own.
#
# -noreset: by default the server resets whenever its last client leaves,
# and refuses connections while it does; with tests starting and ending in
# parallel, a player would now and then find no display.
qv_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  trap 'kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT
  local n=""
  for _ in $(seq 1 200); do
    n=$(tr -dc '0-9' <"$numberFile")
    [ -n "$n" ] && break
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numberFile"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}
