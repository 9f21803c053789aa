#!/usr/bin/env python3
"""The app library's hot functions (cmake/hot-functions.txt) are where the
linker was asked to put them: together at the start of its code, so the
pages that stay mapped hold what runs. Fails when the linker stopped
honouring the list (another linker, functions no longer in sections of their
own) or when the code has moved on so far that much of the list names
nothing; either way the resident memory grows with nothing else failing.
Usage: hot_functions_test.py LIBRARY LIST"""

import subprocess
import sys

library, listing = sys.argv[1], sys.argv[2]
listed = [line.split("#")[0].strip() for line in open(listing)]
listed = [name for name in listed if name]

functions = {}
symbols = subprocess.run(["nm", "--defined-only", "--print-size", library],
                         capture_output=True, text=True, check=True).stdout
for line in symbols.splitlines():
    fields = line.split()
    if len(fields) == 4 and fields[2] in "tTwW":
        functions[fields[3]] = (int(fields[0], 16), int(fields[1], 16))

found = [functions[name] for name in listed if name in functions]
share = len(found) / len(listed)
print(f"{len(found)} of {len(listed)} listed functions are in the library ({share:.0%})")
failed = False
if share < 0.85:
    print("FAIL: the list is out of date; run tools/hot_functions.sh")
    failed = True

# Listed functions hold one stretch of code: everything from the first to the
# last of them, with room for alignment, is listed code.
start = min(address for address, _ in found)
end = max(address + size for address, size in found)
listed_bytes = sum(size for _, size in found)
print(f"they fill {listed_bytes // 1024} KB, in a stretch of {(end - start) // 1024} KB")
if end - start > listed_bytes * 1.1 + 4096:
    print("FAIL: the listed functions are spread over the library: the linker did not place them first")
    failed = True
sys.exit(1 if failed else 0)
