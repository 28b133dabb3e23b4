#!/usr/bin/env bash
# Runs the windows tier under wine64: the bundled site is started on the port the build was made for, so
# the WinINet tests talk to it. Usage: run.sh BUILD_DIR OUTPUT_DIR (Wine prefix and DISPLAY set by caller).
set -uo pipefail
source "$(dirname "$0")/../../tools/lib/common.sh"
source "$LUMORA_ROOT/tools/lib/wine.sh"
build=$1
out=$2
mkdir -p "$out"
site_pid=
if [ -f "$LUMORA_ROOT/tools/site/server.py" ]; then
  python3 "$LUMORA_ROOT/tools/site/server.py" --port "$LUMORA_SITE_PORT" --log "$out/site-requests.jsonl" \
    >"$out/site.out" 2>&1 &
  site_pid=$!
  for _ in $(seq 50); do grep -q PORT= "$out/site.out" 2>/dev/null && break; sleep 0.1; done
  # Without the site every WinINet test fails on its own with "connection failed"; say why once instead.
  if ! grep -q PORT= "$out/site.out" 2>/dev/null; then
    cat "$out/site.out" >&2
    lumora_die "the bundled site did not start on port $LUMORA_SITE_PORT"
  fi
fi
export LUMORA_SITE_LOG=$out/site-requests.jsonl LUMORA_TEST_OUTPUT=$out
export WINEPATH=$build
lumora_wine "$build/lumora_windows_tests.exe" --gtest_brief=1 "--gtest_output=xml:Z:${out//\//\\}\\windows.xml"
status=$?
[ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null
exit $status
