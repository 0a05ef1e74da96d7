#!/usr/bin/env bash
# The whole pack of many small files by the real window (GTK, in a virtual X
# server without a window manager), against bare 7zz on the same files, in
# pairs of rounds: the CPU time from Return to the window's end (the window's
# own, read from the kernel's count of its threads' time, and its 7-Zip's,
# which a small stand-in the window runs as its packer reads when 7-Zip
# ends) against bare 7zz's. Each round also tells the window's own CPU time
# before 7-Zip starts, while it packs and after its end (the progress, the
# repaints, the archive made sure of, the settings saved, the window
# closed; read every millisecond or two, so the three parts are told apart
# only that closely). Wall time is measured by program_action_bench, which
# needs no display and no key sent. Reports; checks nothing.
#   bash bench/window_pack_bench.sh [FILES] [ROUNDS]      (default 10000 files, 15 rounds)
#   QUILLBOX=/path/to/quillbox bash bench/window_pack_bench.sh   measures that build
set -euo pipefail
files=${1:-10000}
rounds=${2:-15}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
command -v 7zz >/dev/null || { echo "7zz not found on PATH" >&2; exit 1; }
if [ -z "${QUILLBOX:-}" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target quillbox >/dev/null
fi
quillbox=$(realpath "${QUILLBOX:-$root/build/quillbox}")

source "$root/tests/e2e-linux/x_session.sh"
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session

python3 - "$quillbox" "$scratch" "$files" "$rounds" <<'EOF'
import glob, os, shutil, statistics, subprocess, sys, time

quillbox, scratch, files, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
paths = []
for i in range(files):
    folder = f"{scratch}/in/folder {i // 500}"
    os.makedirs(folder, exist_ok=True)
    path = f"{folder}/file {i}.txt"
    with open(path, "w") as f:
        f.write(f"small file number {i}\n")
    paths.append(path)
bare_list = f"{scratch}/bare-list.txt"
with open(bare_list, "wb") as f:
    f.write(b"\xef\xbb\xbf" + "".join(p + "\r\n" for p in paths).encode())
seven = shutil.which("7zz")
# The window's packer: 7zz with the same arguments, its CPU time written down.
packer = f"{scratch}/7zz-timed"
seven_cpu = f"{scratch}/7zz-cpu.txt"
with open(packer, "w") as f:
    f.write(f"""#!{sys.executable}
import os, sys
child = os.fork()
if child == 0:
    os.execv({seven!r}, [{seven!r}] + sys.argv[1:])
_, status, usage = os.wait4(child, 0)
with open({seven_cpu!r}, "w") as report:
    report.write(str(usage.ru_utime + usage.ru_stime))
sys.exit(os.waitstatus_to_exitcode(status))
""")
os.chmod(packer, 0o755)

def own_cpu(pid):
    # Nanoseconds on the processor of all the process's threads so far.
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            total += int(open(stat).read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total

def packer_runs(pid):
    for task in glob.glob(f"/proc/{pid}/task/*/children"):
        try:
            for child in open(task).read().split():
                if open(f"/proc/{child}/comm").read().strip() in ("7zz", "7zz-timed"):
                    return True
        except OSError:
            pass
    return False

def ours(round):
    case = f"{scratch}/case"
    shutil.rmtree(case, ignore_errors=True)
    for sub in ("prog", "home", "config", "target"):
        os.makedirs(f"{case}/{sub}")
    os.makedirs(f"{case}/run", mode=0o700)
    shutil.copy(quillbox, f"{case}/prog/")
    shutil.copy(os.path.join(os.path.dirname(quillbox), "quillbox-window"), f"{case}/prog/")
    with open(f"{case}/prog/Quillbox.ini", "w", newline="") as f:
        f.write(f"[Command]\r\nZipCommand={packer}\r\n[Viewer]\r\nSelected=2\r\nZipViewer=/bin/true\r\n"
                f"[MRU]\r\nmru1={case}/target/\r\n")
    env = dict(os.environ, HOME=f"{case}/home", XDG_CONFIG_HOME=f"{case}/config", XDG_RUNTIME_DIR=f"{case}/run")
    window = subprocess.Popen([f"{case}/prog/quillbox"] + paths, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(window.pid)],
                           capture_output=True, text=True, timeout=30).stdout.split()
    if not found:
        window.kill()
        sys.exit("the window did not show")
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=False)
    subprocess.run(["xdotool", "key", "ctrl+a", "type", f"pack-{round}.zip"], check=True)
    time.sleep(0.5)
    before = own_cpu(window.pid)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    if os.path.exists(seven_cpu):
        os.remove(seven_cpu)
    started = ended = usage = None
    last = before
    while usage is None:
        pid, status, rusage = os.wait4(window.pid, os.WNOHANG)
        if pid == window.pid:
            usage = rusage
            window.returncode = os.waitstatus_to_exitcode(status)
            break
        now = own_cpu(window.pid)
        last = now or last
        runs = packer_runs(window.pid)
        if runs and started is None:
            started = last
        if started is not None and not runs and ended is None:
            ended = last
        time.sleep(0.001)
    if not os.path.exists(f"{case}/target/pack-{round}.zip"):
        sys.exit("the window packed nothing: " + " ".join(os.listdir(f"{case}/target")))
    if started is None:
        sys.exit("the packer was never seen running")
    ended = ended if ended is not None else last
    # The window's own time from Return to its last count, and its 7-Zip's.
    total = (last - before) / 1e9 + float(open(seven_cpu).read())
    return total, (started - before) / 1e6, (ended - started) / 1e6, (last - ended) / 1e6

def bare(round):
    archive = f"{scratch}/bare-{round}.zip"
    child = subprocess.Popen([seven, "a", archive, "@" + bare_list], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0 or not os.path.exists(archive):
        sys.exit("bare 7zz failed")
    os.remove(archive)
    return usage.ru_utime + usage.ru_stime

# One round of each first, not counted, so both find the same warm caches.
ours(-1)
bare(-1)
pairs, before, during, after = [], [], [], []
for round in range(rounds):
    for side in ((0, 1) if round % 2 == 0 else (1, 0)):
        if side == 0:
            total, a, b, c = ours(round)
            before.append(a); during.append(b); after.append(c)
        else:
            peer = bare(round)
    pairs.append((total, peer))

def spread(values):
    values = sorted(values)
    q = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 else values * 3
    return f"median {statistics.median(values):.3f}  (quartiles {q[0]:.3f}-{q[2]:.3f}, range {values[0]:.3f}-{values[-1]:.3f})"

print(f"The window's pack of {files} files from Return to its end against bare 7zz a, CPU time"
      " (user and system, with 7-Zip's):")
print(f"  {len(pairs)} pairs")
print(f"  quillbox window {statistics.median(p[0] for p in pairs) * 1e3:12.1f} ms median")
print(f"  bare 7zz a      {statistics.median(p[1] for p in pairs) * 1e3:12.1f} ms median")
print(f"  ratio of each pair: {spread([p[0] / p[1] for p in pairs])}   goal: <= 1.03")
print("  the window's own CPU, ms: before 7-Zip " + spread(before))
print("                           while 7-Zip packs " + spread(during))
print("                           after its end, to the window's end " + spread(after))
EOF
