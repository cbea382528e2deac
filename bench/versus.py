#!/usr/bin/env python3
"""Two builds of orbelin-data side by side, cold, whole processes: `check FILE` and
`format FILE OUT` at 100,000 and 1,000,000 channels, and Python's json at 100,000. The two
builds and Python take turns round by round, so that a busy machine weighs on all alike.

Usage: python3 bench/versus.py A B [--rounds N] [--realtime] [CHANNELS ...]
       A: today's orbelin-data (the reference), B: the one judged; e.g.
       python3 bench/versus.py /tmp/main-build/orbelin-data build-bench/orbelin-data

--realtime runs every timed process under `chrt -f 10` (root): on a machine busy with other
work it then has the processors to itself while it runs, close to an idle machine.

It prints the medians (min .. max) of wall-clock and CPU time, and the figures B must meet:
check and format at least 20x faster than Python at 100,000 channels, and format at 1,000,000
channels within 10% of A's time.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in bench/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import DATA, data_file, fmt_seconds, process_seconds, summary  # noqa: E402

PYTHON_FACTOR = 20  # B against Python's json at 100,000 channels, check and format
FORMAT_SLACK = 1.10  # B's format at 1,000,000 channels against A's


def spread(values):
    m, lo, hi = summary(values)
    return f"{fmt_seconds(m).strip()} ({fmt_seconds(lo).strip()} .. {fmt_seconds(hi).strip()})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--realtime", action="store_true")
    parser.add_argument("channels", nargs="*", type=int, default=[100000, 1000000])
    args = parser.parse_intermixed_args()
    tools = {"A": os.path.abspath(args.a), "B": os.path.abspath(args.b)}
    prefix = ["chrt", "-f", "10"] if args.realtime else []
    python_cli = prefix + [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "python_json_cli.py")]
    samples = {}
    loads = []
    with tempfile.TemporaryDirectory(dir=DATA) as work:
        commands = {}
        for n in args.channels:
            path = data_file(n)
            out = os.path.join(work, f"out-{n}.js")
            for name, tool in tools.items():
                commands[(n, name, "check")] = prefix + [tool, "check", path]
                commands[(n, name, "format")] = prefix + [tool, "format", path, out]
            if n == 100000:
                commands[(n, "Python", "check")] = python_cli + ["check", path]
                commands[(n, "Python", "format")] = python_cli + ["format", path, os.path.join(work, "python.js")]
        # Untimed runs first: every timed writer replaces a file of the same size.
        for key, command in commands.items():
            if key[2] == "format":
                process_seconds(command)
        for i in range(args.rounds):
            loads.append(os.getloadavg()[0])
            for n in args.channels:
                # Untimed: a run just after Python's (4 KiB pages, much memory) is slower; every
                # block starts after the same kind of run instead.
                process_seconds(commands[(n, "A", "check")])
                # A and B swap places every round, so that neither always runs right after the other.
                first, second = ("A", "B") if i % 2 == 0 else ("B", "A")
                keys = [(n, who, c) for who in (first, second) for c in ("check", "format")]
                keys += [(n, "Python", c) for c in ("check", "format") if (n, "Python", c) in commands]
                for key in keys:
                    wall, cpu = process_seconds(commands[key])
                    samples.setdefault(key, []).append(wall)
                    samples.setdefault(key + ("cpu",), []).append(cpu)

    print(f"{args.rounds} rounds{' under chrt -f 10' if args.realtime else ''}, {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; load average (1 min) "
          f"at the rounds' starts {min(loads):.2f} .. {max(loads):.2f}")
    print(f"A = {tools['A']}\nB = {tools['B']}\n")
    print("| channels | command | A wall | B wall | B / A | A CPU | B CPU |")
    print("|---|---|---|---|---|---|---|")
    med = {k: statistics.median(v) for k, v in samples.items()}
    for n in args.channels:
        for command in ("check", "format"):
            a, b = (n, "A", command), (n, "B", command)
            print(f"| {n:,} | {command} | {spread(samples[a])} | {spread(samples[b])} | {med[b] / med[a]:.2f} "
                  f"| {spread(samples[a + ('cpu',)])} | {spread(samples[b + ('cpu',)])} |")
        if n == 100000:
            for command in ("check", "format"):
                p = (n, "Python", command)
                print(f"| {n:,} | Python {command} | {spread(samples[p])} | | | {spread(samples[p + ('cpu',)])} | |")
    print()
    if 100000 in args.channels:
        for command in ("check", "format"):
            ratio = med[(100000, "Python", command)] / med[(100000, "B", command)]
            print(f"B's {command} at 100,000 channels: {ratio:.1f}x faster than Python's json "
                  f"(A: {med[(100000, 'Python', command)] / med[(100000, 'A', command)]:.1f}x); "
                  f"needed >= {PYTHON_FACTOR}x: {'yes' if ratio >= PYTHON_FACTOR else 'NO'}")
    if 1000000 in args.channels:
        ratio = med[(1000000, "B", "format")] / med[(1000000, "A", "format")]
        print(f"B's format at 1,000,000 channels: {ratio:.2f}x A's time; needed <= {FORMAT_SLACK:.2f}x: "
              f"{'yes' if ratio <= FORMAT_SLACK else 'NO'}")


if __name__ == "__main__":
    main()
