#!/usr/bin/env python3
"""Compares two /proc/PID/smaps dumps by mapping: PSS in kB per library or kind of memory
(heap, anonymous, stack...), largest difference first.

Usage: tools/smaps_diff.py FLOOR.smaps OURS.smaps [--top N]
"""
import re
import sys
from collections import defaultdict

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def by_mapping(path):
    totals = defaultdict(float)
    name = None
    with open(path, encoding="utf-8", errors="replace") as smaps:
        for line in smaps:
            header = HEADER.match(line)
            if header:
                name = header.group(1).strip() or "[anonymous]"
                # Every numbered copy of a library counts as the library.
                name = re.sub(r"\.so[.0-9]*$", ".so", name.rsplit("/", 1)[-1])
            elif line.startswith("Pss:") and name:
                totals[name] += float(line.split()[1])
    return totals


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    top = int(sys.argv[sys.argv.index("--top") + 1]) if "--top" in sys.argv else 30
    floor, ours = by_mapping(sys.argv[1]), by_mapping(sys.argv[2])
    names = sorted(set(floor) | set(ours), key=lambda n: ours.get(n, 0) - floor.get(n, 0),
                   reverse=True)
    print(f"{'mapping':48} {'floor':>9} {'ours':>9} {'diff':>9}  (kB PSS)")
    for name in names[:top]:
        print(f"{name[:48]:48} {floor.get(name, 0):9.0f} {ours.get(name, 0):9.0f} "
              f"{ours.get(name, 0) - floor.get(name, 0):9.0f}")
    print(f"{'total':48} {sum(floor.values()):9.0f} {sum(ours.values()):9.0f} "
          f"{sum(ours.values()) - sum(floor.values()):9.0f}")


if __name__ == "__main__":
    main()
