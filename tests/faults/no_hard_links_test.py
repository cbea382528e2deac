"""Saves on a file system without hard links (FAT, exFAT: the shim fails link with EPERM, and
there are no unnamed files), where a backup cannot be linked to its free name. The backup must
take its name only once it is whole: paused by the shim at the rename that names it, the folder
holds no data.js.bak yet, and a kill there leaves none (never an empty one that the next start
would take for a backup). A save run to its end keeps the whole old file as data.js.bak."""
import os
import sys
import time

from orbelin_tool import (Tool, Verdict, check_environment, dashboard_text, files_in, read,
                          shared_temporary_folder, write)

FAT = {"ORBELIN_NO_TMPFILE": "1", "ORBELIN_NO_HARD_LINKS": "1"}


def main():
    check_environment()
    verdict = Verdict("no hard links")
    root = shared_temporary_folder()
    folder, state = os.path.join(root, "werk"), os.path.join(root, "state")
    os.mkdir(folder)
    os.mkdir(state)
    data, backup = os.path.join(folder, "data.js"), os.path.join(folder, "data.js.bak")
    # Text outside the array: the save keeps a backup first.
    old = b"// met de hand\n" + dashboard_text(64)
    write(data, old)
    tool = Tool(state)

    hold = os.path.join(root, "hold")
    write(hold, b"")
    save = tool.start(["format", data], ORBELIN_HOLD=hold, **FAT)
    start = time.monotonic()
    while not os.path.exists(hold + ".held") and save.poll() is None and time.monotonic() - start < 60:
        time.sleep(0.001)
    if not os.path.exists(hold + ".held"):
        os.unlink(hold)
        save.wait()
        sys.exit("the save never reached the rename that names the backup: "
                 + save.stderr.read().decode())
    if os.path.exists(backup):
        verdict.fault(f"data.js.bak has its name before it is whole ({os.path.getsize(backup)} bytes)")
    save.kill()
    save.wait()
    os.unlink(hold)
    if os.path.exists(backup) and read(backup) != old:
        verdict.fault(f"a kill before the backup was named left data.js.bak with "
                      f"{os.path.getsize(backup)} bytes")
    if read(data) != old:
        verdict.fault("a kill before the save wrote data.js changed data.js")

    done = tool.run(["format", data], **FAT)
    if done.code != 0:
        verdict.fault(f"format without hard links: exit {done.code}: {done.err.strip()}")
    elif read(backup) != old:
        verdict.fault("data.js.bak does not hold the old file whole")
    left = [name for name in files_in(folder) if name not in ("data.js", "data.js.bak")]
    if left:
        verdict.fault(f"format without hard links left {left}")
    verdict.finish()


if __name__ == "__main__":
    main()
