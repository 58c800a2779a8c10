#!/usr/bin/env python3
"""Lumbra in Debian's Ardour 7.3, headless: ardour7-lua on the "None (Dummy)" backend.

    ardour_session.py presets [--playing]       --bundle B --render R --lua L --scanner S
    ardour_session.py session MODE SECONDS_IN   --bundle B --render R --lua L --scanner S
    ardour_session.py reopened [--times N]      --bundle B --render R --lua L --scanner S
    ardour_session.py null                      --bundle B --render R --lua L --scanner S

"presets" picks a factory preset and an Ardour user preset through Ardour's preset API and checks
that each loads and comes back (Ardour's latency and values, and a bounce equal to lumbra-render
with that preset); with --playing, the transport rolls while each is picked. "session" makes a
session whose Lumbra is in MODE (L/R or M/S) with the region SECONDS_IN seconds after the session's start, saves it, opens it again and checks the latency
Ardour holds at once, and that the session rendered in Ardour equals lumbra-render bit for bit.
"reopened" saves a session whose Lumbra holds the factory preset "Default L-R" (picked in Ardour),
then opens and renders it N times, each render equal to lumbra-render with that preset.
"null" plays Lumbra with Active off against a polarity-inverted copy of its input through the master
while the channel mode is switched, stopped and live, and checks that the master nulls (test_null).

Ardour renders with Track:bounce_range (the track's own processing chain and Ardour's compensation
of the processors' latency), not through its export: ardour7-export and Session:simple_export hang
and abort by themselves in Ardour 7.3 (docs/testing.md, "Ardour").

Each Ardour run is bounded by RUN_SECONDS, which only a hang reaches: on a hang every thread's stack
is printed (gdb) before the program is ended and the test fails. Run under
tests/support/with-fresh-home.sh: Ardour's settings, its plug-in cache and the user presets go to
that HOME, the sessions to that TMPDIR.
"""

import argparse
import array
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

RATE = 48000
RUN_SECONDS = 300       # one Ardour run: a few seconds, a minute on a loaded machine
WAIT_MS = 60000         # a latency or a value Ardour waits for inside a run
LATENCY = {"L/R": 4095, "M/S": 6143}
BOUNCE_BLOCK = 8192     # the blocks Track:bounce_range processes in


def fail(message):
    print("FAILED: " + message, flush=True)
    sys.exit(1)


# --- WAV files (32-bit float, what lumbra-render writes and Ardour records) ----------------------

