# shellcheck shell=bash
# Sourced by the set-up tests: a display of the test's own, a stand-in korobo that notes how it
# was started, and a menu entry started the way GLib-based desktops (GNOME, Xfce, MATE,
# Cinnamon) start it, with gio launch.
#   work=<the test's folder>; . launch_support.sh   (its own files go into $work/run)

for tool in Xvfb gio cc; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/install-deps.sh test" >&2; exit 1; }
done

# Runs the command until it succeeds, for up to 20 s.
wait_for() {
  local end=$((SECONDS + 20))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# An Xvfb of the test's own as DISPLAY; stopped when the test ends (stop_display in its trap).
start_display() {
  mkdir -p "$work/run"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 320x240x24 3>"$work/run/display" 2>"$work/run/xvfb.log" &
  xvfb_pid=$!
  wait_for grep -qsx '[0-9][0-9]*' "$work/run/display" ||
    { cat "$work/run/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/run/display")"
}
stop_display() {
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}

# A stand-in korobo at $1: it writes the folder it was started in and the path it was started by
# (the path Korobo takes its program folder from) to $KOROBO_STANDIN_OUT.
make_standin() {
  cc -x c -o "$1" - <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>
int main(void) {
  const char* out = getenv("KOROBO_STANDIN_OUT");
  char cwd[4096], tmp[4200];
  if (!out || !getcwd(cwd, sizeof cwd)) return 1;
  snprintf(tmp, sizeof tmp, "%s.new", out);
  FILE* f = fopen(tmp, "w");
  if (!f) return 1;
  fprintf(f, "%s\n%s\n", cwd, (const char*)getauxval(AT_EXECFN));
  return fclose(f) != 0 || rename(tmp, out) != 0;
}
EOF
}

# Starts a menu entry with gio launch and waits for the stand-in's note: the folder it was
# started in, a newline, the path it was started by.
launched_as=""
launch() {
  export KOROBO_STANDIN_OUT="$work/run/started"
  rm -f "$KOROBO_STANDIN_OUT"
  gio launch "$1" || return 1
  wait_for test -f "$KOROBO_STANDIN_OUT" || return 1
  launched_as=$(cat "$KOROBO_STANDIN_OUT")
}
