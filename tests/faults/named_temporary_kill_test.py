"""Saves on a file system without unnamed files (the shim refuses O_TMPFILE), where the new
content is written under a temporary name beside data.js first.

- Killed saves: `format` of a 30 MB file on a slow disk (the shim's slow writes) is killed at
  random moments, mostly while it writes; data.js must hold the old or the new bytes after
  each kill. Then one save runs to its end: the folder must hold nothing but data.js (and
  backups, and files its message names): the temporaries of the killed saves are gone.
- A running save keeps its temporary: a save paused by the shim just before its temporary
  takes the name data.js, while a second `format` of the same file runs; the second must be
  refused (one save of a file at a time) without removing the first one's temporary, and the
  first must then finish with exit 0 and the new bytes."""
import os
import random
import subprocess
import sys
import time

from orbelin_tool import (linux_only, Tool, Verdict, check_environment, dashboard_text, files_in, read,
                          shared_temporary_folder, write)

KILLS = 15
NAMED_ONLY = {"ORBELIN_NO_TMPFILE": "1"}


def others(folder):
    return [name for name in files_in(folder) if name != "data.js" and ".bak" not in name]


def largest_new_file(folder, before):
    """The size of the largest file in the folder that is not in `before`, -1 without one."""
    sizes = [-1]
    for name in set(others(folder)) - before:
        try:
            sizes.append(os.stat(os.path.join(folder, name)).st_size)
        except FileNotFoundError:
            pass  # put in place or removed since the listing
    return max(sizes)


def wait_for(condition, limit):
    start = time.monotonic()
    while not condition() and time.monotonic() - start < limit:
        time.sleep(0.001)
    return time.monotonic() - start


def killed_saves(verdict, tool, folder, old, new):
    data = os.path.join(folder, "data.js")
    write(data, old)
    slow = dict(NAMED_ONLY, ORBELIN_SLOW_WRITE="1")
    # One whole run, for the time it takes.
    start = time.monotonic()
    save = tool.start(["format", data], **slow)
    if save.wait() != 0 or read(data) != new:
        sys.exit("format on a file system without unnamed files fails even without a kill: "
                 + save.stderr.read().decode())
    whole = time.monotonic() - start

    rng = random.Random()
    kept = {"old": 0, "new": 0}
    for kill in range(KILLS):
        write(data, old)
        before = set(others(folder))
        save = tool.start(["format", data], **slow)
        # A third of the kills anywhere in the run, the others once the new temporary file
        # holds a random part of the new content.
        if kill % 3 == 0:
            time.sleep(rng.uniform(0, whole))
        else:
            part = rng.uniform(0.02, 0.98) * len(new)
            wait_for(lambda: largest_new_file(folder, before) >= part or save.poll() is not None, 60)
        save.kill()
        save.wait()
        now = read(data)
        if now == old:
            kept["old"] += 1
        elif now == new:
            kept["new"] += 1
        else:
            verdict.fault(f"kill {kill}: data.js holds neither the old nor the new bytes")
    left = others(folder)
    print(f"{KILLS} kills (a run takes {whole * 1000:.0f} ms): "
          f"data.js old {kept['old']}, new {kept['new']}; left in the folder: {left}")

    write(data, old)
    after = tool.run(["format", data], **NAMED_ONLY)
    if after.code != 0 or read(data) != new:
        verdict.fault(f"the save after the kills: exit {after.code}: {after.err.strip()}")
    stray = [name for name in others(folder) if name not in after.err]
    if stray:
        verdict.fault(f"the save after the kills left {stray} in the folder")


def running_save_keeps_its_temporary(verdict, tool, root, folder, old, new):
    data = os.path.join(folder, "data.js")
    for name in files_in(folder):
        os.unlink(os.path.join(folder, name))
    write(data, old)
    hold = os.path.join(root, "hold")
    write(hold, b"")
    first = tool.start(["format", data], ORBELIN_HOLD=hold, **NAMED_ONLY)
    if wait_for(lambda: os.path.exists(hold + ".held") or first.poll() is not None, 60) >= 60 \
            or not os.path.exists(hold + ".held"):
        os.unlink(hold)
        first.wait()
        sys.exit("the first save never reached the rename that the shim holds: "
                 + first.stderr.read().decode())
    held = [os.path.join(folder, name) for name in others(folder)]
    if not held:
        verdict.fault("the held save has no temporary file beside data.js: nothing to test")

    second = tool.start(["format", data], **NAMED_ONLY)
    try:
        second.wait(timeout=20)
    except subprocess.TimeoutExpired:
        pass  # waits for the first, which is as good: it removes nothing the first holds
    gone = [path for path in held if not os.path.exists(path)]
    if gone:
        verdict.fault(f"a second save removed {gone}, which a running save still holds")
    os.unlink(hold)
    first_code, second_code = first.wait(), second.wait()
    if first_code != 0:
        verdict.fault(f"the held save: exit {first_code}: {first.stderr.read().decode().strip()}")
    said = second.stderr.read().decode().strip()
    if second_code != 1 or "een ander programma slaat het op dit moment op" not in said:
        verdict.fault(f"the second save, while the first runs: exit {second_code}, expected 1 "
                      f"with the refusal: {said}")
    if read(data) != new:
        verdict.fault("after both saves data.js does not hold the new bytes")
    if others(folder):
        verdict.fault(f"after both saves the folder holds {others(folder)}")


def main():
    check_environment()
    linux_only("kills mid-save")
    verdict = Verdict("named temporary")
    root = shared_temporary_folder()
    folder, state = os.path.join(root, "werk"), os.path.join(root, "state")
    os.mkdir(folder)
    os.mkdir(state)
    old = dashboard_text(75000, 300)
    reference = os.path.join(root, "data.js")
    write(reference, old)
    tool = Tool(state)
    if tool.run(["format", reference]).code != 0:
        sys.exit("format fails without a fault")
    new = read(reference)
    killed_saves(verdict, tool, folder, old, new)
    running_save_keeps_its_temporary(verdict, tool, root, folder, old, new)
    verdict.finish()


if __name__ == "__main__":
    main()