def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(path + " is not a WAV file")
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            frames = array.array("f")
            frames.frombytes(body[:len(body) // 4 * 4])
        pos += 8 + size + (size & 1)
    if fmt is None or frames is None or fmt[0] != 3 or fmt[3] != 32:
        fail(path + " is not a 32-bit float WAV file")
    return fmt[2], [frames[c::fmt[1]] for c in range(fmt[1])]


def write_wav(path, channels):
    interleaved = array.array("f", bytes(4 * len(channels[0]) * len(channels)))
    for c, samples in enumerate(channels):
        interleaved[c::len(channels)] = samples
    body = interleaved.tobytes()
    fmt = struct.pack("<HHIIHH", 3, len(channels), RATE, RATE * 4 * len(channels), 4 * len(channels), 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(body)) + body)


# --- Ardour runs ---------------------------------------------------------------------------------

def describe_threads(pid):
    print("--- every thread of the hung Ardour (%d):" % pid, flush=True)
    try:
        out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        print(out.stdout, flush=True)
    except (OSError, subprocess.TimeoutExpired) as error:
        print("gdb could not describe it (%s); the threads' wait channels:" % error)
        for task in sorted(os.listdir("/proc/%d/task" % pid)):
            base = "/proc/%d/task/%s/" % (pid, task)
            try:
                print(task, open(base + "comm").read().strip(), open(base + "wchan").read().strip())
            except OSError:
                pass


def run_ardour(lua, script, *args):
    """Runs one ardour7-lua script and returns its RESULT lines as a list of word lists."""
    # Line-buffered (stdbuf), so that what a hung run printed is there to read.
    command = ["stdbuf", "-oL", lua, os.path.join(os.path.dirname(os.path.abspath(__file__)), script)] \
        + [str(a) for a in args]
    print("--- " + " ".join(command), flush=True)
    started = time.monotonic()
    with tempfile.TemporaryFile(mode="w+") as log:
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        try:
            process.wait(timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            describe_threads(process.pid)
            process.kill()
            process.wait()
            log.seek(0)
            print(log.read())
            fail("Ardour hung: %s did not end in %d s (its stacks are above)" % (script, RUN_SECONDS))
        log.seek(0)
        output = log.read()
    print(output.rstrip(), flush=True)
    print("--- %s ended with %d after %.1f s" % (script, process.returncode, time.monotonic() - started), flush=True)
    results = [line.split(" ")[1:] for line in output.splitlines() if line.startswith("RESULT ")]
    if process.returncode != 0 or ["done"] not in results:
        fail("%s did not finish (exit status %d)" % (script, process.returncode))
    return results


def result(results, key):
    for words in results:
        if words[0] == key:
            return words[1:]
    fail("Ardour printed no " + key)


def prepare_home(options):
    """Links the built bundle into ~/.vst3 and has Ardour's own scanner index it."""
    vst3 = os.path.join(os.environ["HOME"], ".vst3")
    os.makedirs(vst3, exist_ok=True)
    link = os.path.join(vst3, "Lumbra.vst3")
    os.symlink(os.path.abspath(options.bundle), link)
    environment = dict(os.environ, LD_LIBRARY_PATH="/usr/lib/ardour7")
    scan = subprocess.run([options.scanner, "-v", link], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, env=environment, timeout=RUN_SECONDS)
    if scan.returncode != 0 or "Found Plugin: Lumbra" not in scan.stdout:
        print(scan.stdout)
        fail("Ardour's VST3 scanner did not accept " + link)


# --- Sessions ------------------------------------------------------------------------------------

def new_session(options, work, name, seconds_in, mode):
    """A saved session: track T with Lumbra in MODE, the input as its region SECONDS_IN seconds in."""
    folder = os.path.join(work, name)
    results = run_ardour(options.lua, "new_session.lua", folder, name)
    if result(results, "new-latency") != [str(LATENCY["M/S"])]:
        fail("a new Lumbra holds %s samples in Ardour, M/S's latency is %d"
             % (result(results, "new-latency")[0], LATENCY["M/S"]))
    rate, channels = read_wav(options.input)
    frames, position = len(channels[0]), int(seconds_in * RATE)

    path = os.path.join(folder, name + ".ardour")
    tree = ET.parse(path)
    root = tree.getroot()
    # Ardour 7 writes audio times in superclock ticks ("a<ticks>"), whose rate the tempo map gives.
    per_sample = int(root.find("TempoMap").get("superclocks-per-second")) // RATE
    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    audio = os.path.join(folder, "interchange", name, "audiofiles")
    os.makedirs(audio, exist_ok=True)
    sources = []
    for channel, side in enumerate("LR"):
        file_name = "input%%%s.wav" % side
        write_wav(os.path.join(audio, file_name), [channels[channel]])
        sources.append(new_id())
        ET.SubElement(root.find("Sources"), "Source", {
            "name": file_name, "type": "audio", "flags": "", "id": sources[-1], "natural-position": "a0",
            "captured-for": "", "channel": "0", "origin": "", "gain": "1"})

    def region(parent, at, whole_file):
        attributes = {
            "name": "input", "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0", "automatic": "0",
            "whole-file": "1" if whole_file else "0", "import": "0", "external": "0", "sync-marked": "0",
            "left-of-split": "0", "right-of-split": "0", "hidden": "0", "position-locked": "0",
            "valid-transients": "0", "start": "a0", "length": "a%d@a%d" % (frames * per_sample, at * per_sample),
            "sync-position": "a0", "ancestral-start": "a0", "ancestral-length": "a0@a0", "stretch": "1",
            "shift": "1", "layering-index": "0", "tags": "", "contents": "0", "envelope-active": "0",
            "default-fade-in": "0", "default-fade-out": "0", "fade-in-active": "0", "fade-out-active": "0",
            "scale-amplitude": "1", "id": new_id(), "type": "audio", "first-edit": "nothing", "channels": "2"}
        for channel, source in enumerate(sources):
            attributes["source-%d" % channel] = source
            attributes["master-source-%d" % channel] = source
        ET.SubElement(parent, "Region", attributes)

    # The region without fades, so that Ardour plays the input as it is.
    region(root.find("Regions"), 0, True)
    region(root.find("Playlists").find("Playlist"), position, False)
    ET.SubElement(root.find("Locations"), "Location", {
        "id": new_id(), "name": "session", "start": "a0", "end": "a%d" % ((position + frames) * per_sample),
        "flags": "IsSessionRange", "locked": "0", "timestamp": str(int(time.time())), "cue": "0"})
    root.set("id-counter", str(next_id + 1))

    if mode == "L/R":
        # Ch Mode set to L/R in the state Ardour saved, as a click on L/R in the editor leaves it.
        chunk = root.find(".//Processor[@name='Lumbra']/vst3/chunk")
        state = base64.b64decode(chunk.text)
        if state.count(b'ch_mode="M/S"') != 1:
            fail("the state Ardour saved for Lumbra holds no single ch_mode=\"M/S\"")
        chunk.text = base64.b64encode(state.replace(b'ch_mode="M/S"', b'ch_mode="L/R"')).decode()
    tree.write(path, xml_declaration=True, encoding="UTF-8")
    return folder


def render(options, work, seconds_in, *settings):
    """lumbra-render over the session's timeline (SECONDS_IN of silence, then the input) in the blocks
    Ardour's bounce processes (BOUNCE_BLOCK): after a silent stretch the plug-in's output depends on
    the host's blocks (its silence gate opens and closes at block boundaries)."""
    timeline = os.path.join(work, "timeline.wav")
    silence = array.array("f", bytes(4 * int(seconds_in * RATE)))
    write_wav(timeline, [silence + channel for channel in read_wav(options.input)[1]])
    output = os.path.join(work, "reference.wav")
    command = [options.render, timeline, output, "--plugin", options.bundle, "--block", str(BOUNCE_BLOCK), "--force"] \
        + list(settings)
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=RUN_SECONDS)
    print(done.stdout.rstrip())
    if done.returncode != 0:
        fail("lumbra-render failed")
    return read_wav(output)[1]


def compare(files, reference, what):
    """Compares a bounce with lumbra-render's output; returns the largest difference (0 when equal)."""
    bounced = [read_wav(path)[1][0] for path in files.split("|")]
    frames = len(reference[0])
    if len(bounced[0]) != frames:
        print("%s: the bounce holds %d frames, the session's range %d" % (what, len(bounced[0]), frames), flush=True)
        return float("inf")
    largest = max(abs(a - b) for c, channel in enumerate(bounced) for a, b in zip(channel, reference[c]))
    first = next((i for i in range(frames) if bounced[0][i] != reference[0][i] or bounced[1][i] != reference[1][i]),
                 None)
    # Where it differs, the shift of Ardour's latency compensation that explains it, if one does.
    shift = None
    if largest:
        window = range(frames - 8192, frames - 4096)
        for candidate in range(-4096, 4097):
            if all(bounced[0][i + candidate] == reference[0][i] for i in window):
                shift = candidate
                break
    print("%s: largest difference %g over %d frames%s%s" % (
        what, largest, frames, "" if first is None else ", the first at frame %d" % first,
        "" if shift is None else ", the bounce is %d samples late" % shift), flush=True)
    return largest


def test_presets(options, work):
    folder = new_session(options, work, "presets", 0, "M/S")
    results = run_ardour(options.lua, "presets.lua", folder, "presets", WAIT_MS,
                         *(["playing"] if options.playing else []))
    failures = []
    rolled = [words[1] for words in results if words[0] == "rolled"]
    if options.playing and rolled != ["true"] * 3:
        failures.append("the transport did not roll while each preset was picked: " + " ".join(rolled))
    if result(results, "factory")[:2] != ["true", "user=false"]:
        failures.append("Ardour's factory preset \"Default L-R\" is " + " ".join(result(results, "factory")))
    holds = [" ".join(words[1:]) for words in results if words[0] == "holds"]
    if len(holds) != 3 or any(" yes " not in line for line in holds):
        failures.append("after a preset Ardour does not hold its latency and values: " + "; ".join(holds))
    saved = result(results, "saved")
    if saved[-2:] != ["user=true", "valid=true"]:
        failures.append("saving an Ardour user preset gave " + " ".join(saved))
    reference = render(options, work, 0, "--preset", "Default L-R")
    for what in ("factory", "user"):
        if compare(result(results, "bounce-" + what)[0], reference, "bounce after the %s preset" % what):
            failures.append("the bounce after the %s preset differs from lumbra-render --preset \"Default L-R\"" % what)
    if failures:
        fail("; ".join(failures))
    print("PASSED: the factory preset and the Ardour user preset load and come back", flush=True)


def test_session(options, work, mode, seconds_in):
    name = "session"
    folder = new_session(options, work, name, seconds_in, mode)
    expected = LATENCY[mode]
    results = run_ardour(options.lua, "reopen.lua", folder, name, expected, WAIT_MS)
    at_once = int(result(results, "latency-at-once")[0])
    held = result(results, "latency-held")
    print("%s session, region %g s in: Ardour holds %d samples at once after reopening, %s after %s ms "
          "(%s's latency is %d)" % (mode, seconds_in, at_once, held[0], held[2], mode, expected), flush=True)
    failures = []
    if held[1] != "yes":
        failures.append("Ardour holds %s samples %s ms after reopening a session in %s, whose latency is %d"
                        % (held[0], held[2], mode, expected))
    settings = ["--set", "Ch Mode=L/R"] if mode == "L/R" else []
    reference = render(options, work, seconds_in, *settings)
    if compare(result(results, "bounce-session")[0], reference, "the session rendered in Ardour"):
        failures.append("the session rendered in Ardour differs from lumbra-render " + " ".join(settings))
    if failures:
        fail("; ".join(failures))
    print("PASSED: the %s session holds %d samples and renders as lumbra-render does" % (mode, expected), flush=True)


def test_reopened(options, work, times):
    """A session whose Lumbra holds a preset's values, reopened and rendered TIMES times: each render
    equals lumbra-render with that preset."""
    name = "session"
    folder = new_session(options, work, name, 0, "M/S")
    results = run_ardour(options.lua, "preset_session.lua", folder, name, "Default L-R", LATENCY["L/R"], 0.85, 0.5,
                         WAIT_MS)
    if result(results, "holds")[0] != "yes":
        fail("Ardour does not hold the preset Default L-R before the session is saved: "
             + " ".join(result(results, "holds")))
    reference = render(options, work, 0, "--preset", "Default L-R")
    differing = []
    for run in range(1, times + 1):
        results = run_ardour(options.lua, "reopen.lua", folder, name, LATENCY["L/R"], WAIT_MS)
        if compare(result(results, "bounce-session")[0], reference, "render %d of %d" % (run, times)):
            differing.append(run)
    if differing:
        fail("%d of %d renders of the reopened session differ from lumbra-render --preset \"Default L-R\" (runs %s)"
             % (len(differing), times, ", ".join(map(str, differing))))
    print("PASSED: the session reopened %d times renders as lumbra-render does each time" % times, flush=True)


NULL_SECONDS = 4.5       # a take with a live switch: the switch 1.5 s in, then 3 s
NULL_SWITCH = 1.5
NULL_START = 0.1         # Ardour's start of the transport, left out of the windows (its declick)
NULL_BLOCK = 1024        # the dummy backend's blocks
NULL_CROSSFADE = 480     # the plug-in's 10 ms cross-fade at 48 kHz
SILENT_DB = -120.0


def level_db(blocks):
    """The RMS level over both channels of the blocks (transport sample, frames, sum of squares), dB
    full scale; None for no blocks, -inf for digital silence."""
    frames = sum(b[1] for b in blocks)
    if not frames:
        return None
    total = sum(b[2] for b in blocks)
    return float("-inf") if total == 0 else 10 * math.log10(total / (2 * frames))


def show_db(value):
    return "-" if value is None else "silent" if value == float("-inf") else "%.1f dB" % value


def test_null(options, work):
    """Track T plays the input through Lumbra with Active off (its output: the input delayed by the
    channel mode's latency), track C a copy of the same region with its polarity inverted, both into
    the master; a block meter on the master (master_meter.lua) measures what Ardour plays in real
    time, with its latency compensation. Ch Mode is switched through Lumbra's factory presets ("Default
    L-R" is L/R, "Default" M/S; both keep Active as it is), as Ardour's preset menu does: with the
    transport stopped before a take, and live 1.5 s into one. Ardour re-reads the latency in the
    block in which the plug-in reports it and moves the track's playback at once (its route latency
    follows within a block): from then on the track reads its region that much earlier, and the audio
    already inside the plug-in's delay left the disk before the move, so the master nulls again once
    the new latency's worth of audio has passed the plug-in (plus its cross-fade and a block) and not
    before; a plug-in that kept the old delay on its dry line would leave the master at about -10 dB
    until the transport stops. Capturing the master with a record-armed track does not do: while
    Ardour 7.3 records it keeps the latency it had."""
    folder = new_session(options, work, "null", 0, "M/S")
    scripts = os.path.join(os.environ["HOME"], ".config", "ardour7", "scripts")
    os.makedirs(scripts, exist_ok=True)
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "master_meter.lua"), scripts)
    # (what, take, mode after the switch; the switch is live when AT > 0)
    rows = [("copy not inverted: the meter hears the master", "guard:-:0:1", None),
            ("M/S to L/R, stopped", "stopped:Default L-R:0:3", "L/R"),
            ("L/R to M/S, live", "live:Default:%g:%g" % (NULL_SWITCH, NULL_SECONDS), "M/S"),
            ("M/S to L/R, live", "live:Default L-R:%g:%g" % (NULL_SWITCH, NULL_SECONDS), "L/R"),
            ("L/R to M/S, stopped", "stopped:Default:0:3", "M/S")]
    results = run_ardour(options.lua, "null.lua", folder, "null", WAIT_MS, *[row[1] for row in rows])
    blocks, picked, picked_at, latencies = {}, {}, {}, {}
    for words in results:
        if words[0] == "block":
            blocks.setdefault(int(words[1]), []).append((int(words[2]), int(words[3]), float(words[4])))
        elif words[0] == "picked":
            picked[int(words[1])] = int(words[2])
            picked_at[int(words[1])] = len(latencies.get(int(words[1]), []))
        elif words[0] == "latency":
            latencies.setdefault(int(words[1]), []).append([int(w) for w in words[2:]])
    start = int(NULL_START * RATE)
    failures = []
    print("%-46s %12s %12s %12s %12s  %s" % ("take", "before", "first 0.1 s", "after", "start", "Ardour's latencies"))
    for index, (what, take, mode) in enumerate(rows, 1):
        played = [b for b in blocks.get(index, []) if b[1]]
        end = int(float(take.split(":")[3]) * RATE)
        played = [b for b in played if b[0] < end]
        at = picked.get(index, 0)
        held = latencies.get(index, [])
        # Where Ardour was first seen holding the new latency for Lumbra and its route: it re-aligns
        # the track there, and the master nulls again once the new latency, the cross-fade and a
        # block have passed.
        taken = [h[0] for h in held[picked_at.get(index, 0):] if mode and h[1:3] == [LATENCY[mode]] * 2]
        settled = (taken[0] + LATENCY[mode] + NULL_CROSSFADE + NULL_BLOCK if taken else end) if at else start
        before = level_db([b for b in played if start <= b[0] < at])
        first = level_db([b for b in played if at <= b[0] < at + int(0.1 * RATE)]) if at else None
        after = level_db([b for b in played if settled <= b[0]])
        opening = level_db([b for b in played if b[0] < start])
        # The last block that does not null after the switch: how long the master took to null again.
        loud = [b[0] + b[1] for b in played if b[2] and b[0] >= max(at, start)]
        print("%-46s %12s %12s %12s %12s  %s%s" % (
            what, show_db(before), show_db(first), show_db(after), show_db(opening),
            "; ".join("at %d: Lumbra %d, route %d, playback %d (C %d)" % tuple(h) for h in held),
            "" if not at or not loud else "; nulls again %d samples after the switch" % (max(loud) - at)), flush=True)
        if len(played) < (end - start) // NULL_BLOCK:
            failures.append("%s: the meter saw %d blocks" % (what, len(played)))
        if mode is None:
            if after is None or after < -30:
                failures.append("%s: the master plays at %s, not the input twice" % (what, show_db(after)))
            continue
        if after is None or after > SILENT_DB:
            failures.append("%s: the master is at %s from %d samples after the switch" % (what, show_db(after), settled - at))
        if at and (before is None or before > SILENT_DB):
            failures.append("%s: the master is at %s before the switch" % (what, show_db(before)))
        # The latency Ardour holds for Lumbra and its route once the take ends, and within 0.1 s of a
        # live switch (the script looks every 5 ms).
        if not held or held[-1][1:3] != [LATENCY[mode]] * 2:
            failures.append("%s: Ardour holds %s for Lumbra and its route after the take, %s's latency is %d"
                            % (what, held[-1][1:3] if held else "nothing", mode, LATENCY[mode]))
        if at:
            if not taken or taken[0] - at > 0.1 * RATE:
                failures.append("%s: Ardour's route does not hold %s's latency in the first 0.1 s after the switch"
                                % (what, mode))
    if failures:
        fail("; ".join(failures))
    print("PASSED: with Active off the master nulls against the copy after each switch of the channel mode", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=["presets", "session", "reopened", "null"])
    parser.add_argument("mode", nargs="?", choices=["L/R", "M/S"])
    parser.add_argument("seconds_in", nargs="?", type=float, default=0.0)
    parser.add_argument("--bundle", required=True, help="the built Lumbra.vst3")
    parser.add_argument("--render", required=True, help="lumbra-render")
    parser.add_argument("--lua", required=True, help="ardour7-lua")
    parser.add_argument("--scanner", required=True, help="Ardour's ardour-vst3-scanner")
    parser.add_argument("--seconds", type=float, default=2.0, help="length of the input")
    parser.add_argument("--times", type=int, default=50, help="reopened: how often the session is reopened")
    parser.add_argument("--playing", action="store_true", help="presets: the transport rolls while each is picked")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="ardour-")
    prepare_home(options)
    options.input = os.path.join(work, "input.wav")
    subprocess.run([options.render, "--generate", options.input, "--seconds", str(options.seconds)], check=True,
                   stdout=subprocess.DEVNULL, timeout=RUN_SECONDS)
    if options.case == "presets":
        test_presets(options, work)
    elif options.case == "reopened":
        test_reopened(options, work, options.times)
    elif options.case == "null":
        test_null(options, work)
    else:
        if options.mode is None:
            parser.error("session needs MODE and SECONDS_IN")
        test_session(options, work, options.mode, options.seconds_in)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
