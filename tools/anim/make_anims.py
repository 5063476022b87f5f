#!/usr/bin/python3
"""Draws the assistant's animations anim1.anm .. anim9.anm (animated GIF).

Each file plays for exactly the time the assistant pane gives it, then the
pane stops it. Run from anywhere: /usr/bin/python3 tools/anim/make_anims.py [outdir]
(needs Debian's python3-pil; the generated files are committed).
"""
import math
import os
import sys

from PIL import Image, ImageDraw

W, H = 105, 121
# Palette: 0 transparent, then the colours the figure uses.
PALETTE = [
    (255, 0, 255),    # 0 transparent
    (40, 40, 60),     # 1 outline
    (255, 214, 90),   # 2 body
    (255, 255, 255),  # 3 eye white
    (30, 30, 30),     # 4 pupil
    (230, 90, 80),    # 5 mouth / cheeks
    (70, 130, 220),   # 6 accent (cap, marks)
    (240, 170, 60),   # 7 body shade
    (120, 120, 140),  # 8 grey marks
]
OUTLINE, BODY, WHITE, PUPIL, RED, BLUE, SHADE, GREY = range(1, 9)


def new_frame():
    img = Image.new("P", (W, H), 0)
    pal = []
    for c in PALETTE:
        pal.extend(c)
    pal.extend([0] * (768 - len(pal)))
    img.putpalette(pal)
    return img


def figure(d, dy=0, look=0.0, blink=(False, False), mouth="smile", arm=0.0, tilt=0):
    """The figure: a round head on a small body, a cap, two eyes, an arm."""
    cx, cy = 52, 50 + dy
    # body
    d.rounded_rectangle([cx - 22, cy + 30, cx + 22, cy + 62], radius=12, fill=SHADE, outline=OUTLINE, width=2)
    # feet
    d.ellipse([cx - 20, cy + 58, cx - 4, cy + 68], fill=OUTLINE)
    d.ellipse([cx + 4, cy + 58, cx + 20, cy + 68], fill=OUTLINE)
    # left arm (fixed) and right arm (waves by angle arm, radians)
    d.line([cx - 20, cy + 38, cx - 32, cy + 52], fill=OUTLINE, width=5)
    ax = cx + 20 + int(14 * math.cos(-0.8 - arm))
    ay = cy + 38 + int(14 * math.sin(-0.8 - arm) * -1)
    d.line([cx + 20, cy + 38, ax, ay], fill=OUTLINE, width=5)
    d.ellipse([ax - 4, ay - 4, ax + 4, ay + 4], fill=BODY, outline=OUTLINE)
    # head
    hx = cx + tilt
    d.ellipse([hx - 30, cy - 30, hx + 30, cy + 32], fill=BODY, outline=OUTLINE, width=2)
    # cap
    d.pieslice([hx - 28, cy - 32, hx + 28, cy + 6], 180, 360, fill=BLUE, outline=OUTLINE)
    d.rectangle([hx - 2, cy - 14, hx + 30, cy - 10], fill=BLUE, outline=OUTLINE)
    # eyes
    for i, ex in enumerate((hx - 12, hx + 12)):
        if blink[i]:
            d.line([ex - 7, cy + 4, ex + 7, cy + 4], fill=OUTLINE, width=2)
        else:
            d.ellipse([ex - 8, cy - 5, ex + 8, cy + 12], fill=WHITE, outline=OUTLINE)
            px = ex + int(4 * look)
            d.ellipse([px - 3, cy + 1, px + 3, cy + 8], fill=PUPIL)
    # cheeks
    d.ellipse([hx - 26, cy + 12, hx - 18, cy + 18], fill=RED)
    d.ellipse([hx + 18, cy + 12, hx + 26, cy + 18], fill=RED)
    # mouth
    if mouth == "smile":
        d.arc([hx - 10, cy + 10, hx + 10, cy + 24], 20, 160, fill=OUTLINE, width=2)
    elif mouth == "open":
        d.ellipse([hx - 6, cy + 15, hx + 6, cy + 25], fill=RED, outline=OUTLINE)
    elif mouth == "o":
        d.ellipse([hx - 3, cy + 17, hx + 3, cy + 23], fill=OUTLINE)
    elif mouth == "flat":
        d.line([hx - 7, cy + 20, hx + 7, cy + 20], fill=OUTLINE, width=2)


