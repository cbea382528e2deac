#!/usr/bin/env python3
"""Builds Orbelin in Release, generates the synthetic data files that are missing, measures
them side by side with their peers and prints a table per size.

Usage: python3 bench/run.py [--warm | --cold] [CHANNELS ...]  (default: both; 1000 100000 1000000)
       python3 bench/run.py shapes [NAME ...]                 (odd shapes: zeros, long-name, deep)
       python3 bench/run.py startup [RUNS]                    (start-up against an empty Qt window, 11 runs)
       python3 bench/run.py search [CHANNELS ...]             (keystrokes of the tree's search; default 1000000)
       python3 bench/run.py sort [CHANNELS ...]               (the sort against its own save; default 100000 1000000)
       python3 bench/run.py channels [CHANNELS ...]           (import of 10,000 channels, the known channel hint; default 1000000)
       python3 bench/run.py --help | -h                       (this text)
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
DATA = os.path.join(ROOT, "bench", "data")
REPS = {1000: 15, 100000: 9, 1000000: 7}
PYTHON_REPS = {1000: 15, 100000: 5, 1000000: 3}

# Targets per size: (measurement, kind, limit). kind "peer" compares with a peer's median.
GUI_LIMITS = {100000: (0.150, 0.060, 0.5), 1000000: (1.5, 0.8, 4.0)}
# The sort of everything against the editor's own save of the same data, in the same run.
SORT_LIMITS = {100000: 1.3, 1000000: 1.2}
# orbelin-data format against dd conv=fsync of the same file, at a million channels.
FORMAT_DD_LIMIT = 1.3


def run(args, **kw):
    return subprocess.run(args, check=True, text=True, **kw)


def build(targets=("orbelin_bench", "orbelin-data", "floor_read_write", "simdjson_check")):
    run(["bash", os.path.join(ROOT, "scripts", "install-deps.sh"), "bench"])
    run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DORBELIN_BENCH=ON",
         "-DORBELIN_TESTS=OFF", "-DORBELIN_SANITIZE=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", BUILD, "--target", *targets, "-j", str(os.cpu_count())],
        stdout=subprocess.DEVNULL)


def data_file(channels):
    path = os.path.join(DATA, f"channels-{channels}.js")
    if not os.path.exists(path):
        os.makedirs(DATA, exist_ok=True)
        print(f"generating {path} ...", file=sys.stderr)
        run([sys.executable, os.path.join(ROOT, "bench", "generate_data.py"), str(channels), path])
    return path


def peak_rss_kib(args):
    result = subprocess.run(["/usr/bin/time", "-v"] + args, capture_output=True, text=True, check=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))


def summary(values):
    values = sorted(values)
    return statistics.median(values), values[0], values[-1]


def fmt_seconds(s):
    return f"{s * 1000:9.1f} ms" if s < 10 else f"{s:9.2f} s "


def measure(channels):
    path = data_file(channels)
    size = os.path.getsize(path)
    reps = REPS.get(channels, 5)
    bench = os.path.join(BUILD, "orbelin_bench")
    samples = json.loads(run([bench, "measure", path, str(reps)], capture_output=True).stdout)
    with tempfile.TemporaryDirectory() as work:
        py = json.loads(run([sys.executable, os.path.join(ROOT, "bench", "python_json_bench.py"), path,
                             str(PYTHON_REPS.get(channels, 3)), work], capture_output=True).stdout)
        formatted = os.path.join(work, "formatted.js")
        run([os.path.join(BUILD, "orbelin-data"), "format", path, formatted], stdout=subprocess.DEVNULL)
        with open(formatted, "rb") as a, open(path, "rb") as b:
            same = a.read() == b.read()
    samples.update({k: v for k, v in py.items() if isinstance(v, list)})

    empty = statistics.median(peak_rss_kib([bench, "hold"]) for _ in range(3))
    held = statistics.median(peak_rss_kib([bench, "hold", path]) for _ in range(3))
    memory_ratio = (held - empty) * 1024 / size

    med = {k: summary(v)[0] for k, v in samples.items()}
    rows = []
    judged = channels in GUI_LIMITS  # the targets are set at 100,000 and 1,000,000 channels

    def judge(ok):
        return ok if judged else None

    def row(name, key, peer=None, target=None, met=None):
        m, lo, hi = summary(samples[key])
        rows.append((name, fmt_seconds(m), f"{fmt_seconds(lo).strip()} .. {fmt_seconds(hi).strip()}",
                     peer or "", target or "", "" if met is None else ("yes" if met else "NO")))

    ratio = med["python_loads"] / med["load_data"]
    row("load_data (read + parse)", "load_data", f"Python json.loads {fmt_seconds(med['python_loads']).strip()}: {ratio:.1f}x faster",
        ">= 10x faster", judge(ratio >= 10))
    ratio = med["load_data"] / med["simdjson_dom_parse"]
    row("", "simdjson_dom_parse", f"simdjson DOM parse; load_data is {ratio:.2f}x its time", "<= 1.5x", judge(ratio <= 1.5))
    ratio = med["load_data"] / med["simdjson_load_and_parse"]
    row("", "simdjson_load_and_parse", f"simdjson reading the file too (for comparison); load_data is {ratio:.2f}x its time")
    ratio = med["python_dumps_write"] / med["save_data"]
    row("save_data (text + safe write + fsync)", "save_data",
        f"Python dumps+write {fmt_seconds(med['python_dumps_write']).strip()}: {ratio:.1f}x faster", ">= 15x faster", judge(ratio >= 15))
    ratio = med["save_data"] / med["plain_write_fsync"]
    row("", "plain_write_fsync", f"plain write + fsync; save_data is {ratio:.2f}x its time", "<= 2x", judge(ratio <= 2))

    limits = GUI_LIMITS.get(channels)
    for name, key in [("move (structure page)", "move"), ("sort", "sort"), ("edit", "edit"),
                      ("delete", "delete"), ("add channel (add page)", "add_channel")]:
        limit = limits[0] if limits else None
        row(name, key, "", f"<= {fmt_seconds(limit).strip()}" if limit else "",
            med[key] <= limit if limit else None)
        if key == "sort":
            ratio = med["sort"] / med["sort_own_save"]
            limit = SORT_LIMITS.get(channels)
            row("", "sort_own_save", f"the editor's own save beside it; the sort is {ratio:.2f}x its time",
                f"<= {limit}x" if limit else "", judge(ratio <= limit) if limit else None)
    limit = limits[1] if limits else None
    row("switch to structure page", "switch_to_structure", "", f"<= {fmt_seconds(limit).strip()}" if limit else "",
        med["switch_to_structure"] <= limit if limit else None)
    row("paint the tree's visible rows", "paint_tree")
    limit = limits[2] if limits else None
    row("start-up to shown window", "startup", "", f"<= {fmt_seconds(limit).strip()}" if limit else "",
        med["startup"] <= limit if limit else None)

    print(f"\n### {channels:,} channels: data.js of {size / 1e6:.1f} MB, {os.cpu_count()} cores\n")
    print("| measurement | median | spread (min .. max) | peer / ratio | target | met |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print(f"| peak memory above the empty editor | {(held - empty) / 1024:.0f} MiB | "
          f"editor {held / 1024:.0f} MiB, empty {empty / 1024:.0f} MiB | {memory_ratio:.2f}x the file size | <= 3x | "
          f"{('yes' if memory_ratio <= 3 else 'NO') if judged else ''} |")
    print(f"\nload then save gives the same bytes: {'yes' if same else 'NO'}; "
          f"Python's json writes the same bytes: {'yes' if py['python_same_bytes'] else 'NO'}")
    sys.stdout.flush()


SHAPE_NAMES = ["zeros", "long-name", "deep"]
SHAPE_TIMEOUT = 300  # seconds for one run of the editor on a shape


def shape_file(name):
    path = os.path.join(DATA, f"shape-{name}.js")
    if not os.path.exists(path):
        os.makedirs(DATA, exist_ok=True)
        print(f"generating {path} ...", file=sys.stderr)
        run([sys.executable, os.path.join(ROOT, "bench", "generate_data.py"), "--shape", name, path])
    return path


def measure_shape(name):
    """One run per step: load, start-up to a shown window, the structure page, a save; and the
    peak memory of the editor holding the file against the empty editor. A run that does not
    end within SHAPE_TIMEOUT is reported as such."""
    path = shape_file(name)
    size = os.path.getsize(path)
    bench = os.path.join(BUILD, "orbelin_bench")
    try:
        samples = json.loads(run([bench, "shape", path], capture_output=True, timeout=SHAPE_TIMEOUT).stdout)
        times = {k: fmt_seconds(v[0]).strip() for k, v in samples.items()}
        empty = peak_rss_kib([bench, "hold"])
        held = peak_rss_kib([bench, "hold", path])
        ratio = (held - empty) * 1024 / size
        memory = f"{(held - empty) / 1024:.0f} MiB ({ratio:.2f}x the file) | {'yes' if ratio <= 3 else 'NO'}"
    except subprocess.TimeoutExpired:
        times = {}
        memory = f"did not finish in {SHAPE_TIMEOUT} s | NO"
    except subprocess.CalledProcessError as failed:
        times = {}
        how = f"signal {-failed.returncode}" if failed.returncode < 0 else f"exit code {failed.returncode}"
        memory = f"the editor ended with {how} | NO"
    cells = [times.get(k, "-") for k in ("load_data", "startup", "switch_to_structure", "save_data")]
    print(f"| {name} | {size / 1e6:.1f} MB | " + " | ".join(cells) + f" | {memory} |")
    sys.stdout.flush()


def measure_shapes(names):
    print("\n### Odd shapes\n")
    print("| shape | file | load_data | start-up to shown window | switch to structure page | save_data "
          "| peak memory above the empty editor | <= 3x |")
    print("|---|---|---|---|---|---|---|---|")
    for name in names:
        measure_shape(name)


# Cold runs: each measurement is a whole process, started afresh, as a user meets it.
COLD_REPS = {1000: 9, 100000: 7, 1000000: 5}
PYTHON_COLD_REPS = {1000: 5, 100000: 3, 1000000: 3}
FIRST_CHANGE_PROCESSES = {1000: 5, 100000: 5, 1000000: 3}
LATER_CHANGES = 3


# The targets of the cold runs are set on a two-core machine: on a larger one, each process
# runs on two of the cores this one may use.
COLD_CPUS = sorted(os.sched_getaffinity(0))[:2]


def process_seconds(args):
    """Wall-clock and CPU (user + system) time of one whole process, with no earlier write
    still being flushed. On a busy machine the wall-clock time of a process that computes grows
    with its wait for a processor, which its CPU time does not show."""
    os.sync()
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=lambda: os.sched_setaffinity(0, COLD_CPUS))
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, args)
    return wall, usage.ru_utime + usage.ru_stime


def measure_cold(channels):
    path = data_file(channels)
    size = os.path.getsize(path)
    data_tool = os.path.join(BUILD, "orbelin-data")
    python_cli = [sys.executable, os.path.join(ROOT, "bench", "python_json_cli.py")]
    samples = {}
    with tempfile.TemporaryDirectory(dir=os.path.join(DATA)) as work:
        out = lambda name: os.path.join(work, name)
        commands = {
            "check": [data_tool, "check", path],
            "simdjson_check": [os.path.join(BUILD, "simdjson_check"), path],
            "python_check": python_cli + ["check", path],
            "format": [data_tool, "format", path, out("format.js")],
            "floor": [os.path.join(BUILD, "floor_read_write"), path, out("floor.js")],
            "python_format": python_cli + ["format", path, out("python.js")],
            "dd": ["dd", f"if={path}", f"of={out('dd.js')}", "bs=1M", "conv=fsync", "status=none"],
        }
        # One untimed run of each writer, so that every timed one replaces a file of the same size.
        for name in ("format", "floor", "dd"):
            process_seconds(commands[name])
        # Round by round, so that the machine's ups and downs fall on every command alike.
        for i in range(COLD_REPS.get(channels, 5)):
            for name, args in commands.items():
                if name.startswith("python") and i >= PYTHON_COLD_REPS.get(channels, 3):
                    continue
                wall, cpu = process_seconds(args)
                samples.setdefault(name, []).append(wall)
                samples.setdefault(name + "_cpu", []).append(cpu)
        format_kib = peak_rss_kib(commands["format"])

    bench = os.path.join(BUILD, "orbelin_bench")
    for _ in range(FIRST_CHANGE_PROCESSES.get(channels, 3)):
        changes = json.loads(run([bench, "first-change", path, str(LATER_CHANGES)], capture_output=True).stdout)
        for name, values in changes.items():
            samples.setdefault(name, []).extend(values)

    med = {k: summary(v)[0] for k, v in samples.items()}
    judged = channels in GUI_LIMITS
    rows = []

    def row(name, key, peer="", target="", met=None):
        m, lo, hi = summary(samples[key])
        rows.append((name, fmt_seconds(m), f"{fmt_seconds(lo).strip()} .. {fmt_seconds(hi).strip()}", peer, target,
                     "" if met is None or not judged else ("yes" if met else "NO")))

    ratio = med["python_check"] / med["check"]
    row("orbelin-data check", "check", f"Python read + json.loads {fmt_seconds(med['python_check']).strip()}: "
        f"{ratio:.1f}x faster")
    ratio = med["check"] / med["simdjson_check"]
    row("", "simdjson_check", f"floor: simdjson reading + first DOM parse; check is {ratio:.2f}x its time",
        "<= 1.5x", ratio <= 1.5)
    ratio = med["python_format"] / med["format"]
    row("orbelin-data format FILE OUT", "format", f"Python read + loads + dumps + write + fsync "
        f"{fmt_seconds(med['python_format']).strip()}: {ratio:.1f}x faster", ">= 15x faster", ratio >= 15)
    ratio = med["format"] / med["floor"]
    row("", "floor", f"floor: read + write as many bytes + fsync; format is {ratio:.2f}x its time",
        "<= 1.5x", ratio <= 1.5)
    ratio = med["format"] / med["dd"]
    judged_dd = channels == 1000000
    row("", "dd", f"dd bs=1M conv=fsync of the same file; format is {ratio:.2f}x its time",
        f"<= {FORMAT_DD_LIMIT}x" if judged_dd else "", ratio <= FORMAT_DD_LIMIT if judged_dd else None)
    ratio = med["first_change"] / med["later_change"]
    row("editor: first change after start-up (move)", "first_change", f"{ratio:.2f}x a later change",
        "<= 1.3x", ratio <= 1.3)
    row("editor: later change (move)", "later_change")

    print(f"\n### {channels:,} channels, cold: whole processes on {len(COLD_CPUS)} cores, "
          f"data.js of {size / 1e6:.1f} MB, load average {os.getloadavg()[0]:.1f}\n")
    print("| measurement | median | spread (min .. max) | peer / ratio | target | met |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print(f"| orbelin-data format, peak memory | {format_kib / 1024:.0f} MiB | | {format_kib * 1024 / size:.2f}x "
          f"the file size | | |")
    cpu = {name: fmt_seconds(med[name + "_cpu"]).strip() for name in
           ("check", "simdjson_check", "python_check", "format", "floor", "python_format")}
    print(f"\nCPU time (user + system), medians: check {cpu['check']}, simdjson_check {cpu['simdjson_check']}, "
          f"Python check {cpu['python_check']}; format {cpu['format']}, floor {cpu['floor']}, "
          f"Python format {cpu['python_format']}")
    sys.stdout.flush()


STARTUP_RUNS = 11
STARTUP_CHANNELS = 1000
STARTUP_LIMIT = 1.15  # Orbelin's median start-up against the empty window's


def start_xvfb(work):
    """An X server of its own at 96 DPI, on a display it picks; returns it and its display."""
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "1024x768x24",
                                   "-dpi", "96", "-nolisten", "tcp"], pass_fds=(out.fileno(),),
                                  stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(display_file) as f:
            number = f.read().strip()
        if number:
            return server, ":" + number
        time.sleep(0.1)
    server.kill()
    raise RuntimeError("Xvfb did not start")


def first_frame_seconds(args, env, work):
    """One timed start; a start that fails (now and then the X server refuses a connection on a
    busy machine) is tried again, twice at most."""
    for attempt in range(3):
        try:
            return float(run(args, capture_output=True, env=env, cwd=work).stdout)
        except subprocess.CalledProcessError:
            if attempt == 2:
                raise


def measure_startup(runs):
    """Whole processes from exec to their first frame (bench/first_frame.cpp), taking turns:
    the empty window, Orbelin's first page in Qt's stock widgets (bench/plain_page.cpp, what Qt
    itself takes for that picture) and Orbelin on a 1,000-channel data.js."""
    path = data_file(STARTUP_CHANNELS)
    watcher = os.path.join(BUILD, "first_frame")
    programs = {"empty window": [os.path.join(BUILD, "empty_window")],
                "the same page in stock Qt widgets": [os.path.join(BUILD, "plain_page")],
                "Orbelin": [os.path.join(BUILD, "orbelin"), path]}
    samples = {name: [] for name in programs}
    with tempfile.TemporaryDirectory() as work:
        server, display = start_xvfb(work)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        try:
            for i in range(runs + 1):  # the first round only fills the page cache
                for name, args in programs.items():
                    seconds = first_frame_seconds([watcher] + args, env, work)
                    if i > 0:
                        samples[name].append(seconds)
        finally:
            server.terminate()
            server.wait()
    med = {name: summary(values)[0] for name, values in samples.items()}
    ratio = med["Orbelin"] / med["empty window"]
    print(f"\n### Start-up: exec to the first frame under Xvfb, {runs} runs each, taking turns\n")
    print("| program | median | spread (min .. max) | against the empty window |")
    print("|---|---|---|---|")
    for name, values in samples.items():
        m, lo, hi = summary(values)
        print(f"| {name} | {fmt_seconds(m)} | {fmt_seconds(lo).strip()} .. {fmt_seconds(hi).strip()} "
              f"| {m / med['empty window']:.2f}x |")
    print(f"\nOrbelin on {STARTUP_CHANNELS:,} channels is {ratio:.2f}x the empty window "
          f"(target <= {STARTUP_LIMIT}x: {'yes' if ratio <= STARTUP_LIMIT else 'NO'}); load average "
          f"{os.getloadavg()[0]:.2f}")
    sys.stdout.flush()


SEARCH_REPS = 6
SEARCH_LIMIT = 0.100  # each keystroke of the tree's search, at a million channels


def measure_search(channels):
    path = data_file(channels)
    samples = json.loads(run([os.path.join(BUILD, "orbelin_bench"), "search", path, str(SEARCH_REPS)],
                             capture_output=True).stdout)
    print(f"\n### search in the structure tree, {channels:,} channels\n")
    print(f"load average {os.getloadavg()[0]:.1f}\n")
    print("| keystroke | median | max | spread (min .. max) | target (every one) | met |")
    print("|---|---|---|---|---|---|")
    # (name, key, judged against the keystroke target)
    for name, key, judged in [
            ("data layer: the search keys of every record made", "search_keys_made", False),
            ("data layer: one slice of 20,000 records' keys (between two events)", "search_keys_slice", False),
            ("data layer: one search of those keys", "search_find", False),
            ("data layer: the keys taken along by the largest move (the first group to the end)",
             "search_follow_group_move", False),
            ("first, typed 3 s after the last change (keys made meanwhile)", "search_first_key", True),
            ("first, typed at once after a move to another group's subcategory", "search_first_key_after_move", True),
            ("first, typed at once after a move down", "search_first_key_after_move_down", True),
            ("first, typed at once after a move down at a list's end (nothing moves)",
             "search_first_key_after_move_at_end", True),
            ("first, typed at once after a page switch", "search_first_key_after_page_switch", True),
            ("first, typed at once after a deletion", "search_first_key_after_deletion", True),
            ("first, typed at once after a sort of everything", "search_first_key_after_sort", True),
            ("each further letter", "search_key", True), ("F3, the next match", "search_next", True)]:
        m, lo, hi = summary(samples[key])
        target = f"<= {fmt_seconds(SEARCH_LIMIT).strip()}" if judged else ""
        met = ("yes" if hi <= SEARCH_LIMIT else "NO") if judged else ""
        print(f"| {name} | {fmt_seconds(m).strip()} | {fmt_seconds(hi).strip()} | {fmt_seconds(lo).strip()} .. "
              f"{fmt_seconds(hi).strip()} | {target} | {met} |")
    sys.stdout.flush()


SORT_REPS = {100000: 7, 1000000: 5}


def measure_sort(channels):
    """The sort of everything on the structure page, each beside the editor's own save of the same
    data, taking turns in one fresh editor (orbelin_bench sort): the ratio of their medians."""
    path = data_file(channels)
    samples = json.loads(run([os.path.join(BUILD, "orbelin_bench"), "sort", path,
                              str(SORT_REPS.get(channels, 5))], capture_output=True).stdout)
    sort, sort_lo, sort_hi = summary(samples["sort"])
    save, save_lo, save_hi = summary(samples["sort_own_save"])
    limit = SORT_LIMITS.get(channels)
    ratio = sort / save
    print(f"\n### sort against its own save, {channels:,} channels, load average {os.getloadavg()[0]:.1f}\n")
    print("| measurement | median | spread (min .. max) | ratio | target | met |")
    print("|---|---|---|---|---|---|")
    print(f"| sort (structure page, end to end) | {fmt_seconds(sort).strip()} | {fmt_seconds(sort_lo).strip()} .. "
          f"{fmt_seconds(sort_hi).strip()} | {ratio:.2f}x the save | {f'<= {limit}x' if limit else ''} | "
          f"{('yes' if ratio <= limit else 'NO') if limit else ''} |")
    print(f"| the editor's own save beside it | {fmt_seconds(save).strip()} | {fmt_seconds(save_lo).strip()} .. "
          f"{fmt_seconds(save_hi).strip()} | | | |")
    sys.stdout.flush()


CHANNELS_REPS = 5
HINT_LIMIT = 0.050  # each keystroke of the add page's hint for a known channel, at a million channels


def measure_channels(channels):
    path = data_file(channels)
    samples = json.loads(run([os.path.join(BUILD, "orbelin_bench"), "channels", path, str(CHANNELS_REPS)],
                             capture_output=True).stdout)
    med = {k: summary(v)[0] for k, v in samples.items()}
    print(f"\n### channels: import and the known channel hint, {channels:,} channels\n")
    print("| measurement | median | spread (min .. max) | target | met |")
    print("|---|---|---|---|---|")

    def row(name, key, target="", met=None):
        m, lo, hi = summary(samples[key])
        print(f"| {name} | {fmt_seconds(m).strip()} | {fmt_seconds(lo).strip()} .. {fmt_seconds(hi).strip()} "
              f"| {target} | {'' if met is None else ('yes' if met else 'NO')} |")

    row("data layer: the places of every channel made", "channel_places_made")
    row("data layer: one channel looked up in them", "channel_places_find")
    row("data layer: a save of the file", "save_data")
    ratio = med["import_10000_data_layer"] / med["save_data"]
    row(f"data layer: 10,000 channels imported and saved ({ratio:.2f} saves)", "import_10000_data_layer",
        "< 2 saves", ratio < 2)
    row("window: a save of the file", "save_data_window")
    ratio = med["import_10000_window"] / med["save_data_window"]
    row(f"window: 10,000 channels read, listed and imported ({ratio:.2f} saves)", "import_10000_window",
        "< 2 saves", ratio < 2)
    limit = f"<= {fmt_seconds(HINT_LIMIT).strip()}"
    row("hint: each keystroke of a URL typed right after a change, a key every 30 ms", "url_hint_key",
        limit, max(samples["url_hint_key"]) <= HINT_LIMIT)
    row("hint: a URL pasted a second after a change", "url_hint_paste_later", limit,
        max(samples["url_hint_paste_later"]) <= HINT_LIMIT)
    row("hint: a URL pasted at once after a change (the places finished first)", "url_hint_paste_at_once")
    print(f"\nload average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    sys.stdout.flush()


def main():
    if any(a in ("--help", "-h") for a in sys.argv[1:]):
        print(__doc__.strip())
        return
    if sys.argv[1:2] == ["startup"]:
        build(("orbelin", "empty_window", "plain_page", "first_frame"))
        measure_startup(int(sys.argv[2]) if len(sys.argv) > 2 else STARTUP_RUNS)
        return
    if sys.argv[1:2] == ["shapes"]:
        build()
        measure_shapes(sys.argv[2:] or SHAPE_NAMES)
        return
    if sys.argv[1:2] == ["search"]:
        build(("orbelin_bench",))
        for channels in [int(a) for a in sys.argv[2:]] or [1000000]:
            measure_search(channels)
        return
    if sys.argv[1:2] == ["sort"]:
        build(("orbelin_bench",))
        for channels in [int(a) for a in sys.argv[2:]] or [100000, 1000000]:
            measure_sort(channels)
    if sys.argv[1:2] == ["channels"]:
        build(("orbelin_bench",))
        for channels in [int(a) for a in sys.argv[2:]] or [1000000]:
            measure_channels(channels)
        return
    args = sys.argv[1:]
    warm, cold = "--cold" not in args, "--warm" not in args
    sizes = [int(a) for a in args if not a.startswith("--")] or [1000, 100000, 1000000]
    build()
    for channels in sizes:
        if warm:
            measure(channels)
        if cold:
            measure_cold(channels)


if __name__ == "__main__":
    main()
