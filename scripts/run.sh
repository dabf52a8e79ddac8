#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
    exit 1
fi

bash scripts/install-deps.sh
bash scripts/build.sh build
exec build/app/Mereldant
