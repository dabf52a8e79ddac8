#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# fixed run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
fuzz_seconds=${FUZZ_SECONDS:-30}

echo "== build and test"
bash scripts/build.sh build
ctest --test-dir build --output-on-failure

echo "== end-to-end: the program on Xvfb with a window manager, driven by real X input"
bash scripts/e2e.sh build/app/Mereldant

echo "== end-to-end: what a screen reader reads, through AT-SPI on its own D-Bus session"
bash scripts/e2e-atspi.sh build/app/Mereldant

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DMERELDANT_SANITIZE=ON -DMERELDANT_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure

echo "== fuzz targets, ${fuzz_seconds} s each"
bash scripts/build.sh build-fuzz -DMERELDANT_FUZZ=ON -DMERELDANT_GUI=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus=$(mktemp -d)
  if ! out=$("$target" -max_total_time="$fuzz_seconds" -max_len=4096 "$corpus" "$root/fuzz/seeds" 2>&1); then
    echo "$out" | tail -n 40
    echo "$(basename "$target") failed"
    exit 1
  fi
  echo "$(basename "$target"): $(echo "$out" | grep -E '^Done')"
  rm -rf "$corpus"
done
echo "all tests passed"
