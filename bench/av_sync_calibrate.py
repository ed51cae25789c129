#!/usr/bin/env python3
# The calibration of bench/av_sync.sh: a bare window at X Y (SIDE pixels
# square) turns white at known times, and a beep is written to pacat (a
# stream of 5 ms latency to the private sound server, played in first) at
# the same moments.
# Prints "video US" and "audio US" per flash: the system clock's
# microseconds right after the white was drawn (the X server has it) and
# right after the beep reached pacat.
import math
import struct
import subprocess
import sys
import time
import tkinter

x, y, side = (int(a) for a in sys.argv[1:4])
root = tkinter.Tk()
root.overrideredirect(True)
root.geometry(f"{side}x{side}+{x}+{y}")
canvas = tkinter.Canvas(root, width=side, height=side, bg="black", highlightthickness=0)
canvas.pack()
root.update()
pacat = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=48000", "--channels=2",
                          "--latency-msec=5"], stdin=subprocess.PIPE)
beep = b"".join(struct.pack("<hh", v, v) for v in
                (int(16000 * math.sin(2 * math.pi * 1000 * i / 48000)) for i in range(2400)))
# A private null sink takes a new stream only in long blocks for its first
# seconds: two seconds of silence, played out, before the first beep.
pacat.stdin.write(bytes(4 * 48000 * 2))
pacat.stdin.flush()
time.sleep(2.6)
for _ in range(4):
    canvas.configure(bg="white")
    root.update()
    video = time.time_ns() // 1000
    pacat.stdin.write(beep)
    pacat.stdin.flush()
    audio = time.time_ns() // 1000
    print(f"video {video}\naudio {audio}", flush=True)
    time.sleep(0.1)
    canvas.configure(bg="black")
    root.update()
    time.sleep(0.6)
pacat.stdin.close()
pacat.wait()
root.destroy()
