#!/usr/bin/env bash
# Installs what the project needs, builds it, and then either shows the demo screensaver or runs
# every test.
#   ./setup.sh demo   build, write the demo screensaver into build/demo and start its show
#   ./setup.sh test   build and run all tests (unit, widget, X11 under Xvfb, sanitizers, fuzzing)
#   ./setup.sh build  only install and build
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < scripts/debian-packages.txt
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Ruffle, the Flash player inside the web view, at the version pinned by its lock file. Debian's
# npm is installed only when no npm command is there.
install_ruffle() {
  # npm ci empties node_modules first: only when the pinned versions changed since the install.
  local ruffle=src/media/flash/ruffle
  if [ "$ruffle/node_modules/.package-lock.json" -nt "$ruffle/package-lock.json" ]; then
    return
  fi
  if ! command -v npm >/dev/null 2>&1; then
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends npm
  fi
  (cd src/media/flash/ruffle && npm ci --ignore-scripts --no-audit --no-fund)
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$JOBS"
}

run_tests() {
  # One X server for the X11 tests; widget tests choose the offscreen platform themselves.
  (cd build && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest --output-on-failure -j"$JOBS" --timeout 300)

  # The Qt-free core's tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
  # built with clang, whose sanitizer also checks conversions of floating-point values.
  # (Named on the command line, so that a build folder made with another compiler is redone.)
  cmake -S . -B build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DSS_WITH_QT=OFF -DSS_SANITIZE=address,undefined >/dev/null
  cmake --build build-asan -j"$JOBS"
  (cd build-asan && ctest --output-on-failure -j"$JOBS")

  # Short libFuzzer runs over the package, metafile (with its renderer), bitmap, PSD and SWF
  # readers, every library they use instrumented; each run must reach its coverage floor (a
  # little below what the seeds alone reach: uninstrumented readers show a few dozen edges).
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DSS_FUZZ=ON -DSS_WITH_QT=ON -DSS_BUILD_TESTS=OFF \
    -DSS_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz -j"$JOBS" \
    --target package_reader_fuzzer metafile_fuzzer dib_fuzzer psd_fuzzer swf_fuzzer
  scripts/fuzz-run.sh build-fuzz/fuzz/package_reader_fuzzer 20 300 fuzz/corpus/package_reader
  scripts/fuzz-run.sh build-fuzz/fuzz/metafile/metafile_fuzzer 20 1000 fuzz/metafile/corpus
  scripts/fuzz-run.sh build-fuzz/fuzz/dib/dib_fuzzer 20 100 fuzz/metafile/corpus
  scripts/fuzz-run.sh build-fuzz/fuzz/psd/psd_fuzzer 20 90 fuzz/psd/corpus
  scripts/fuzz-run.sh build-fuzz/fuzz/swf/swf_fuzzer 20 200 fuzz/swf/corpus
}

run_demo() {
  build/tools/ssptool/ssptool demo build/demo
  if [ -z "${DISPLAY:-}" ]; then
    echo "No display: the demo is in build/demo; start it with build/demo/Demo /s" >&2
    exit 1
  fi
  exec build/demo/Demo /s
}

install_packages
install_ruffle
build
case "${1:-build}" in
  demo) run_demo ;;
  test) run_tests ;;
  build) ;;
  *) echo "usage: $0 demo|test|build" >&2; exit 2 ;;
esac
