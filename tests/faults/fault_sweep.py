"""Fails the Nth call of each family of functions (allocations, file system calls) once
orbelin-data has opened data.js, for N from 1 up to the calls that a run makes, over `check`
and over `format` saving normally and in place, and asserts only what a user can see:

- never a signal;
- `check`: exit 0 with the right counts, or exit 1 with a message ("Fout", "Onvoldoende
  geheugen"), and the file untouched; never a failed allocation called a file too large;
- `format`: exit 0 with the new bytes in data.js, or exit 1 with an error message and either
  the old bytes or the name of a complete copy of them; "niet gewijzigd" only when data.js
  holds its old bytes;
- no file left in the folders that is neither data.js, a backup, nor named by the message;
  one that the next save removes is forgiven (a temporary file whose removal failed), one that
  the next run names (a copy that warns of a save that was never interrupted) is not.

The families are those of seam_faults.cpp, which fails the platform's own system calls on
every system, and on Linux those of the preloaded shim (allocations, memory mappings, threads).

Usage: fault_sweep.py small|two-part (small: a few KB; two-part: 9 MiB, the size at which
the reading and writing go in two parts). Under wine `small` samples fewer calls of each family,
and the save in place (which needs setpriv) is left out."""
import os
import re
import shutil
import sys
import time

from orbelin_tool import (PRELOAD_FAMILIES, SEAM_FAMILIES, Tool, Verdict, check_environment,
                          dashboard_text, files_in, has_preload, read, shared_temporary_folder,
                          two_part_dashboard_text, under_wine, unprivileged_prefix,
                          wine_state_folder, write)

# Which Ns to fail, out of the `calls` that a run makes: every one of the first `dense` and the
# last `tail` (where a save puts the file in place and tidies up), a growing stride between.
SIZES = {
    "small": dict(dense=200, tail=40, stride=1.15),
    "two-part": dict(dense=20, tail=12, stride=1.3),
    # Under wine each run starts wine anew (about a third of a second): fewer runs per family.
    "wine": dict(dense=40, tail=12, stride=1.3),
}


def samples(calls, dense, tail, stride):
    chosen = set(range(1, min(calls, dense) + 1)) | set(range(max(1, calls - tail + 1), calls + 1))
    n = dense
    while n < calls:
        n = int(n * stride) + 1
        chosen.add(min(n, calls))
    return sorted(chosen)


# A version a save kept of the content it replaced: expected, not a stray.
VERSION = re.compile(r"\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.\d{6}Z\.js(\.\d+)?")


class Scenario:
    """A data.js in its own folder: written normally (the folder takes new files) or in place
    (a folder of mode 555 and a writable file, as a user whom the mode stops)."""

    def __init__(self, root, name, old, in_place, prefix):
        self.name = name
        self.folder = os.path.join(root, name)
        self.state = os.path.join(root, name + "-state")
        self.data = os.path.join(self.folder, "data.js")
        self.old = old
        self.in_place = in_place
        os.mkdir(self.folder)
        os.mkdir(self.state)
        os.chmod(self.state, 0o777)
        self.tool = Tool(self.state, prefix if in_place else ())
        self.report = os.path.join(root, name + ".report")
        self.reset()

    def state_folder(self):
        return wine_state_folder() if under_wine() else os.path.join(self.state, "orbelin")

    def kept_folders(self):
        """Beside the file, the state folder, and the folders of versions in it."""
        versions = os.path.join(self.state_folder(), "versies")
        return [self.folder, self.state_folder()] + [os.path.join(versions, name) for name in files_in(versions)]

    def reset(self):
        os.chmod(self.folder, 0o755)
        for folder in (self.folder, self.state_folder()):
            for name in files_in(folder):
                path = os.path.join(folder, name)
                if path == self.data:
                    continue
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                else:
                    os.unlink(path)
        write(self.data, self.old)
        os.chmod(self.data, 0o666)
        if self.in_place:
            os.chmod(self.folder, 0o555)

    def strays(self, *messages):
        """Files in the folders that are neither data.js nor a backup nor named by a message."""
        found = []
        for folder in self.kept_folders():
            for name in files_in(folder):
                path = os.path.join(folder, name)
                if path == self.data or ".bak" in name or os.path.isdir(path) or VERSION.fullmatch(name):
                    continue
                # Under wine the tool names the state folder by its Windows path.
                named_by_name = folder == self.folder or under_wine()
                if not any(path in m or (named_by_name and name in m) for m in messages):
                    found.append(path)
        return found

    def named_copies(self, message):
        return [os.path.join(folder, name) for folder in self.kept_folders()
                for name in files_in(folder)
                if os.path.join(folder, name) in message or (under_wine() and name in message)]

    def run(self, command, family, n):
        return self.tool.run([command, self.data], report=self.report, ORBELIN_FAIL=f"{family}:{n}")


def judge_check(s, outcome, expected_out, fault):
    said = outcome.err.strip().replace("\n", " | ")[-400:]
    if outcome.signalled:
        fault(f"ended by a signal (exit {outcome.code}): {said}")
    elif outcome.code == 0 and outcome.out != expected_out:
        fault(f"exit 0 with other counts: {outcome.out!r}")
    elif outcome.code == 1 and not ("Fout" in outcome.err or "Onvoldoende geheugen" in outcome.err):
        fault(f"exit 1 without an error message: {outcome.err!r}")
    elif outcome.code not in (0, 1):
        fault(f"exit {outcome.code}: {said}")
    if read(s.data) != s.old:
        fault("check changed data.js")
    judge_words(outcome, fault)


