#!/usr/bin/env python3
"""The workbench's two engines beside Lua 5.4 and Python 3 on the same work.

Runs every program of bench/workloads as a whole process, all of them once
per round, round after round (so that a change in the machine's load falls on
every program alike), and takes the median of the child's CPU time (user +
system) over the rounds. Prints the medians, then the ratios to Lua (and to
Python where Python is the yardstick) with the goal beside each.

    bench/compare.py [--zepta build/shell/zepta] [--python PYTHON] [--rounds 7] [--only a,f,h]

Every run must end with status 0 and print the same final number as the Lua
or Python program of its workload; a run that does not stops the script, so
that a broken engine never shows as a fast one.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORKLOADS = os.path.join(HERE, "workloads")
DEFAULT_ZEPTA = os.path.join(HERE, "..", "build", "shell", "zepta")
DEFAULT_ROUNDS = 7
# The products of one run of (g): the workbench program makes this many, the
# Python program the other figure (a product there is far cheaper, and its
# time must stand well above the process's start-up).
ZEPTA_PRODUCTS = 100
PYTHON_PRODUCTS = 2000
APPENDS = (200000, 400000)
# Final numbers of two runs agree when they differ by less than this part:
# the native engine sums in extended precision.
AGREEMENT = 1e-9


class Runner:
    """How one kind of program is started."""

    def __init__(self, name, command):
        self.name = name
        self.command = command  # the program file and its arguments -> argv

    def argv(self, program, *args):
        return self.command(os.path.join(WORKLOADS, program), *args)


def zepta_runners(zepta):
    return {
        "host": Runner("host", lambda f, *a: [zepta, "--run", f]),
        "native": Runner("native", lambda f, *a: [zepta, "--run", f, "--native"]),
    }


def yardstick_runners(lua, python):
    runners = {"python": Runner("Python", lambda f, *a: [python, f, *a])}
    if lua:
        runners["lua"] = Runner("Lua", lambda f, *a: [lua, f, *a])
    return runners


# One measured process: a key that names it in the results, the runner and
# the program with its arguments. The workload letter is the key's first part.
def jobs(lua_present):
    j = []
    for key, program in (("a", "a_count"), ("b", "b_sum"), ("d", "d_cells"), ("e", "e_calls")):
        j += [((key, "host"), "host", program + ".txt", ()),
              ((key, "native"), "native", program + ".txt", ())]
        if lua_present:
            j.append(((key, "lua"), "lua", program + ".lua", ()))
    for size in APPENDS:
        tag = "f%d" % size
        for engine in ("host", "native"):
            j.append(((tag, engine), engine, "f_append_%dk.txt" % (size // 1000), ()))
        j.append(((tag, "python"), "python", "f_append.py", (str(size),)))
        if lua_present:
            j.append(((tag, "lua"), "lua", "f_append.lua", (str(size),)))
    j += [(("g", "native"), "native", "g_product.txt", ()),
          (("g", "python"), "python", "g_product.py", (str(PYTHON_PRODUCTS),))]
    for engine in ("host", "native", "python") + (("lua",) if lua_present else ()):
        program = "h_empty." + {"host": "txt", "native": "txt", "python": "py", "lua": "lua"}[engine]
        j.append((("h", engine), engine, program, ()))
    return j


def cpu_seconds(argv, scratch):
    """Runs argv to its end; the child's user + system time and its output."""
    with tempfile.TemporaryFile(dir=scratch) as out:
        child = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, cwd=scratch)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    if child.returncode != 0:
        sys.exit("compare: %s ended with status %d:\n%s" % (" ".join(argv), child.returncode, text))
    return usage.ru_utime + usage.ru_stime, text


def last_number(text):
    for word in reversed(text.split()):
        try:
            return float(word)
        except ValueError:
            continue
    return None


def check_results(outputs):
    """Every program of a workload ends with the same number (none for (h))."""
    by_workload = {}
    for (tag, engine), text in outputs.items():
        by_workload.setdefault(tag, []).append((engine, last_number(text)))
    for tag, results in by_workload.items():
        if tag == "h":
            continue
        first_engine, first = results[0]
        for engine, value in results[1:]:
            if first is None or value is None or abs(value - first) > AGREEMENT * max(1.0, abs(first)):
                sys.exit("compare: (%s) %s printed %s, %s printed %s" % (tag, first_engine, first, engine, value))


def measure(job_list, runners, rounds):
    times = {key: [] for key, *_ in job_list}
    outputs = {}
    with tempfile.TemporaryDirectory() as scratch:
        # A HOME of its own: a run writes no settings file, but Qt may keep
        # caches there.
        os.environ["HOME"] = scratch
        for r in range(rounds):
            for key, runner, program, args in job_list:
                seconds, text = cpu_seconds(runners[runner].argv(program, *args), scratch)
                times[key].append(seconds)
                outputs[key] = text
            print("round %d of %d done" % (r + 1, rounds), file=sys.stderr)
    check_results(outputs)
    return {key: statistics.median(values) for key, values in times.items()}


