#!/usr/bin/env python3
"""Checks the tree against the lifetime rules of docs/lifetimes.md; prints
each place that breaks one and exits 1 if any does.

1. A member coroutine (a member function returning async::Task whose body
   suspends or returns with co_await, co_return or co_yield) either pins its
   object as its first statement (`auto self = shared_from_this();`) or is
   preceded by a `// lifetime:` comment naming what keeps the object alive
   across its suspensions.
2. A coroutine lambda captures nothing: what it needs comes in as
   parameters, which live in the coroutine's frame. Its captures would live in
   the lambda object, gone at the first suspension once the caller let it go.
   A `// lifetime:` comment on the line above overrides, with its reason.
3. A timer, idle or timeout callback that captures `this` is handed to
   something the object holds (assigned to a member, `_name = ...`), so the
   callback dies with the object.

check-lifetimes.py [root]
"""
import os
import re
import subprocess
import sys

COROUTINE_WORD = re.compile(r"\bco_(await|return|yield)\b")
MEMBER_COROUTINE = re.compile(r"^async::Task<[^\n{;]*>\s+(\w+)::(\w+)\(", re.M)
CAPTURING_CORO_LAMBDA = re.compile(r"\[([^\]]*)\]\s*\([^)]*\)\s*(mutable\s*)?->\s*async::Task")
TIMER_CALL = re.compile(
    r"(periodic|oneShot)\(|signal_(idle|timeout)\(\)\.connect(_once)?\(")


def body_after(text, start):
    """The text of the brace block that begins at or after `start`."""
    i = text.index("{", start)
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return text[i:j + 1]
    return text[i:]


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def has_note_above(lines, line_number):
    """A `// lifetime:` comment in the comment block just above the line."""
    index = line_number - 2
    while index >= 0 and lines[index].strip().startswith("//"):
        if lines[index].strip().startswith("// lifetime:"):
            return True
        index -= 1
    return False


def check_file(path, text):
    problems = []
    lines = text.split("\n")
    for match in MEMBER_COROUTINE.finditer(text):
        body = body_after(text, match.end())
        if not COROUTINE_WORD.search(body):
            continue  # returns a task made elsewhere: nothing of its own suspends
        first = next((l.strip() for l in body[1:].split("\n") if l.strip()), "")
        number = line_of(text, match.start())
        if "shared_from_this()" in first or has_note_above(lines, number):
            continue
        problems.append("%s:%d: %s::%s suspends without pinning its object "
                        "(auto self = shared_from_this();) or a // lifetime: note"
                        % (path, number, match.group(1), match.group(2)))
    for match in CAPTURING_CORO_LAMBDA.finditer(text):
        if not match.group(1).strip():
            continue
        body = body_after(text, match.end())
        number = line_of(text, match.start())
        if COROUTINE_WORD.search(body) and not has_note_above(lines, number):
            problems.append("%s:%d: a coroutine lambda captures [%s]; pass it as a parameter"
                            % (path, number, match.group(1)))
    for match in TIMER_CALL.finditer(text):
        number = line_of(text, match.start())
        statement_start = text.rfind(";", 0, match.start())
        statement_start = max(statement_start, text.rfind("{", 0, match.start()),
                              text.rfind("}", 0, match.start()))
        head = text[statement_start + 1:match.start()]
        # The callback: from the call to the end of its statement.
        end = text.find(";", match.end())
        callback = text[match.end():end if end != -1 else len(text)]
        if not re.search(r"\[[^\]]*\bthis\b[^\]]*\]", callback):
            continue
        if re.search(r"\b_\w+\s*=", head) or has_note_above(lines, number):
            continue
        problems.append("%s:%d: a timer callback captures this but the timer is not held "
                        "by the object (_member = ...)" % (path, number))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = subprocess.run(["git", "ls-files", "app/*.cc", "app/*.h", "host/*.cc", "host/*.h"],
                           capture_output=True, text=True, cwd=root, check=True).stdout.split()
    problems = []
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            problems += check_file(path, f.read())
    for problem in problems:
        print(problem)
    if problems:
        print("%d place(s) break the lifetime rules of docs/lifetimes.md" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
