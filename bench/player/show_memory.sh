#!/usr/bin/env bash
# Peak memory of a show of 20 large JPEGs (4000x3000, stored in the archive, fitted to the screen,
# one second each with transitions) on an Xvfb screen of 1920x1080 or another size. The JPEGs come
# from build/bench/player/slide_bench.
#   bench/player/show_memory.sh [BUILD_DIR] [SECONDS] [SCREEN, e.g. 3840x2160]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-30}
SCREEN=${3:-1920x1080}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
media=""
QT_QPA_PLATFORM=offscreen "$BUILD/bench/player/slide_bench" jpegs "$WORK" 4000 3000 20
for i in $(seq 1 20); do
  media+="{\"Caption\": \"Photo $i\", \"Source\": \"photo$i.jpg\", \"Store\": \"archive\"},"
done
cat > "$WORK/manifest.json" <<JSON
{ "Name": "Big", "Title": "Big pictures", "ImageInterval": 1, "ImageEnlargeFit": true,
  "Transitions": [5, 17, 33, 64, 90, 127], "CaptionLocation": 5,
  "Media": [${media%,}] }
JSON
"$BUILD/tools/ssptool/ssptool" pack "$WORK/manifest.json" "$WORK/out" \
  --player "$BUILD/src/app/ScreenSaver" >/dev/null
python3 - "$WORK/out/Big" "$SECONDS_TO_RUN" "$SCREEN" <<'PY'
import os, subprocess, sys, time
program, seconds, screen = sys.argv[1], float(sys.argv[2]), sys.argv[3]
display = ":%d" % (90 + os.getpid() % 100)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", screen + "x24", "-nolisten", "tcp"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
show = subprocess.Popen([program, "/s"], env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"))
time.sleep(seconds)
with open(f"/proc/{show.pid}/status") as status:
    peak = next(line for line in status if line.startswith("VmHWM")).split()[1]
show.terminate()
show.wait()
xvfb.terminate()
print(f"peak resident memory of the show at {screen}: {int(peak) / 1024:.1f} MB over {seconds:.0f} s")
PY
