#!/usr/bin/env bash
# Peak memory of a show of the hostile pictures (files on disk, one second each, fitted to a
# 1920x1080 screen), and how long the show took to get through them. Needs xvfb.
#   bench/player/hostile_show.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-30}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/pictures"
"$BUILD/bench/player/hostile_bench" --write "$WORK/pictures"
media=""
for f in "$WORK"/pictures/*; do
  media+="{\"Caption\": \"$(basename "$f")\", \"Source\": \"$f\", \"Store\": \"external\"},"
done
cat > "$WORK/manifest.json" <<JSON
{ "Name": "Hostile", "Title": "Hostile pictures", "ImageInterval": 1, "ImageEnlargeFit": true,
  "Transitions": [5], "Media": [${media%,}] }
JSON
"$BUILD/tools/ssptool/ssptool" pack "$WORK/manifest.json" "$WORK/out" \
  --player "$BUILD/src/app/ScreenSaver" >/dev/null
python3 - "$WORK/out/Hostile" "$SECONDS_TO_RUN" <<'PY'
import os, subprocess, sys, time
program, seconds = sys.argv[1], float(sys.argv[2])
display = ":%d" % (90 + os.getpid() % 100)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
show = subprocess.Popen([program, "/s"], env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"))
time.sleep(seconds)
with open(f"/proc/{show.pid}/status") as status:
    peak = next(line for line in status if line.startswith("VmHWM")).split()[1]
show.terminate()
show.wait()
xvfb.terminate()
print(f"peak resident memory of the hostile show: {int(peak) / 1024:.1f} MB over {seconds:.0f} s")
PY
