#!/usr/bin/env bash
# Sets up what is missing, builds Lumora.exe, starts the bundled demo site and runs Lumora under wine64.
#  - With a DISPLAY: Lumora opens there for you to use; the demo addresses are printed.
#  - Without one: Lumora runs on a private Xvfb and resolves the demo playlist by itself (typed into the
#    address box, Enter, auto-export on), then the exported .downlist file is printed and a screenshot saved.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$LUMORA_ROOT/tools/lib/wine.sh"

"$LUMORA_ROOT/tools/setup.sh"
"$LUMORA_ROOT/tools/build.sh" x86_64
out=$LUMORA_BUILD/run-output
mkdir -p "$out"
interactive=1
if [ -z "${DISPLAY:-}" ]; then
  interactive=0
  echo "No DISPLAY: Lumora runs on a private Xvfb display and resolves the demo playlist by itself."
fi
lumora_display_up
lumora_wine_prefix

python3 "$LUMORA_ROOT/tools/site/server.py" --port "$LUMORA_SITE_PORT" --log "$out/site-requests.jsonl" \
  >"$out/site.out" 2>&1 &
site_pid=$!
trap 'kill $site_pid 2>/dev/null; lumora_display_down' EXIT
for _ in $(seq 50); do grep -q PORT= "$out/site.out" 2>/dev/null && break; sleep 0.1; done
site=http://$LUMORA_SITE_ADDRESS
lumora_say "demo site at $site/ (catalogue and routes: docs/site.md)"
lumora_wine_settle

if [ "$interactive" = 1 ]; then
  echo "Paste one of these into the address box and press Enter:"
  echo "  $site/video/1000001          a video with three quality levels"
  echo "  $site/playlist/12            a playlist of twelve videos"
  echo "  $site/fanclub/mv-all/101/    an artist's MV list of three pages"
  mkdir -p "$out/app"
  cp "$LUMORA_BUILD/x86_64/Lumora.exe" "$out/app/"
  lumora_say "starting Lumora.exe (exports land in $out/app)"
  cd "$out/app" && lumora_wine ./Lumora.exe
else
  LUMORA_E2E_BUILD=$LUMORA_BUILD/x86_64 LUMORA_E2E_OUTPUT=$out \
    python3 "$LUMORA_ROOT/tools/demo.py" "$site/playlist/12"
fi
