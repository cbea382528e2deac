#!/usr/bin/env python3
"""Times Python's json on a data.js, as the peer of Orbelin's reader and writer.

Prints a JSON object of samples in seconds: "python_loads" (json.loads of the array text) and
"python_dumps_write" (json.dumps(indent=4, ensure_ascii=False), framed, written and flushed to
disk), and "python_same_bytes": whether Python writes the file back byte for byte.

Usage: python_json_bench.py FILE REPS WORKDIR
"""

import json
import os
import sys
import time


def main():
    path, reps, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    array_text = text[text.index("["): text.rindex("]") + 1]

    loads = []
    data = None
    for _ in range(reps):
        start = time.perf_counter()
        data = json.loads(array_text)
        loads.append(time.perf_counter() - start)

    target = os.path.join(work, "python-target.js")
    dumps = []
    for _ in range(reps):
        os.sync()  # as for Orbelin's own writes: no other write still being flushed
        start = time.perf_counter()
        out = "const dashboardData = " + json.dumps(data, indent=4, ensure_ascii=False) + ";\n"
        with open(target, "w", encoding="utf-8", newline="\n") as f:
            f.write(out)
            f.flush()
            os.fsync(f.fileno())
        dumps.append(time.perf_counter() - start)

    with open(target, encoding="utf-8") as f:
        same = f.read() == text
    print(json.dumps({"python_loads": loads, "python_dumps_write": dumps, "python_same_bytes": same}))


if __name__ == "__main__":
    main()
