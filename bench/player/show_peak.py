#!/usr/bin/env python3
"""Runs each given screensaver's show on its own Xvfb screen for SECONDS and prints the peak
resident memory of each in MB, one per line.
  show_peak.py SECONDS SCREEN PROGRAM [PROGRAM ...]     (SCREEN like 1920x1080)"""
import os
import subprocess
import sys
import time

seconds, screen, programs = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
display = ":%d" % (90 + os.getpid() % 100)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", screen + "x24", "-nolisten", "tcp"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
try:
    for program in programs:
        show = subprocess.Popen([program, "/s"], stderr=subprocess.DEVNULL,
                                env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"))
        time.sleep(seconds)
        with open(f"/proc/{show.pid}/status") as status:
            peak = next(line for line in status if line.startswith("VmHWM")).split()[1]
        show.terminate()
        show.wait()
        print(f"{int(peak) / 1024:.1f}")
finally:
    xvfb.terminate()
