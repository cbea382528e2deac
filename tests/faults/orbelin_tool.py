"""Runs orbelin-data-faults (ORBELIN_DATA: the tool with seam_faults.cpp, which fails the
platform's system calls), on Linux with the shim that fails allocations, memory mappings and
threads preloaded (FAIL_NTH_PRELOAD), and makes the data.js files that the fault tests feed it:
compact, so that `format` changes every line. ORBELIN_FAULTS_UNDER_WINE says that ORBELIN_DATA
starts the Windows build under wine."""
import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass

SKIP = 77  # CTest's skip code for these tests

# The families that seam_faults.cpp fails, on every system, and those of the preloaded shim.
SEAM_FAMILIES = ["open", "read", "write", "sync", "rename", "link", "unlink", "close", "truncate",
                 "fallocate", "chmod", "chown", "lock", "stat", "readlink", "opendir", "mkdir",
                 "getcwd", "random", "short-read", "short-write"]
PRELOAD_FAMILIES = ["malloc", "mmap", "thread"]


def under_wine():
    return bool(os.environ.get("ORBELIN_FAULTS_UNDER_WINE"))


def has_preload():
    return bool(os.environ.get("FAIL_NTH_PRELOAD"))


def wine_prefix():
    """The prefix that the build's wrapper gives wine (build-windows/wine)."""
    return os.path.join(os.path.dirname(os.path.realpath(os.environ["ORBELIN_DATA"])), "wine")


def wine_state_folder():
    """Wine sets %LOCALAPPDATA% itself: Orbelin's state folder lies in the wine prefix."""
    import getpass
    return os.path.join(wine_prefix(), "drive_c", "users", getpass.getuser(), "AppData", "Local",
                        "orbelin")


def start_wine_server():
    """A wine server that outlives each run by a minute, and its services started by a run
    whose output goes nowhere: the services that a run starts keep its standard error open as
    long as they live, and the run's output would not end before them."""
    server = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([server, "-p60"], env=dict(os.environ, WINEPREFIX=wine_prefix()), **quiet)
    subprocess.run([os.environ["ORBELIN_DATA"], "--help"], **quiet)


@dataclass
class Outcome:
    code: int  # the exit code; minus the signal when a signal ended the program
    out: str
    err: str
    calls: int | None = None  # the calls of the failed family that the shim counted
    failed: bool = False  # whether the shim failed one

    @property
    def signalled(self):
        return self.code < 0 or self.code >= 128


def dashboard_text(channels, description_length=40):
    """A dashboard of `channels` channels over 2 groups x 2 categories x 2 subcategories, in
    one line, as someone might write it by hand: what `format` writes differs on every line."""
    per_sub = max(1, channels // 8)
    counter = iter(range(channels + 8))

    def channel():
        n = next(counter)
        text = f"Omschrijving van kanaal {n}: één video per week. "
        return {"name": f"Kanaal {n}", "url": f"https://www.youtube.com/@kanaal{n}",
                "desc": (text * (description_length // len(text) + 1))[:description_length]}

    groups = [{"group": f"Groep {g}", "categories": [
        {"name": f"Categorie {g}.{c}", "subcategories": [
            {"name": f"Sub {g}.{c}.{s}", "channels": [channel() for _ in range(per_sub)]}
            for s in range(2)]}
        for c in range(2)]}
        for g in range(2)]
    return ("const dashboardData = " + json.dumps(groups, ensure_ascii=False, separators=(",", ":"))
            + ";\n").encode()


def two_part_dashboard_text():
    """About 9 MiB: above the size from which the file is read, parsed and written in two parts."""
    return dashboard_text(24000, 300)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    """Rewrites the file itself when it exists, so that it keeps its inode and mode."""
    with open(path, "r+b" if os.path.exists(path) else "wb") as f:
        f.write(data)
        f.truncate()


def unprivileged_prefix():
    """The words that run a program as a user whom a folder's mode stops: none when not root,
    setpriv as nobody when root; None when root and setpriv is missing. As root, the tool and
    the shim are run from then on from copies that nobody can reach: the build folder may lie
    in a folder that only its owner may enter. None under wine, whose prefix is root's."""
    if under_wine():
        return None
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    if not setpriv:
        return None
    if not _copies:
        folder = tempfile.mkdtemp(prefix="orbelin-programs-")
        os.chmod(folder, 0o755)
        atexit.register(shutil.rmtree, folder, True)
        for name in ("ORBELIN_DATA", "FAIL_NTH_PRELOAD"):
            if name in os.environ:
                _copies[name] = shutil.copy(os.environ[name], folder)
    return [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"]


# The programs' copies that unprivileged_prefix made, by the variable that names the original.
_copies = {}


def program(name):
    return _copies.get(name, os.environ[name])


def shared_temporary_folder():
    """A temporary folder that nobody may also enter (CI runs as root)."""
    root = tempfile.mkdtemp(prefix="orbelin-faults-")
    os.chmod(root, 0o777)
    atexit.register(remove_folder, root)
    return root


def remove_folder(root):
    for folder, _, _ in os.walk(root):
        os.chmod(folder, 0o755)  # the folders of saves in place are 555
    shutil.rmtree(root, ignore_errors=True)


class Tool:
    """orbelin-data-faults (on Linux with the shim preloaded), its state folder in `state`."""

    def __init__(self, state, prefix=(), **shim_settings):
        self.prefix = list(prefix)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("LD_PRELOAD", "ASAN_OPTIONS") and not k.startswith("ORBELIN_")}
        self.env["XDG_STATE_HOME"] = state
        if has_preload():
            self.env["LD_PRELOAD"] = program("FAIL_NTH_PRELOAD")
        self.env.update(shim_settings)

    def command(self, args):
        return self.prefix + [program("ORBELIN_DATA")] + list(args)

    def run(self, args, report=None, timeout=60, **shim_settings):
        """Runs the tool to its end; one that hangs is killed and reported as killed."""
        env = dict(self.env, **shim_settings)
        if report:
            env["ORBELIN_FAIL_REPORT"] = report
            if os.path.exists(report):
                os.unlink(report)
        try:
            done = subprocess.run(self.command(args), env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return Outcome(-9, "", f"(hangs: killed after {timeout} s)")
        outcome = Outcome(done.returncode, done.stdout.decode(errors="replace"),
                          done.stderr.decode(errors="replace"))
        if report and os.path.exists(report):
            calls, failed = open(report).read().split()
            outcome.calls, outcome.failed = int(calls), failed == "1"
        return outcome

    def start(self, args, **shim_settings):
        return subprocess.Popen(self.command(args), env=dict(self.env, **shim_settings),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)


def check_environment():
    if "ORBELIN_DATA" not in os.environ:
        sys.exit("ORBELIN_DATA is not set: run this test through ctest")
    if under_wine():
        start_wine_server()


def linux_only(what):
    """Ends a test that needs what only Linux has (setpriv, unshare, symbolic links, /proc)."""
    if not sys.platform.startswith("linux") or under_wine():
        print(f"{what}: only on Linux")
        sys.exit(SKIP)


class Verdict:
    """Collects the faults a test finds and ends the test with them."""

    def __init__(self, name):
        self.name = name
        self.faults = []

    def fault(self, text):
        self.faults.append(text)
        print("FOUT:", text, flush=True)

    def finish(self):
        if self.faults:
            print(f"{self.name}: {len(self.faults)} fault(s)")
            sys.exit(1)
        print(f"{self.name}: passed")
        sys.exit(0)


def files_in(folder):
    try:
        return sorted(os.listdir(folder))
    except FileNotFoundError:
        return []
