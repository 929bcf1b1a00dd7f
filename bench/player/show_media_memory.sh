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
python3 "$(dirname "$0")/show_peak.py" "$SECONDS_TO_RUN" 1920x1080 "$WORK/plain/Plain" \
  "$WORK/media/Media" | {
  read -r without
  read -r with_media
  echo "peak resident memory over $SECONDS_TO_RUN s: pictures only $without MB, with a 720p clip" \
    "and music $with_media MB (+$(python3 -c "print(f'{$with_media - $without:.1f}')") MB)"
}
