"""Saving where /proc is missing (a chroot, a minimal container): `format` must still replace
data.js with the new bytes and leave nothing else behind, and the memory a file needs is
still weighed against the limit on the address space. Shown as root with a mount namespace
of its own (unshare -m) and an empty tmpfs over /proc; skipped where that is not permitted."""
import os
import shutil
import subprocess
import sys

from orbelin_tool import (linux_only, SKIP, Tool, Verdict, check_environment, dashboard_text, files_in, read,
                          shared_temporary_folder, two_part_dashboard_text, write)


def main():
    check_environment()
    linux_only("/proc and unshare")
    unshare = shutil.which("unshare")
    if os.geteuid() != 0 or not unshare:
        print("needs root and unshare (util-linux) to hide /proc")
        sys.exit(SKIP)
    hide_proc = [unshare, "-m", "--", "sh", "-c", 'mount -t tmpfs none /proc && exec "$@"', "sh"]
    probe = subprocess.run(hide_proc + ["sh", "-c", "! test -e /proc/self"], capture_output=True)
    if probe.returncode != 0:
        print("this machine does not permit hiding /proc:", probe.stderr.decode().strip())
        sys.exit(SKIP)

    verdict = Verdict("save without /proc")
    root = shared_temporary_folder()
    state, folder = os.path.join(root, "state"), os.path.join(root, "werk")
    os.mkdir(state)
    os.mkdir(folder)
    data, reference = os.path.join(folder, "data.js"), os.path.join(root, "data.js")
    # A small file, and one big enough to be read and written in two parts.
    for size, old in (("small", dashboard_text(64)), ("9 MiB", two_part_dashboard_text())):
        write(reference, old)
        if Tool(state).run(["format", reference]).code != 0:
            sys.exit("format fails even with /proc")
        new = read(reference)
        write(data, old)
        tool = Tool(state, hide_proc)
        checked = tool.run(["check", data])
        if checked.code != 0:
            verdict.fault(f"check of a {size} file without /proc: exit {checked.code}: "
                          f"{checked.err.strip()}")
        saved = tool.run(["format", data])
        if saved.code != 0 or read(data) != new:
            verdict.fault(f"format of a {size} file without /proc: exit {saved.code}, data.js "
                          f"{'new' if read(data) == new else 'old' if read(data) == old else 'damaged'}: "
                          f"{saved.err.strip()}")
        if files_in(folder) != ["data.js"]:
            verdict.fault(f"format of a {size} file without /proc left {files_in(folder)}")

    # Without /proc the limit on the address space still bounds what is read: a file that needs
    # more than it leaves is refused at once with its size, not read until memory runs out.
    prlimit = shutil.which("prlimit")
    if prlimit:
        big = dashboard_text(75000, 300)
        write(data, big)
        limit = 2 * len(big)
        checked = Tool(state, hide_proc + [prlimit, f"--as={limit}", "--"]).run(["check", data])
        if checked.code != 1 or "te groot om in te lezen" not in checked.err:
            verdict.fault(f"check of a {len(big) >> 20} MiB file without /proc under a {limit >> 20} MiB "
                          f"address space: exit {checked.code}: {checked.err.strip()}")
    verdict.finish()


if __name__ == "__main__":
    main()
