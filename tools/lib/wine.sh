# Wine and X display helpers for the run and test scripts. Source after common.sh.
#   lumora_wine_prefix   makes (once) and exports the Wine prefix with a CJK font mapped in
#   lumora_display_up    gives DISPLAY: the user's own when set and LUMORA_XVFB is not 1, else a new Xvfb
#                        with openbox and xcompmgr (stopped by lumora_display_down)
#   lumora_wine ARGS     runs wine64 in the prefix
export WINEPREFIX=${LUMORA_WINEPREFIX:-$LUMORA_BUILD/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Under plain C, Wine fails on Chinese file names; C.UTF-8 keeps its default, non-Chinese system code page.
export LANG=C.UTF-8
LUMORA_WINE=/usr/lib/wine/wine64
LUMORA_WINESERVER=/usr/lib/wine/wineserver

lumora_wine() { "$LUMORA_WINE" "$@"; }

lumora_wine_settle() { timeout 10 "$LUMORA_WINESERVER" -w 2>/dev/null || "$LUMORA_WINESERVER" -k 2>/dev/null || true; }

lumora_wine_prefix() {
  [ -f "$WINEPREFIX/.lumora-ready" ] && return 0
  lumora_say "making Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  DISPLAY= "$LUMORA_WINE" wineboot -i >/dev/null 2>&1 || true
  "$LUMORA_WINESERVER" -w
  # Standard controls, menus and GDI+ find Chinese glyphs only through Wine's font replacements.
  local reg=$WINEPREFIX/drive_c/lumora-fonts.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" Arial SimSun NSimSun 宋体 \
                "Microsoft YaHei" "Microsoft YaHei UI" 微软雅黑 "Segoe UI"; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
  } | iconv -f UTF-8 -t UTF-16 >"$reg"
  DISPLAY= "$LUMORA_WINE" regedit /S 'C:\lumora-fonts.reg' >/dev/null 2>&1
  "$LUMORA_WINESERVER" -w
  touch "$WINEPREFIX/.lumora-ready"
}

LUMORA_DISPLAY_PIDS=()
lumora_display_up() {
  if [ -n "${DISPLAY:-}" ] && [ "${LUMORA_XVFB:-0}" != 1 ]; then
    return 0
  fi
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  LUMORA_DISPLAY_PIDS+=($!)
  for _ in $(seq 50); do [ -s "$fdfile" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$fdfile")
  rm -f "$fdfile"
  # A window manager makes closes quick and keys go to the focused window; a compositor blends layered windows.
  openbox --sm-disable >/dev/null 2>&1 &
  LUMORA_DISPLAY_PIDS+=($!)
  xcompmgr >/dev/null 2>&1 &
  LUMORA_DISPLAY_PIDS+=($!)
  sleep 0.5
  LUMORA_OWN_DISPLAY=1
}

lumora_display_down() {
  lumora_wine_settle
  local p
  for p in "${LUMORA_DISPLAY_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  LUMORA_DISPLAY_PIDS=()
}
