# Shared settings of the build, run and test scripts. Source it; it sets nothing outside LUMORA_* and PATH.
LUMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
LUMORA_BUILD=${LUMORA_BUILD:-$LUMORA_ROOT/build}
# The bundled site listens on this port in tests and the demo; the Windows builds are made for it.
LUMORA_SITE_PORT=${LUMORA_SITE_PORT:-47810}
LUMORA_SITE_ADDRESS=127.0.0.1:$LUMORA_SITE_PORT

lumora_say() { printf '\033[1m== %s\033[0m\n' "$*"; }
lumora_die() { printf 'error: %s\n' "$*" >&2; exit 1; }
