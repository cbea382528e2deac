"""The file saved must be the file loaded. Between the load and the save of `format`, the shim
replaces data.js by a symbolic link to another file (as someone could in a folder that others
may write to): the save must be refused with "Fout bij opslaan", the other file must keep its
bytes and no backup may be written. A link that was already there at the load keeps working:
the save goes to its target and the link stays."""
import os
import sys

from orbelin_tool import (linux_only, Tool, Verdict, check_environment, dashboard_text, files_in, read,
                          shared_temporary_folder, write)


def swapped_between_load_and_save(verdict, root, old):
    folder, state = os.path.join(root, "swap"), os.path.join(root, "swap-state")
    os.mkdir(folder)
    os.mkdir(state)
    data, victim = os.path.join(folder, "data.js"), os.path.join(folder, "ander.js")
    write(data, old)
    victim_bytes = b"// niet van Orbelin\n" + old
    write(victim, victim_bytes)

    outcome = Tool(state).run(["format", data], ORBELIN_SWAP_TO=victim)
    if not os.path.islink(data):
        sys.exit("the shim did not swap data.js for a link: the test proves nothing")
    said = outcome.err.strip().replace("\n", " | ")
    if outcome.code != 1 or "Fout bij opslaan" not in outcome.err:
        verdict.fault(f"a save over a data.js that became a link: exit {outcome.code}, "
                      f"expected 1 with \"Fout bij opslaan\": {said}")
    if read(victim) != victim_bytes:
        verdict.fault("the file that the link points to was overwritten")
    if os.readlink(data) != victim:
        verdict.fault("the link itself was replaced")
    written = [name for name in files_in(folder) if name not in ("data.js", "ander.js")]
    written += [os.path.join("state", name) for name in files_in(os.path.join(state, "orbelin"))]
    if written:
        verdict.fault(f"the refused save wrote {written}")


def link_there_at_load(verdict, root, old, new):
    folder, state = os.path.join(root, "link"), os.path.join(root, "link-state")
    os.mkdir(folder)
    os.mkdir(state)
    data, target = os.path.join(folder, "data.js"), os.path.join(folder, "echt.js")
    write(target, old)
    os.symlink("echt.js", data)
    outcome = Tool(state).run(["format", data])
    if outcome.code != 0:
        verdict.fault(f"format through a link that was there at the load: exit {outcome.code}: "
                      f"{outcome.err.strip()}")
    if not os.path.islink(data) or os.readlink(data) != "echt.js":
        verdict.fault("format through a link replaced the link")
    elif read(target) != new:
        verdict.fault("format through a link did not write the new bytes to its target")


def main():
    check_environment()
    linux_only("symbolic links")
    verdict = Verdict("symbolic link swap")
    root = shared_temporary_folder()
    old = dashboard_text(64)
    reference = os.path.join(root, "data.js")
    write(reference, old)
    if Tool(root).run(["format", reference]).code != 0:
        sys.exit("format fails without a swap")
    swapped_between_load_and_save(verdict, root, old)
    link_there_at_load(verdict, root, old, read(reference))
    verdict.finish()


if __name__ == "__main__":
    main()
