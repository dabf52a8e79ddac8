#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test: the plain build (with the end-to-end checks on Xvfb), its Debian
# package, a Release build (-O3) with the suites that need no X server, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short fixed run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
fuzz_seconds=${FUZZ_SECONDS:-30}

werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

echo "== build and test"
bash scripts/build.sh build $werror
ctest --test-dir build --output-on-failure

echo "== Debian package"
cmake --build build --target package
bash scripts/check-package.sh build/mereldant_*.deb

echo "== Release build (-O3) and the suites that need no X server"
bash scripts/build.sh build-release $werror -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build-release --output-on-failure --label-exclude e2e

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan $werror -DMERELDANT_SANITIZE=ON -DMERELDANT_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt \
  ctest --test-dir build-asan --output-on-failure

echo "== fuzz targets, ${fuzz_seconds} s each"
bash scripts/build.sh build-fuzz $werror -DMERELDANT_FUZZ=ON -DMERELDANT_GUI=OFF \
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
