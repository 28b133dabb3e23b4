#!/usr/bin/env bash
# Runs the GUI scenarios: Lumora.exe under wine64 on the caller's display, driven by real input.
# Usage: run.sh BUILD_DIR OUTPUT_DIR. Every tests/e2e/test_*.py is a scenario module (unittest).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LUMORA_E2E_BUILD=$1 LUMORA_E2E_OUTPUT=$2
mkdir -p "$2"
if ! ls "$here"/test_*.py >/dev/null 2>&1; then
  echo "no GUI scenarios yet"
  exit 0
fi
python3 -m unittest discover -s "$here" -p 'test_*.py' -v
