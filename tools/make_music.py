#!/usr/bin/env python3
# Composes the game's music with sox: the menu theme and ten in-game tracks, written as MP3 files.
#
# Usage: python3 tools/make_music.py [--force] [OUTPUT_DIR]   (default OUTPUT_DIR: audio)
#
# Every track is built from the same few layers, each made by sox's synthesiser:
#   pad     a sustained chord per harmony (detuned voices spread over two channels, filtered)
#   pulse   a slow plucked bass note on the chord's root every two beats
#   bells   a sparse melody from the key's pentatonic notes, chosen by a seeded generator
# A track is an intro (pad alone), sections A and B (two progressions) and an outro, with reverb,
# a fade in and a fade out. Each track has its own key, mode, tempo, progressions and pad sound.
# The output is deterministic: sox runs with -R (repeatable noise) and the melody generator is a
# fixed linear congruential generator. Tracks already present are kept unless --force is given.
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 44100
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
PENTA_MAJOR = [0, 2, 4, 7, 9]
PENTA_MINOR = [0, 3, 5, 7, 10]

# name, tonic (MIDI, octave 3), mode, beats per minute, progression A, progression B (scale degrees
# from 0), pad wave, pad low-pass in Hz, melody seed, sections after the intro (before the outro).
TRACKS = [
    ("MainMenu.mp3", 50, "minor", 64, [0, 5, 2, 6], [3, 0, 5, 4], "sawtooth", 900, 11, "AABA"),
    ("Deeply Feeling.mp3", 53, "major", 58, [0, 5, 3, 4], [1, 4, 0, 3], "triangle", 1600, 23, "ABAB"),
    ("Godot Never Waits.mp3", 52, "minor", 92, [0, 6, 5, 6], [3, 4, 0, 0], "square", 700, 37, "AABBA"),
    ("Hazy Engrams.mp3", 56, "major", 54, [0, 2, 5, 3], [3, 4, 2, 5], "sine", 3000, 41, "ABA"),
    ("Lost In Recollection.mp3", 48, "minor", 60, [0, 3, 6, 2], [5, 6, 0, 4], "sawtooth", 650, 53, "AABA"),
    ("Memories Fade Slowly.mp3", 58, "major", 50, [3, 0, 4, 5], [1, 3, 4, 0], "triangle", 1200, 67, "ABA"),
    ("Nothing Ends Easily.mp3", 54, "minor", 72, [0, 5, 3, 4], [2, 6, 5, 4], "sawtooth", 1100, 71, "AABAB"),
    ("Some Light Persists.mp3", 55, "major", 66, [0, 4, 5, 2], [3, 0, 3, 4], "sine", 2500, 83, "ABAB"),
    ("Transcending Distance.mp3", 57, "minor", 80, [0, 2, 6, 5], [3, 5, 6, 6], "square", 900, 97, "AABBA"),
    ("Waves Of Aether.mp3", 51, "major", 56, [0, 3, 0, 4], [5, 3, 1, 4], "triangle", 2000, 101, "ABA"),
    ("Artificial Dream.mp3", 59, "minor", 76, [0, 4, 5, 2], [6, 3, 5, 4], "sawtooth", 800, 113, "AABBA"),
]

BEATS_PER_CHORD = 8
MIN_SECONDS, MAX_SECONDS = 120.0, 240.0


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def sox(*args):
    subprocess.run(["sox", "-R", "-q", *[str(a) for a in args]], check=True)


