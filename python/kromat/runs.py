"""Many emulator runs at once: each run has its own folder, so they may go
in parallel, one thread each waiting on its emulator process."""

import concurrent.futures
import os


def run_parallel(function, runs, workers=None):
    """function(run) for every run, at most `workers` (default: the CPUs
    this process may use) at a time; the results in the order of `runs`."""
    runs = list(runs)
    if not runs:
        return []
    workers = workers or min(len(runs), len(os.sched_getaffinity(0)))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(function, runs))
