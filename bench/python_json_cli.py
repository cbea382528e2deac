#!/usr/bin/env python3
"""Python's json doing what orbelin-data does, as a whole process: the peer of the cold runs.

Usage: python_json_cli.py check FILE         read, cut from the first "[" to the last "]", json.loads
       python_json_cli.py format FILE OUT    the same, then json.dumps(indent=4, ensure_ascii=False),
                                             framed as data.js, written to OUT and fsynced
"""

import json
import os
import sys


def main():
    command, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    data = json.loads(text[text.index("["): text.rindex("]") + 1])
    if command == "check":
        print(f"{len(data)} groups")
        return
    out = "const dashboardData = " + json.dumps(data, indent=4, ensure_ascii=False) + ";\n"
    with open(sys.argv[3], "w", encoding="utf-8", newline="\n") as f:
        f.write(out)
        f.flush()
        os.fsync(f.fileno())


if __name__ == "__main__":
    main()