def ratio(m, a, b):
    return "%.2f×" % (m[a] / m[b]) if a in m and b in m else "–"


def net(m, tag, engine):
    """A run's time beyond its process's own start-up (the empty program's)."""
    return m[(tag, engine)] - m[("h", engine)]


def report(m, lua_present):
    print("\nmedian CPU time of a whole process (user + system), seconds")
    engines = ("host", "native", "lua", "python")
    print("%-10s" % "workload" + "".join("%10s" % e for e in engines))
    for tag in sorted({t for t, _ in m}, key=lambda t: (t[0], len(t), t)):
        cells = ["%10.3f" % m[(tag, e)] if (tag, e) in m else "%10s" % "–" for e in engines]
        print("%-10s" % tag + "".join(cells))

    print("\nratios (whole processes)")
    rows = [
        ("(a) counting loop", "a", "lua", "host ≤ 1.5×, native ≤ 2.5×"),
        ("(b) Σ 1/k²", "b", "lua", "host ≤ 3×, native ≤ 4×"),
        ("(d) 2000 cells × 5000", "d", "lua", "host ≤ 3×, native ≤ 2.5×"),
        ("(e) 10⁷ calls", "e", "lua", "host ≤ 1.5×, native ≤ 2.5×"),
        ("(f) 2·10⁵ appends / Lua", "f%d" % APPENDS[0], "lua", ""),
        ("(f) 2·10⁵ appends / Python", "f%d" % APPENDS[0], "python", "≤ 2×"),
        ("(h) empty program / Lua", "h", "lua", ""),
        ("(h) empty program / Python", "h", "python", ""),
    ]
    print("%-28s %10s %10s   %s" % ("", "host", "native", "goal"))
    for title, tag, base, goal in rows:
        if (tag, base) not in m:
            continue
        print("%-28s %10s %10s   %s" % (title, ratio(m, (tag, "host"), (tag, base)),
                                         ratio(m, (tag, "native"), (tag, base)), goal))

    small, large = ("f%d" % n for n in APPENDS)
    if (large, "host") in m:
        print_growth(m, small, large, lua_present)
    if ("g", "native") in m:
        print_products(m)
    if ("h", "host") in m:
        print("(h) empty program: host %.1f ms, native %.1f ms   goal ≤ 30 ms"
              % (m[("h", "host")] * 1e3, m[("h", "native")] * 1e3))


def print_growth(m, small, large, lua_present):
    def times(e):
        small_net = net(m, small, e)
        return "%.2f×" % (net(m, large, e) / small_net) if small_net > 0 else "–"
    growth = "  ".join("%s %s" % (e, times(e)) for e in ("host", "native", "python") + (("lua",) if lua_present else ()))
    print("\n(f) time beyond start-up, %d appends / %d appends (linear: 2×): %s" % (APPENDS[1], APPENDS[0], growth))


def print_products(m):
    zepta_product = net(m, "g", "native") / ZEPTA_PRODUCTS
    python_product = net(m, "g", "python") / PYTHON_PRODUCTS
    print("(g) one 1000 × 1000-limb V*: native %.3f ms, Python %.3f ms, ratio %.1f×   goal ≤ 1 ms"
          % (zepta_product * 1e3, python_product * 1e3, zepta_product / python_product))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zepta", default=DEFAULT_ZEPTA, help="the workbench program (default: build/shell/zepta)")
    parser.add_argument("--rounds", type=int, default=DEFAULT_ROUNDS, help="rounds of every program (default 7)")
    parser.add_argument("--python", default=sys.executable,
                        help="the Python 3 to compare with (default: the one running this script)")
    parser.add_argument("--only", help="workload letters to run, e.g. a,f,h ((f) and (g) also need h)")
    options = parser.parse_args()
    if not os.access(options.zepta, os.X_OK):
        sys.exit("compare: no workbench program at %s (build it, or name it with --zepta)" % options.zepta)
    lua = shutil.which("lua5.4")
    if not lua:
        print("compare: lua5.4 not found; the Lua columns are left out (it is in scripts/setup's packages)",
              file=sys.stderr)
    runners = {**zepta_runners(os.path.abspath(options.zepta)), **yardstick_runners(lua, options.python)}
    job_list = jobs(bool(lua))
    if options.only:
        letters = set(options.only.split(",")) | ({"h"} if {"f", "g"} & set(options.only.split(",")) else set())
        job_list = [job for job in job_list if job[0][0][0] in letters]
    # Start-up times differ widely between builds of Python: name the one used.
    python_version = subprocess.run([options.python, "--version"], capture_output=True, text=True).stdout.strip()
    print("Python: %s (%s); Lua: %s" % (options.python, python_version, lua or "none"))
    load = os.getloadavg()
    print("load average before: %.2f %.2f %.2f on %d cores" % (*load, os.cpu_count()))
    medians = measure(job_list, runners, options.rounds)
    print("load average after:  %.2f %.2f %.2f" % os.getloadavg())
    report(medians, bool(lua))


if __name__ == "__main__":
    main()
