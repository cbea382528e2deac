#!/usr/bin/env python3
"""Builds Orbelin in Release, generates the synthetic data files that are missing, measures
them side by side with their peers and prints a table per size.

Usage: python3 bench/run.py [CHANNELS ...]     (default: 1000 100000 1000000)
       python3 bench/run.py shapes [NAME ...]  (odd shapes: zeros, long-name, deep)
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
DATA = os.path.join(ROOT, "bench", "data")
REPS = {1000: 15, 100000: 9, 1000000: 7}
PYTHON_REPS = {1000: 15, 100000: 5, 1000000: 3}

# Targets per size: (measurement, kind, limit). kind "peer" compares with a peer's median.
GUI_LIMITS = {100000: (0.150, 0.060, 0.5), 1000000: (1.5, 0.8, 4.0)}


def run(args, **kw):
    return subprocess.run(args, check=True, text=True, **kw)


def build():
    run(["bash", os.path.join(ROOT, "scripts", "install-deps.sh"), "bench"])
    run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DORBELIN_BENCH=ON",
         "-DORBELIN_TESTS=OFF", "-DORBELIN_SANITIZE=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", BUILD, "--target", "orbelin_bench", "orbelin-data", "-j", str(os.cpu_count())],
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
    limit = limits[1] if limits else None
    row("switch to structure page", "switch_to_structure", "", f"<= {fmt_seconds(limit).strip()}" if limit else "",
        med["switch_to_structure"] <= limit if limit else None)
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


def main():
    if sys.argv[1:2] == ["shapes"]:
        build()
        measure_shapes(sys.argv[2:] or SHAPE_NAMES)
        return
    sizes = [int(a) for a in sys.argv[1:]] or [1000, 100000, 1000000]
    build()
    for channels in sizes:
        measure(channels)


if __name__ == "__main__":
    main()
