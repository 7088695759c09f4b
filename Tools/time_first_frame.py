#!/usr/bin/env python3
"""Times the program's start to its first frame, over several starts.

Each start runs the program with -reportfirstframe and measures from the
spawn to the line it prints after the first swap. The user folder is kept
between starts (the first start writes it, the later ones find it
unchanged) unless --fresh is given. With --writer, a second process keeps
writing to the user folder's disk (dd with conv=fsync, in a loop) for the
whole run, as a busy machine would.

Needs a display: run it under xvfb-run, for instance
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 Tools/time_first_frame.py build/bench/quillmarch --writer
"""

import argparse
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FIRST_FRAME_LINE = "First frame shown"


def start_writer(folder):
    """A shell loop writing 64 MiB and syncing it, over and over; its own process group."""
    target = folder / "writer.bin"
    script = f"while :; do dd if=/dev/zero of='{target}' bs=1M count=64 conv=fsync status=none; done"
    return subprocess.Popen(["/bin/sh", "-c", script], start_new_session=True)


def stop_process_group(process):
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    process.wait()


def cpu_seconds(pid):
    """User and system time of the process so far (all its threads)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    # utime and stime are the stat file's fields 14 and 15.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_share(pid, after, seconds):
    """The process's CPU time over seconds, starting after seconds from now, as
    a share of one core."""
    time.sleep(after)
    begin_cpu, begin = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    end_cpu, end = cpu_seconds(pid), time.monotonic()
    if begin_cpu is None or end_cpu is None:
        return None
    return (end_cpu - begin_cpu) / (end - begin)


def time_one_start(program, resources, user, timeout, idle=None):
    """Seconds from the spawn to the first frame (None when none came in time),
    the CPU seconds the process had used by then and, with idle (a pair of
    seconds: from the first frame, for how long), its CPU share meanwhile."""
    environment = dict(os.environ, ZOV_HEADLESS="1", ALSOFT_DRIVERS="null", ZOV_RESOURCE_DIR=str(resources),
                       ZOV_USER_DIR=str(user))
    begin = time.monotonic()
    # Idling, the run ends by the signal below, which the program takes as a quit.
    quit_after = "1000000" if idle else "30"
    process = subprocess.Popen([program, "-reportfirstframe", "-quitafter", quit_after], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               start_new_session=True)
    elapsed = None
    cpu = None
    share = None
    while time.monotonic() - begin < timeout:
        ready, _, _ = select.select([process.stdout], [], [], 0.05)
        if not ready:
            if process.poll() is not None:
                break
            continue
        line = process.stdout.readline()
        if not line:
            break
        if line.strip() == FIRST_FRAME_LINE:
            elapsed = time.monotonic() - begin
            cpu = cpu_seconds(process.pid)
            if idle:
                share = idle_share(process.pid, *idle)
                process.send_signal(signal.SIGTERM)
            break
    # The rest of the run (its exit saves settings) is not timed.
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        stop_process_group(process)
    process.stdout.close()
    return elapsed, cpu, share


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the game's executable")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--limit", type=float, default=1.0, help="seconds a start may take")
    parser.add_argument("--resources", default=str(pathlib.Path(__file__).resolve().parent.parent / "Resources"))
    parser.add_argument("--work", default=None, help="folder for the user folder and the writer's file "
                        "(default: a new one under the system's temporary folder)")
    parser.add_argument("--fresh", action="store_true", help="a new, empty user folder for every start")
    parser.add_argument("--writer", action="store_true", help="keep another process writing to the same disk")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--idle", type=float, nargs=2, metavar=("AFTER", "SECONDS"),
                        help="also measure the process's CPU share over SECONDS, AFTER seconds after the first frame")
    arguments = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        sys.exit("no display: run under xvfb-run")
    work = pathlib.Path(arguments.work or tempfile.mkdtemp(prefix="zov-first-frame-"))
    work.mkdir(parents=True, exist_ok=True)
    user = work / "user"
    writer = start_writer(work) if arguments.writer else None
    times = []
    try:
        if writer:
            time.sleep(1.0)  # let the writer fill the disk's queue first
        for run in range(arguments.runs):
            if arguments.fresh or run == 0:
                shutil.rmtree(user, ignore_errors=True)
            elapsed, cpu, share = time_one_start(arguments.program, arguments.resources, user, arguments.timeout,
                                                 arguments.idle)
            times.append(elapsed)
            if elapsed is None:
                print(f"start {run + 1:2}: no frame", flush=True)
            else:
                cpu_text = f"{cpu * 1000:6.0f} ms" if cpu is not None else "     ?"
                idle_text = f"; then {share * 100:.1f} % of a core" if share is not None else ""
                print(f"start {run + 1:2}: {elapsed * 1000:8.1f} ms (CPU {cpu_text}){idle_text}", flush=True)
    finally:
        if writer:
            stop_process_group(writer)
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)

    drawn = sorted(t for t in times if t is not None)
    within = sum(1 for t in drawn if t < arguments.limit)
    print(f"{within} of {len(times)} starts under {arguments.limit:g} s", end="")
    if drawn:
        print(f"; median {drawn[len(drawn) // 2] * 1000:.1f} ms, slowest {drawn[-1] * 1000:.1f} ms", end="")
    print()
    return 0 if within == len(times) else 1


if __name__ == "__main__":
    sys.exit(main())
