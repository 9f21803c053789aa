#!/usr/bin/env python3
"""Lists the functions of a library that callgrind saw run, as the linker's
symbol ordering file wants them: one mangled name a line, in the order of
their addresses in the library profiled, so code that ran together stays
together. Usage: hot_functions.py LIBRARY CALLGRIND_OUT... > LIST

The profiles must be written with --dump-instr=yes --compress-pos=no, so each
cost line starts with the instruction's address in the library."""

import bisect
import re
import subprocess
import sys

library, profiles = sys.argv[1], sys.argv[2:]

# Callgrind names each object once, on the first ob= or cob= line that uses
# its number; later lines give the number alone.
object_line = re.compile(r"c?ob=\((\d+)\)(?: (.*))?")
addresses = set()
for profile in profiles:
    names, current = {}, None
    with open(profile, errors="replace") as lines:
        for line in lines:
            if line.startswith(("ob=", "cob=")):
                number, name = object_line.match(line.strip()).groups()
                if name:
                    names[number] = name
                if line.startswith("ob="):
                    current = names.get(number)
            elif line.startswith("0x") and current == library:
                addresses.add(int(line.split()[0], 16))

functions = []
listing = subprocess.run(["nm", "--defined-only", "--print-size", library],
                         capture_output=True, text=True, check=True).stdout
for line in listing.splitlines():
    fields = line.split()
    if len(fields) == 4 and fields[2] in "tTwW" and int(fields[1], 16) > 0:
        functions.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
functions.sort()
starts = [start for start, _, _ in functions]

ran = {}
for address in addresses:
    at = bisect.bisect_right(starts, address) - 1
    if at >= 0 and address < functions[at][0] + functions[at][1]:
        ran[functions[at][0]] = functions[at]

total = sum(size for _, size, _ in functions)
hot = sum(size for _, size, _ in ran.values())
print(f"{len(ran)} of {len(functions)} functions ran: {hot // 1024} KB of {total // 1024} KB",
      file=sys.stderr)
for _, _, name in sorted(ran.values()):
    print(name)