class Lcg:
    """A small fixed generator, so the melodies never depend on Python's own."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n


def chord_notes(tonic, scale, degree):
    """Root, third, fifth and seventh of the diatonic chord on `degree`, as MIDI notes."""
    notes = []
    for step in (0, 2, 4, 6):
        d = degree + step
        notes.append(tonic + scale[d % 7] + 12 * (d // 7))
    return notes


def make_pad(path, notes, seconds, wave, cutoff):
    # Each voice twice, slightly detuned, one copy per stereo side; the seventh sits an octave up.
    voices = [notes[0] - 12, notes[0], notes[1], notes[2], notes[3] + 12 if len(notes) > 3 else notes[0] + 12]
    tones = []
    for m in voices:
        f = freq(m)
        tones += [wave, f"{f * 0.9985:.3f}", wave, f"{f * 1.0015:.3f}"]
    left = ",".join(str(2 * i + 1) for i in range(len(voices)))
    right = ",".join(str(2 * i + 2) for i in range(len(voices)))
    edge = min(1.5, seconds / 4)
    sox("-r", RATE, "-c", 2 * len(voices), "-n", "-c", 2, path, "synth", f"{seconds:.4f}", *tones,
        "remix", left, right, "gain", -16, "lowpass", cutoff, "tremolo", 0.17, 20,
        "fade", "q", edge, f"{seconds:.4f}", edge)


def make_pulse(path, root, beat, beats):
    # One plucked note every two beats, decaying over its slot.
    slot = 2 * beat
    sox("-n", "-r", RATE, "-c", 2, path, "synth", f"{slot:.4f}", "pluck", f"{freq(root - 12):.3f}",
        "lowpass", 500, "fade", "l", 0.005, f"{slot:.4f}", f"{slot * 0.9:.4f}", "gain", -8,
        "repeat", max(0, beats // 2 - 1))


def make_bell(path, midi, seconds, pan_left):
    f = freq(midi)
    left, right = (0.75, 0.45) if pan_left else (0.45, 0.75)
    sox("-r", RATE, "-c", 2, "-n", "-c", 2, path, "synth", f"{seconds:.4f}", "sine", f"{f:.3f}", "sine",
        f"{f * 2.0:.3f}", "remix", "1v0.8,2v0.2", "1v0.8,2v0.2", "remix", f"1v{left}", f"2v{right}",
        "fade", "l", 0.01, f"{seconds:.4f}", f"{seconds * 0.95:.4f}", "gain", -12)


def make_silence(path, seconds):
    sox("-n", "-r", RATE, "-c", 2, path, "trim", 0, f"{seconds:.4f}")


def concat(path, parts):
    if len(parts) == 1:
        shutil.copyfile(parts[0], path)
    else:
        sox(*parts, path)


def compose(track, out_path, work):
    name, tonic, mode, bpm, prog_a, prog_b, wave, cutoff, seed, sections = track
    scale = MAJOR if mode == "major" else MINOR
    penta = PENTA_MAJOR if mode == "major" else PENTA_MINOR
    beat = 60.0 / bpm
    chord_seconds = beat * BEATS_PER_CHORD
    cycle_seconds = chord_seconds * 4

    # Repeat each section until the track lands in its length range.
    plan = "I" + sections + "O"
    repeats = 1
    while len(plan) * repeats * cycle_seconds < MIN_SECONDS and repeats < 8:
        repeats += 1
    if len(plan) * repeats * cycle_seconds > MAX_SECONDS:
        repeats = max(1, repeats - 1)
    total = len(plan) * repeats * cycle_seconds
    if not MIN_SECONDS <= total <= MAX_SECONDS:
        raise SystemExit(f"make_music: {name} would last {total:.0f} s")

    def w(file):
        return os.path.join(work, file)

    progs = {"A": prog_a, "B": prog_b}
    for key, prog in progs.items():
        for i, degree in enumerate(prog):
            notes = chord_notes(tonic, scale, degree)
            make_pad(w(f"pad_{key}{i}.wav"), notes, chord_seconds, wave, cutoff)
            make_pulse(w(f"pulse_{key}{i}.wav"), notes[0], beat, BEATS_PER_CHORD)
    make_silence(w("rest_chord.wav"), chord_seconds)

    # The melody palette: two octaves of the pentatonic notes, notes of one and of two beats.
    palette = [tonic + 12 + p + 12 * octave for octave in (0, 1) for p in penta]
    for i, m in enumerate(palette):
        for length in (1, 2):
            make_bell(w(f"bell_{i}_{length}.wav"), m, beat * length, pan_left=(i % 2 == 0))
    make_silence(w("rest_1.wav"), beat)
    make_silence(w("rest_2.wav"), 2 * beat)

    rng = Lcg(seed)
    position = len(palette) // 2
    pads, pulses, bells = [], [], []
    for section in plan:
        prog_key = "B" if section == "B" else "A"
        for _ in range(repeats):
            for i in range(4):
                pads.append(w(f"pad_{prog_key}{i}.wav"))
                pulses.append(w(f"pulse_{prog_key}{i}.wav") if section in "AB" else w("rest_chord.wav"))
                # Eight beats of melody per chord: dense in A, sparse in B, none in intro and outro.
                density = {"A": 6, "B": 3}.get(section, 0)
                beats_left = BEATS_PER_CHORD
                while beats_left > 0:
                    length = 2 if beats_left >= 2 and rng.below(3) == 0 else 1
                    if rng.below(10) < density:
                        position = min(len(palette) - 1, max(0, position + rng.below(5) - 2))
                        bells.append(w(f"bell_{position}_{length}.wav"))
                    else:
                        bells.append(w(f"rest_{length}.wav"))
                    beats_left -= length

    concat(w("pads.wav"), pads)
    concat(w("pulses.wav"), pulses)
    concat(w("bells.wav"), bells)
    sox("-m", w("pads.wav"), w("pulses.wav"), w("bells.wav"), w("mix.wav"))
    tmp_out = out_path + ".part"  # not *.mp3, so an interrupted run never ends up in a pack
    sox(w("mix.wav"), "-C", 128, "-t", "mp3", tmp_out, "pad", 0, 4, "reverb", 45, 50, 90, 100, 10, "fade", "q", 6, "-0", 10,
        "gain", "-n", -1.5)
    os.replace(tmp_out, out_path)
    return total


def main(argv):
    force = "--force" in argv
    args = [a for a in argv if a != "--force"]
    out_dir = args[0] if args else "audio"
    if shutil.which("sox") is None:
        raise SystemExit("make_music: sox is not installed (tools/install_deps.sh installs it)")
    os.makedirs(out_dir, exist_ok=True)
    todo = [t for t in TRACKS if force or not os.path.exists(os.path.join(out_dir, t[0]))]
    if not todo:
        print(f"make_music: all {len(TRACKS)} tracks are in {out_dir}/")
        return 0

    def run(track):
        with tempfile.TemporaryDirectory(prefix="qlm_music_") as work:
            seconds = compose(track, os.path.join(out_dir, track[0]), work)
        return track[0], seconds

    workers = max(1, min(len(todo), os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for name, seconds in pool.map(run, todo):
            print(f"make_music: {out_dir}/{name} ({seconds:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