def mark(d, text, x, y, colour=BLUE):
    """A big exclamation or question mark drawn from lines (no fonts needed)."""
    if text == "!":
        d.rounded_rectangle([x - 3, y, x + 3, y + 16], radius=3, fill=colour)
        d.ellipse([x - 3, y + 19, x + 3, y + 25], fill=colour)
    elif text == "?":
        d.arc([x - 8, y, x + 8, y + 14], 180, 90, fill=colour, width=4)
        d.line([x, y + 14, x, y + 19], fill=colour, width=4)
        d.ellipse([x - 3, y + 21, x + 3, y + 27], fill=colour)
    elif text == "z":
        d.line([x, y, x + 8, y], fill=GREY, width=2)
        d.line([x + 8, y, x, y + 8], fill=GREY, width=2)
        d.line([x, y + 8, x + 8, y + 8], fill=GREY, width=2)


def blink_anim():
    frames = []
    for i in range(8):
        img = new_frame()
        d = ImageDraw.Draw(img)
        closed = i in (3, 4)
        figure(d, blink=(closed, closed))
        frames.append(img)
    return frames, [100] * 8


def look_anim():
    looks = [0, -0.5, -1, -1, 0, 0.5, 1, 0]
    frames = []
    for lk in looks:
        img = new_frame()
        figure(ImageDraw.Draw(img), look=lk)
        frames.append(img)
    return frames, [100] * 8


def talk_anim():
    frames = []
    for i in range(8):
        img = new_frame()
        d = ImageDraw.Draw(img)
        figure(d, dy=(1 if i % 2 else 0), mouth=("open" if i % 2 == 0 else "smile"), arm=0.4 * (i % 2))
        frames.append(img)
    return frames, [100] * 8


def warn_anim():
    frames = []
    for i in range(8):
        img = new_frame()
        d = ImageDraw.Draw(img)
        figure(d, mouth="o", arm=1.2 + 0.5 * math.sin(i * math.pi / 2))
        mark(d, "!", 94, 6 + (3 if i % 2 else 0), RED)
        frames.append(img)
    return frames, [100] * 8


def wink_anim():
    frames = []
    for i in range(9):
        img = new_frame()
        figure(ImageDraw.Draw(img), blink=(False, 3 <= i <= 5), mouth="smile")
        frames.append(img)
    return frames, [100] * 9


def hop_anim():
    hops = [0, -3, -7, -9, -9, -7, -3, 0]
    frames = []
    for dy in hops:
        img = new_frame()
        figure(ImageDraw.Draw(img), dy=dy)
        frames.append(img)
    return frames, [100] * 8


def wave_anim():
    frames = []
    for i in range(18):
        img = new_frame()
        figure(ImageDraw.Draw(img), arm=1.0 + 0.6 * math.sin(i * math.pi / 3), mouth="open" if i % 6 < 3 else "smile")
        frames.append(img)
    return frames, [100] * 18


def think_anim():
    frames = []
    for i in range(28):
        img = new_frame()
        d = ImageDraw.Draw(img)
        figure(d, look=-1 if i < 14 else 1, mouth="flat", tilt=-2 if i < 14 else 2, arm=0.2)
        if i >= 4:
            mark(d, "?", 92, 2 + (i % 4), BLUE)
        if i >= 12:
            mark(d, "?", 12, 6 + ((i + 2) % 4), BLUE)
        frames.append(img)
    return frames, [100] * 28


def doze_anim():
    frames = []
    for i in range(35):
        img = new_frame()
        d = ImageDraw.Draw(img)
        asleep = 3 <= i <= 31
        figure(d, blink=(asleep, asleep), mouth="o" if asleep else "smile", dy=1 if asleep and i % 4 < 2 else 0)
        if asleep:
            for k in range(3):
                step = (i - 3 - 4 * k)
                if step >= 0:
                    mark(d, "z", 80 + k * 6, 30 - k * 10 - (step % 12), GREY)
        frames.append(img)
    return frames, [100] * 35


ANIMS = {
    1: (blink_anim, 0.8),
    2: (look_anim, 0.8),
    3: (talk_anim, 0.8),
    4: (warn_anim, 0.8),
    5: (wink_anim, 0.9),
    6: (hop_anim, 0.8),
    7: (wave_anim, 1.8),
    8: (think_anim, 2.8),
    9: (doze_anim, 3.5),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(out, exist_ok=True)
    for n, (make, seconds) in ANIMS.items():
        frames, delays = make()
        assert sum(delays) == round(seconds * 1000), (n, sum(delays))
        path = os.path.join(out, "anim%d.anm" % n)
        frames[0].save(path, format="GIF", save_all=True, append_images=frames[1:], duration=delays,
                       loop=0, transparency=0, disposal=2, optimize=False)
        print(path, len(frames), "frames", sum(delays), "ms")


if __name__ == "__main__":
    main()
