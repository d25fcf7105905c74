#!/usr/bin/env python3
"""Writes the cabin-gain sweep fixtures in this folder.

A nearfield sweep of a sealed woofer (95 dB, 2nd-order high-pass at 38 Hz, Q 0.75) and the
same sweep at a listening position 12 dB down, lifted by a known cabin: f0 40 Hz, Q 1.1,
gain 14 dB, applied as the rounded maximum (y + sqrt(y^2 + 4)) / 2 with y = gain + M(f)
that the response plot uses. Points every 1/48 octave from 5 Hz to 1 kHz.

Run from this folder: python3 make_cabin_sweeps.py
"""
import math

LEVEL = 95.0
HP_FC, HP_Q = 38.0, 0.75
DISTANCE_LOSS = 12.0
CAB_F0, CAB_Q, CAB_GAIN = 40.0, 1.1, 14.0


def highpass_db(f):
    x = f / HP_FC
    return 20 * math.log10(x * x / math.sqrt((1 - x * x) ** 2 + (x / HP_Q) ** 2))


def highpass_phase(f):
    x = f / HP_FC
    return math.degrees(math.pi - math.atan2(x / HP_Q, 1 - x * x))


def cabin_db(f):
    x = f / CAB_F0
    m = -10 * math.log10(max(1e-12, (1 - x * x) ** 2 + (x / CAB_Q) ** 2))
    y = CAB_GAIN + m
    return (y + math.sqrt(y * y + 4)) / 2


freqs = []
k = 0
while 5 * 2 ** (k / 48) <= 1000.0001:
    freqs.append(5 * 2 ** (k / 48))
    k += 1

near = [(f, LEVEL + highpass_db(f), highpass_phase(f)) for f in freqs]
listen = [(f, l - DISTANCE_LOSS + cabin_db(f), ph) for f, l, ph in near]


def header(what, sep):
    return [
        "* Kalvex test sweep, written by make_cabin_sweeps.py",
        "* Measurement: " + what,
        "* Smoothing: none",
        "* Frequency step: 1/48 octave",
        "* Freq(Hz)" + sep + "SPL(dB)" + sep + "Phase(degrees)",
    ]


def write(name, what, rows, sep, decimal="."):
    lines = header(what, sep)
    for f, l, ph in rows:
        line = sep.join(["%.3f" % f, "%.3f" % l, "%.1f" % ph])
        if decimal != ".":
            line = line.replace(".", decimal)
        lines.append(line)
    with open(name, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


write("cabin_nearfield.txt", "nearfield", near, " ")
write("cabin_listening_spaces.txt", "listening position", listen, " ")
write("cabin_listening_comma.txt", "listening position", listen, ", ")
write("cabin_listening_tabs.txt", "listening position", listen, "\t")
write("cabin_listening_decimal_comma.txt", "listening position", listen, " ", decimal=",")

# The nearfield again, with the three styles taking turns line by line.
seps = [" ", ", ", "\t"]
lines = header("nearfield, mixed separators", " ")
for i, (f, l, ph) in enumerate(near):
    lines.append(seps[i % 3].join(["%.3f" % f, "%.3f" % l, "%.1f" % ph]))
with open("cabin_nearfield_mixed.txt", "w", newline="\n") as out:
    out.write("\n".join(lines) + "\n")

# Cut exports in styles the reader does not take, half an octave apart from 5 Hz: a few lines
# each are enough to show why nothing is read.
cut = listen[::24][:8]


def write_bytes(name, data):
    with open(name, "wb") as out:
        out.write(data)


def styled(rows, sep, decimal=".", units=False):
    lines = header("listening position", sep)
    for f, l, ph in rows:
        cells = ["%.3f" % f, "%.3f" % l, "%.1f" % ph]
        if units:
            cells = [cells[0] + " Hz", cells[1] + " dB", cells[2]]
        line = sep.join(cells)
        if decimal != ".":
            line = line.replace(".", decimal)
        lines.append(line)
    return lines


# A spreadsheet saved in a decimal-comma locale: semicolons between columns.
write_bytes("cabin_listening_semicolon.txt",
            ("\n".join(styled(cut, ";", decimal=",")) + "\n").encode())
# Units written into the cells.
write_bytes("cabin_listening_units.txt", ("\n".join(styled(cut, "\t", units=True)) + "\n").encode())
# "Unicode" text: UTF-16 little-endian with its byte-order mark and CR LF line ends.
write_bytes("cabin_listening_utf16.txt",
            b"\xff\xfe" + ("\r\n".join(styled(cut, " ")) + "\r\n").encode("utf-16-le"))
# Old Mac line ends: a carriage return alone.
write_bytes("cabin_listening_cr.txt", ("\r".join(styled(cut, " ")) + "\r").encode())

# Two sweeps in one file: every 1/6 octave from 5 Hz to 1 kHz, each frequency once as
# measured and once 6 dB lower.
lines = header("listening position, two sweeps", " ")
for f, l, ph in listen[::8]:
    lines.append(" ".join(["%.3f" % f, "%.3f" % l, "%.1f" % ph]))
    lines.append(" ".join(["%.3f" % f, "%.3f" % (l - 6), "%.1f" % ph]))
write_bytes("cabin_listening_two_sweeps.txt", ("\n".join(lines) + "\n").encode())
