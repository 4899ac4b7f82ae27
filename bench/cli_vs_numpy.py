#!/usr/bin/env python3
"""Times the whole `dirovazider-cli analyze --format json` of a 32767-point file with 37 terms
(cli_bench) beside numpy.linalg.lstsq on the same 32767 x 37 design matrix, in one run, and
prints the ratio against its goal (at most 0.5) and the command's peak memory (goal: 25 MB).

usage: cli_vs_numpy.py BUILD_BENCH_DIR"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

GOAL_RATIO = 0.5
GOAL_PEAK_MB = 25.0


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    bench = os.path.join(build, "bench", "cli_bench")
    cli = os.path.join(build, "cli", "dirovazider-cli")
    try:
        import numpy
    except ImportError:
        print("cli_vs_numpy: python3-numpy is missing, skipping the comparison "
              "(apt-get install python3-numpy)")
        return 0
    if not os.path.exists(bench):
        print("cli_vs_numpy: %s is not built, skipping" % bench)
        return 0

    with tempfile.TemporaryDirectory() as tmp:
        design = os.path.join(tmp, "design.bin")
        subprocess.run([bench, "--write-design=" + design], check=True)
        raw = numpy.fromfile(design, dtype=numpy.float64)
        rows = raw.size // 38
        a = raw[: rows * 37].reshape(rows, 37)
        b = raw[rows * 37:]

        out = subprocess.run([bench, "--benchmark_filter=BM_CliAnalyzeJson",
                              "--benchmark_repetitions=5", "--benchmark_min_time=0.2",
                              "--benchmark_format=json"],
                             check=True, capture_output=True, text=True).stdout
        medians, cpu_medians = {}, {}
        for r in json.loads(out)["benchmarks"]:
            if r.get("aggregate_name") == "median":
                medians[r["run_name"]] = r["real_time"]  # milliseconds
                cpu_medians[r["run_name"]] = r["cpu_time"]

        # Wall and processor time both: on a loaded machine the processor time is the steadier.
        times, cpu_times = [], []
        for _ in range(max(5, int(1.0 / max(1e-3, _once(numpy, a, b)[0])))):
            wall, cpu = _once(numpy, a, b)
            times.append(wall)
            cpu_times.append(cpu)
        lstsq_ms = statistics.median(times) * 1000
        lstsq_cpu_ms = statistics.median(cpu_times) * 1000

        fringe = subprocess.run([bench, "--fringe-file"], check=True, capture_output=True,
                                text=True).stdout.strip()
        # A child of this process would count Python's own pages in its peak (they are its
        # until it starts the program), so GNU time starts it and reports its peak.
        peaks = {}
        for name, extra in (("Summary", []), ("WithResiduals", ["--residuals"])):
            if not os.path.exists(cli) or not os.path.exists("/usr/bin/time"):
                print("cli_vs_numpy: peak memory needs %s and /usr/bin/time" % cli)
                break
            res = subprocess.run(["/usr/bin/time", "-f", "%M", cli, "analyze", fringe, "--terms",
                                  "37", "--format", "json"] + extra,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            peaks[name] = int(res.stderr.strip().splitlines()[-1]) / 1024.0  # kilobytes

    print("numpy.linalg.lstsq 32767 x 37: %.2f ms, processor %.2f ms (median of %d)" % (
        lstsq_ms, lstsq_cpu_ms, len(times)))
    for name, ms in sorted(medians.items()):
        ratio = ms / lstsq_ms
        peak = peaks.get(name.replace("/process_time", "").split("/")[-1])
        print("%-36s %7.2f ms  ratio %.2f (goal <= %.2f: %s)%s" % (
            name, ms, ratio, GOAL_RATIO, "met" if ratio <= GOAL_RATIO else "NOT met",
            "" if peak is None else "  peak %.1f MB (goal < %.0f MB: %s)" % (
                peak, GOAL_PEAK_MB, "met" if peak < GOAL_PEAK_MB else "NOT met")))
        # The analysis runs part of its work on a second core: its processor time counts both.
        print("%-36s %7.2f ms processor (both cores), ratio %.2f" % (
            "", cpu_medians[name], cpu_medians[name] / lstsq_cpu_ms))
    return 0


def _once(numpy, a, b):
    t, c = time.perf_counter(), time.process_time()
    numpy.linalg.lstsq(a, b, rcond=None)
    return time.perf_counter() - t, time.process_time() - c


if __name__ == "__main__":
    sys.exit(main())
