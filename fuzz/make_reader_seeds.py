#!/usr/bin/env python3
"""Writes starting points for the fuzz targets of the pack.ini reader, the
tune's length reader and the command line:
usage: make_reader_seeds.py PACK_INI_FOLDER MIDI_FOLDER COMMANDLINE_FOLDER.
The stage texts and key scripts of data/stages serve the other two as they
are. pack.ini seeds begin with the byte that gives the pack's stage count."""
import os
import struct
import sys

PACK_INI = {
    "full.ini": b"\x08name = Night shift\nauthor = Someone # the author\nstage1 = The lobby\nstage8 = The roof\n",
    "bom.ini": b"\x02\xef\xbb\xbfname = Night shift\r\nstage2 = Two\r\n",
    "bad.ini": b"\x01name\nstage9 = nowhere\ncolour = red\n",
    "escapes.ini": b"\x01name = \x1b]0;title\x07\n",
}


def midi(events, division=96):
    track = b"".join(events) + b"\x00\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, division) + b"MTrk" + struct.pack(">I", len(track)) + track)


MIDI = {
    "tempo.mid": midi([b"\x00\xff\x51\x03\x07\xa1\x20", b"\x00\x90\x3c\x40", b"\x83\x60\x80\x3c\x00"]),
    "running.mid": midi([b"\x00\x90\x3c\x40", b"\x60\x3e\x40", b"\x60\x3c\x00", b"\x60\x3e\x00"]),
    "sysex.mid": midi([b"\x00\xf0\x03\x7e\x7f\xf7", b"\x10\xc0\x05"]),
}

COMMAND_LINES = {
    "edit.args": b"--edit\x00stage.txt",
    "many.args": b"--stages\x00pack/\x00--stage\x003\x00--scale\x002\x00--classic",
    "demo.args": b"--playdemo\x00one.demo\x00--record\x00out.demo",
    "bad.args": b"--scale\x00nine\x00--nosuch",
    "help.args": b"--help",
}

for folder, files in zip(sys.argv[1:4], (PACK_INI, MIDI, COMMAND_LINES)):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
