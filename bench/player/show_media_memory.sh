#!/usr/bin/env bash
# Peak memory of a show with a video clip and background music next to the same show without
# them: four 1920x1080 JPEG slides, then (second show only) a 10 s 1280x720 H.264 clip in the
# list and a 20 s MP3 track as music, at 1920x1080 under Xvfb. Needs ffmpeg and Xvfb.
#   bench/player/show_media_memory.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-25}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
images=""
for i in 1 2 3 4; do
  ffmpeg -v error -y -f lavfi -i "testsrc2=s=1920x1080:r=1:d=1" -frames:v 1 -q:v 3 "$WORK/slide$i.jpg"
  images+="{\"Caption\": \"Slide $i\", \"Source\": \"slide$i.jpg\", \"Store\": \"archive\"},"
done
ffmpeg -v error -y -f lavfi -i "testsrc2=s=1280x720:r=30:d=10" -f lavfi -i "sine=f=330:d=10" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$WORK/clip.mp4"
mv "$WORK/clip.mp4" "$WORK/clip.mov" # a kind the show sends to the video control
ffmpeg -v error -y -f lavfi -i "sine=f=440:d=20" -c:a libmp3lame "$WORK/track.mp3"
settings='"ImageInterval": 2, "ImageEnlargeFit": true, "Transitions": [5, 17, 33], "CaptionLocation": 5, "MovieDisplaySize": 6, "MusicInterval": 1'
cat > "$WORK/plain.json" <<JSON
{ "Name": "Plain", "Title": "Pictures only", $settings, "Media": [${images%,}] }
JSON
cat > "$WORK/media.json" <<JSON
{ "Name": "Media", "Title": "Pictures, a clip and music", $settings,
  "Media": [${images%,}, {"Caption": "Clip", "Source": "clip.mov", "Store": "archive"}],
  "Music": [{"Caption": "", "Source": "track.mp3", "Store": "archive"}] }
JSON
for name in plain media; do
  "$BUILD/tools/ssptool/ssptool" pack "$WORK/$name.json" "$WORK/$name" \
    --player "$BUILD/src/app/ScreenSaver" >/dev/null
done
python3 - "$WORK/plain/Plain" "$WORK/media/Media" "$SECONDS_TO_RUN" <<'PY'
import os, subprocess, sys, time
plain, media, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
display = ":%d" % (90 + os.getpid() % 100)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
def peak(program):
    show = subprocess.Popen([program, "/s"], env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"),
                            stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    with open(f"/proc/{show.pid}/status") as status:
        value = next(line for line in status if line.startswith("VmHWM")).split()[1]
    show.terminate()
    show.wait()
    return int(value) / 1024
without = peak(plain)
with_media = peak(media)
xvfb.terminate()
print(f"peak resident memory over {seconds:.0f} s: pictures only {without:.1f} MB, "
      f"with a 720p clip and music {with_media:.1f} MB (+{with_media - without:.1f} MB)")
PY
