#!/usr/bin/env bash
# Sets up what is missing, builds Lumora.exe, starts the bundled demo site and opens Lumora under wine64:
# in your own X display when DISPLAY is set, otherwise on a private Xvfb (a screenshot is saved and named).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$LUMORA_ROOT/tools/lib/wine.sh"

"$LUMORA_ROOT/tools/setup.sh"
"$LUMORA_ROOT/tools/build.sh" x86_64
out=$LUMORA_BUILD/run-output
mkdir -p "$out"
[ -n "${DISPLAY:-}" ] || echo "No DISPLAY: Lumora runs on a private Xvfb display."
lumora_display_up
lumora_wine_prefix
trap lumora_display_down EXIT

site_pid=
if [ -f "$LUMORA_ROOT/tools/site/server.py" ]; then
  python3 "$LUMORA_ROOT/tools/site/server.py" --port "$LUMORA_SITE_PORT" >"$out/site.out" 2>&1 &
  site_pid=$!
  trap 'kill $site_pid 2>/dev/null; lumora_display_down' EXIT
  lumora_say "demo site at http://$LUMORA_SITE_ADDRESS/"
fi

lumora_wine_settle
lumora_say "starting Lumora.exe"
if [ "${LUMORA_OWN_DISPLAY:-0}" = 1 ]; then
  lumora_wine "$LUMORA_BUILD/x86_64/Lumora.exe" &
  app=$!
  xdotool search --sync --onlyvisible --name '^Lumora' >/dev/null 2>&1 || true
  sleep 2
  import -window root "$out/lumora.png"
  lumora_say "screenshot saved: $out/lumora.png"
  kill "$app" 2>/dev/null || true
else
  lumora_wine "$LUMORA_BUILD/x86_64/Lumora.exe"
fi
