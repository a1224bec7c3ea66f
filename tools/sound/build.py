#!/usr/bin/env python3
"""Builds the game's music and sound effects from the scores in this folder.

    tools/sound/build.py            write data/audio/
    tools/sound/build.py --out DIR  write DIR/audio/ instead
    tools/sound/build.py --check    rebuild into a temporary folder and fail
                                    when data/audio/ differs

sox synthesises every voice of a score note by note (in its repeatable
random mode), mixes the voices and adds a little room; oggenc encodes with a
fixed stream serial, so the same score gives the same bytes.

Score format (one statement a line, "#" starts a comment):

    tempo 108                     beats a minute for what follows
    piece bg_music                a new output: audio/bg_music.ogg
    effect 22 button              a new output: audio/effect_22.ogg
    voice lead pluck -6 0.30      a voice: its wave (sine, square, triangle,
                                  sawtooth, pluck, noise), its gain in dB and
                                  the release of each note in seconds
    E5:0.5 G5 C6:2 r A4-E5:0.25   notes of the voice: a pitch (or a glide
                                  between two pitches, or r for a rest, or a
                                  drum: k kick, h hat, s snare) and its length
                                  in beats after ":" (1 when left out);
                                  "|" marks bars and is ignored
    {C4 E4 G4}:4                  an arpeggio of those pitches in eighths
                                  (up and down) for that many beats
    reverb 20                     room added to the mix of the output
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RATE = 44100
NOTE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


# drum name -> (length of the hit in seconds, sox synth words)
DRUMS = {
    "k": (0.22, ["sine", "150-45"]),
    "h": (0.05, ["noise", "vol", "0.3", "highpass", "7000"]),
    "s": (0.12, ["noise", "vol", "0.5", "bandpass", "1800", "1200"]),
}


class ScoreError(Exception):
    pass


def freq(name):
    m = NOTE.match(name)
    if not m:
        raise ScoreError("not a pitch: %s" % name)
    n = SEMITONE[m.group(1).upper()] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    midi = 12 * (int(m.group(3)) + 1) + n
    return 440.0 * 2 ** ((midi - 69) / 12)


class Voice:
    def __init__(self, name, wave, gain, release):
        self.name, self.wave, self.gain, self.release = name, wave, gain, release
        self.events = []       # (token, beats)


class Output:
    def __init__(self, path, tempo):
        self.path, self.tempo = path, tempo
        self.voices = []
        self.reverb = 0


def parse(text, source):
    outputs, tempo, out, voice = [], 120.0, None, None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        try:
            if words[0] == "tempo":
                tempo = float(words[1])
            elif words[0] == "piece":
                out = Output("audio/%s.ogg" % words[1], tempo)
                outputs.append(out)
            elif words[0] == "effect":
                out = Output("audio/effect_%d.ogg" % int(words[1]), tempo)
                outputs.append(out)
            elif words[0] == "voice":
                if out is None:
                    raise ScoreError("voice before any piece or effect")
                voice = Voice(words[1], words[2], float(words[3]), float(words[4]))
                out.voices.append(voice)
            elif words[0] == "reverb":
                out.reverb = int(words[1])
            else:
                if voice is None:
                    raise ScoreError("notes before any voice")
                _notes(line, voice)
        except (ScoreError, IndexError, ValueError) as e:
            raise SystemExit("%s:%d: %s" % (source, lineno, e))
    return outputs


def _beats(s):
    if "/" in s:
        a, b = s.split("/")
        return float(a) / float(b)
    return float(s)


def _notes(line, voice):
    for arp in re.finditer(r"\{([^}]*)\}(?::(\S+))?", line):
        pitches = arp.group(1).split()
        beats = _beats(arp.group(2) or "4")
        order = pitches + pitches[-2:0:-1]
        for i in range(int(round(beats * 2))):
            voice.events.append((order[i % len(order)], 0.5))
    line = re.sub(r"\{[^}]*\}(?::\S+)?", " ", line)
    for tok in line.split():
        if tok == "|":
            continue
        name, _, b = tok.partition(":")
        voice.events.append((name, _beats(b) if b else 1.0))


def _segment(voice, token, seconds):
    """sox effect-chain words for one note of a voice."""
    d = "%.5f" % seconds
    rel = min(voice.release, seconds)
    fade = ["fade", "q", "0.005", d, "%.5f" % rel]
    if token == "r":
        return ["synth", d, "sine", "100", "vol", "0"]
    drum = DRUMS.get(token)
    if drum:
        # a short hit, then silence for the rest of the note
        hit_len, words = drum
        hit = min(hit_len, seconds)
        out = ["synth", "%.5f" % hit] + words + ["fade", "q", "0.002", "%.5f" % hit, "%.5f" % (hit * 0.8)]
        if seconds > hit:
            out += [":", "synth", "%.5f" % (seconds - hit), "sine", "100", "vol", "0"]
        return out
    if "-" in token[1:] and not token.startswith("-"):
        a, b = token.split("-", 1)
        tone = "%.3f-%.3f" % (freq(a), freq(b))
    else:
        tone = "%.3f" % freq(token)
    wave = voice.wave
    if wave == "noise":
        return ["synth", d, "noise", "bandpass", tone.split("-")[0], "400"] + fade
    return ["synth", d, wave, tone] + fade


def _sox(args):
    subprocess.run(["sox", "-R", "-V1"] + args, check=True, stdout=subprocess.DEVNULL)


def render(out, work):
    beat = 60.0 / out.tempo
    voice_files = []
    for i, v in enumerate(out.voices):
        chain = []
        for k, (tok, beats) in enumerate(v.events):
            if k:
                chain.append(":")
            chain += _segment(v, tok, beats * beat)
        vf = os.path.join(work, "v%d.wav" % i)
        _sox(["-n", "-r", str(RATE), "-b", "16", "-c", "1", vf] + chain)
        voice_files.append(vf)
    mix = os.path.join(work, "mix.wav")
    length = max(sum(b for _, b in v.events) for v in out.voices) * beat
    inputs = []
    for v, vf in zip(out.voices, voice_files):
        # 6 dB of headroom for the mix; the result is normalised afterwards
        inputs += ["-v", "%.4f" % (0.5 * 10 ** (v.gain / 20)), vf]
    tail = ["reverb", str(out.reverb), "50", "60"] if out.reverb else []
    if len(voice_files) > 1:
        _sox(["-m"] + inputs + ["-b", "16", mix] + tail + ["trim", "0", "%.5f" % length, "norm", "-1.5"])
    else:
        _sox(inputs + ["-b", "16", mix] + tail + ["norm", "-1.5"])
    ogg = os.path.join(work, "out.ogg")
    subprocess.run(["oggenc", "-Q", "-q", "4", "-s", "1", "-o", ogg, mix], check=True)
    return ogg


def build(out_dir):
    produced = []
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".score"):
            continue
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            outputs = parse(f.read(), name)
        for out in outputs:
            with tempfile.TemporaryDirectory() as work:
                ogg = render(out, work)
                dest = os.path.join(out_dir, out.path)
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                shutil.copyfile(ogg, dest)
            produced.append(out.path)
    return sorted(produced)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "data"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    for tool in ("sox", "oggenc"):
        if shutil.which(tool) is None:
            raise SystemExit("tools/sound needs %s (tools/install-deps.sh)" % tool)
    if not args.check:
        produced = build(args.out)
        print("sound: wrote %d files" % len(produced))
        return 0
    data = os.path.join(ROOT, "data")
    with tempfile.TemporaryDirectory() as tmp:
        produced = build(tmp)
        bad = [p for p in produced if not os.path.exists(os.path.join(data, p)) or
               not filecmp.cmp(os.path.join(data, p), os.path.join(tmp, p), shallow=False)]
        have = sorted("audio/" + n for n in os.listdir(os.path.join(data, "audio"))
                      if n.endswith(".ogg")) if os.path.isdir(os.path.join(data, "audio")) else []
        extra = sorted(set(have) - set(produced))
    if bad or extra:
        print("\n".join(["differs or missing: data/" + p for p in bad] +
                        ["no longer produced: data/" + p for p in extra]))
        print("data/audio is not up to date: run tools/sound/build.py")
        return 1
    print("sound: %d outputs up to date" % len(produced))
    return 0


if __name__ == "__main__":
    sys.exit(main())
