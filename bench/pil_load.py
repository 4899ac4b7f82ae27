#!/usr/bin/env python3
"""Times PIL loading a picture file, for the picture-load benchmark to compare against.

Usage: pil_load.py FILE [REPEATS]. Prints the median processor time of one full load, in
seconds. Exits with 3 and a message on stderr where PIL is missing (python3-pil is a
benchmark-only dependency).
"""
import statistics
import sys
import time


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        from PIL import Image
    except ImportError:
        print("PIL is not installed (apt-get install python3-pil); the PIL comparison is skipped",
              file=sys.stderr)
        return 3
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = []
    for _ in range(repeats):
        start = time.process_time()
        with Image.open(path) as picture:
            picture.load()
        times.append(time.process_time() - start)
    print(f"{statistics.median(times):.6f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
