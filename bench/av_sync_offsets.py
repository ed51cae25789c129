#!/usr/bin/env python3
# The figures of one bench/av_sync.sh run, from the recording's log (ffmpeg's
# showinfo of the player's patch and of the calibration window's, and
# silencedetect of the sink's monitor, all in seconds since T0 of the system
# clock), the calibration's times and the job's mark. Prints one line per
# beep after the mark: "offset MS" (the flash on the screen after the beep
# was heard, each less its calibrated recording delay), or "missing S" for a
# beep no flash came with.
import re
import statistics
import sys

t0 = int(sys.argv[1])
log, cal_file, job_file = sys.argv[2:5]
frames = {}
beeps = []
for line in open(log, errors="replace"):
    m = re.search(r"\[Parsed_showinfo_(\d+) .*pts_time:\s*([-0-9.e+]+).*mean:\[(\d+)", line)
    if m:
        frames.setdefault(int(m.group(1)), []).append((float(m.group(2)), int(m.group(3))))
        continue
    m = re.search(r"silence_end:\s*([-0-9.e+]+)", line)
    if m:
        beeps.append(float(m.group(1)))
if len(frames) != 2:
    sys.exit(f"av_sync.sh: cannot run: the recording holds {len(frames)} of its 2 pictures' patches")
player, calibration = (frames[k] for k in sorted(frames))


def flashes(pictures):
    out, dark = [], False
    for t, mean in pictures:
        if mean < 64:
            dark = True
        elif mean >= 128 and dark:
            out.append(t)
            dark = False
    return out


def first_after(times, t, within):
    later = [x for x in times if t - 0.005 <= x <= t + within]
    return later[0] if later else None


def us(text):
    return int(text) / 1e6 - t0


cal = [line.split() for line in open(cal_file)]
cal_flashes = flashes(calibration)
video = []
audio = []
for k, v in cal:
    t = us(v)
    if k == "video":
        f = first_after(cal_flashes, t, 0.1)
        if f is not None:
            video.append(f - t)
    else:
        b = first_after(beeps, t, 0.06)
        if b is not None:
            audio.append(b - t)
if len(video) < 2 or len(audio) < 2:
    sys.exit(f"av_sync.sh: cannot run: the calibration was recorded {len(video)} times on the screen and "
             f"{len(audio)} times in the sound of 4")
video_delay, audio_delay = statistics.median(video), statistics.median(audio)
print(f"calibration: the screen recorded {video_delay * 1e3:.1f} ms late, the sound {audio_delay * 1e3:.1f} ms",
      file=sys.stderr)

job = dict(line.split()[:2] for line in open(job_file) if line.startswith(("mark", "end")))
mark, end = us(job["mark"]), us(job["end"])
shown = flashes(player)
for b in beeps:
    # The picture at the mark is already on the screen when Space plays its sound.
    if not mark + 0.15 < b < end:
        continue
    near = [f for f in shown if b - 0.25 <= f <= b + 0.35]
    if not near:
        print(f"missing {b:.3f}")
        continue
    f = min(near, key=lambda f: abs(f - b))
    print(f"offset {((f - video_delay) - (b - audio_delay)) * 1e3:.1f}")