def judge_words(outcome, fault):
    """What no fault may be called: these files are small beside the memory left, so a file
    too large to read can only be a failed allocation under another name."""
    if "te groot om in te lezen" in outcome.err:
        fault("a failed allocation is reported as a file too large to read: "
              + outcome.err.strip().replace("\n", " | ")[-300:])


def judge_format(s, outcome, new, fault):
    now = read(s.data)
    said = outcome.err.strip().replace("\n", " | ")[-400:]
    if outcome.signalled:
        fault(f"ended by a signal (exit {outcome.code}): {said}")
    elif outcome.code == 0:
        if now != new:
            fault(f"exit 0, but data.js does not hold the new bytes ({len(now)} bytes): {said}")
        if "niet gewijzigd" in outcome.err:
            fault(f"exit 0, but says \"niet gewijzigd\": {said}")
    elif outcome.code == 1:
        if not ("Fout" in outcome.err or "Onvoldoende geheugen" in outcome.err):
            fault(f"exit 1 without an error message: {said}")
        if now == new:
            fault(f"exit 1, but data.js holds the new bytes: the save worked: {said}")
        elif now != s.old:
            whole = [p for p in s.named_copies(outcome.err) if read(p) == s.old]
            if not whole:
                fault(f"exit 1, data.js holds neither old nor new bytes ({len(now)} bytes, "
                      f"{now.count(0)} NUL) and the message names no complete copy: {said}")
        if "niet gewijzigd" in outcome.err and now != s.old:
            fault(f"says \"niet gewijzigd\" but data.js does not hold its old bytes: {said}")
    else:
        fault(f"exit {outcome.code}: {said}")
    judge_words(outcome, fault)


def summary(faults):
    """Which Ns failed, by scenario and family: "replace format malloc: 8-12, 69"."""
    failed = {}
    for text in faults:
        where, n, _ = text.split(":", 2)
        failed.setdefault(where, set()).add(int(n))
    lines = []
    for where, ns in failed.items():
        ranges, ns = [], sorted(ns)
        for n in ns:
            if ranges and ranges[-1][1] == n - 1:
                ranges[-1][1] = n
            else:
                ranges.append([n, n])
        lines.append(f"{where}: " + ", ".join(f"{a}-{b}" if a != b else f"{a}" for a, b in ranges))
    return lines


def sweep_family(s, command, family, size, expected, verdict):
    counted = s.run(command, family, 0)
    if counted.code != 0 or counted.calls is None:
        # N = 0 only counts the calls
        verdict.fault(f"{s.name} {command} {family}:0: fails without a fault "
                      f"(exit {counted.code}): {counted.err.strip()}")
        return 0
    runs = 0
    for n in samples(counted.calls, size["dense"], size["tail"], size["stride"]):
        s.reset()
        outcome = s.run(command, family, n)
        runs += 1
        fault = lambda text: verdict.fault(f"{s.name} {command} {family}:{n}: {text}")
        if command == "check":
            judge_check(s, outcome, expected, fault)
            continue
        judge_format(s, outcome, expected, fault)
        strays = s.strays(outcome.err)
        if strays and not outcome.signalled:
            # Forgiven if the next save of the file removes them.
            after = s.tool.run(["format", s.data])
            left = [p for p in s.strays(outcome.err) if p in strays]
            if left:
                named = [p for p in left if p in after.err]
                fault(f"left {', '.join(left)}, which the next save did not remove either"
                      + (f" (and named {', '.join(named)})" if named else ""))
    print(f"{s.name} {command} {family}: {counted.calls} calls, {runs} runs", flush=True)
    return runs


def main():
    check_environment()
    size_name = sys.argv[1] if len(sys.argv) > 1 else "small"
    size = SIZES["wine" if under_wine() else size_name]
    families = SEAM_FAMILIES + (PRELOAD_FAMILIES if has_preload() else [])
    verdict = Verdict(f"fault sweep ({size_name})")
    prefix = unprivileged_prefix()
    root = shared_temporary_folder()
    old = two_part_dashboard_text() if size_name == "two-part" else dashboard_text(64)

    # The new bytes: what format writes without a fault, to a copy.
    reference = Scenario(root, "reference", old, False, prefix)
    made = reference.tool.run(["format", reference.data])
    new = read(reference.data)
    if made.code != 0 or new == old:
        sys.exit(f"format without a fault failed (exit {made.code}): {made.err}")

    scenarios = [("check", Scenario(root, "check", old, False, prefix)),
                 ("format", Scenario(root, "replace", old, False, prefix))]
    if prefix is None:
        print("no setpriv (util-linux), or under wine: root cannot be stopped by a folder's mode; "
              "the save in place is left out")
    else:
        in_place = Scenario(root, "in-place", old, True, prefix)
        inode = os.stat(in_place.data).st_ino
        saved = in_place.tool.run(["format", in_place.data])
        if saved.code != 0 or read(in_place.data) != new or os.stat(in_place.data).st_ino != inode:
            sys.exit(f"format in a folder of mode 555 does not save in place (exit {saved.code}): "
                     f"{saved.err}")
        scenarios.append(("format", in_place))

    start = time.monotonic()
    runs = 0
    for command, s in scenarios:
        expected = new
        if command == "check":
            counted = s.tool.run(["check", s.data])
            expected = counted.out
        for family in families:
            runs += sweep_family(s, command, family, size, expected, verdict)
        s.reset()
        os.chmod(s.folder, 0o755)
    print(f"{runs} faulted runs over {len(old)} bytes in {time.monotonic() - start:.0f} s")
    for line in summary(verdict.faults):
        print("failed at", line)
    verdict.finish()


if __name__ == "__main__":
    main()
