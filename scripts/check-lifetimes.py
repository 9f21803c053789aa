#!/usr/bin/env python3
"""Checks the tree against the lifetime rules of docs/lifetimes.md on the
compiler's own view of it (clang-query over the build's compile commands),
prints each place that breaks one and exits 1 if any does.

1. A member coroutine (a member function whose body awaits, whatever the
   spelling of its return type) belongs to an object that owns its tasks
   (one with a `taskScope()`, such as every controller), or carries a
   `// lifetime:` note above its definition or above its class saying what
   keeps the object alive across its suspensions.
2. A coroutine lambda captures nothing (`this` included): its captures live
   in the lambda object, gone at the first suspension once the caller let it
   go. What it needs comes in as parameters, which live in its frame.
3. A free or static coroutine takes no reference parameter: the referenced
   object is the caller's and may be gone when the coroutine resumes.
4. A timer, idle or timeout callback that captures `this` is held by the
   object (assigned to a member, returned, or kept), so it dies with it: a
   call whose result is dropped on the floor breaks the rule.
A `// lifetime:` note just above the line overrides rules 2 to 4, with its
reason.

check-lifetimes.py <build-dir> [file ...]
  Without files: every source file of app/ and host/ that awaits or starts
  a callback, as the build's compile_commands.json compiles it.
"""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))

# Each matcher binds the node a finding is reported at under its rule's name.
SCOPED = 'isSameOrDerivedFrom(cxxRecordDecl(hasMethod(hasName("taskScope"))))'
MATCHERS = {
    "member": "coawaitExpr(forFunction(cxxMethodDecl(unless(isStaticStorageClass()), "
              "ofClass(cxxRecordDecl(unless(isLambda()), unless(%s)).bind(\"class\")))"
              ".bind(\"member\")))" % SCOPED,
    "lambda": "coawaitExpr(forFunction(cxxMethodDecl(ofClass(cxxRecordDecl(isLambda(), "
              "has(fieldDecl())))).bind(\"lambda\")))",
    "free": "coawaitExpr(forFunction(functionDecl(anyOf(unless(cxxMethodDecl()), "
            "cxxMethodDecl(isStaticStorageClass())), "
            "hasAnyParameter(hasType(referenceType()))).bind(\"free\")))",
    "callback": "cxxMemberCallExpr(callee(cxxMethodDecl("
                "hasAnyName(\"connect\", \"connect_once\", \"oneShot\", \"periodic\"), "
                "ofClass(hasAnyName(\"Glib::SignalTimeout\", \"Glib::SignalIdle\", "
                "\"TimerFactory\")))), "
                "hasAnyArgument(expr(hasDescendant(lambdaExpr(hasAnyCapture(capturesThis()))))), "
                "anyOf(hasParent(compoundStmt()), "
                "hasParent(exprWithCleanups(hasParent(compoundStmt()))), "
                "hasParent(cxxBindTemporaryExpr(hasParent(exprWithCleanups("
                "hasParent(compoundStmt()))))))).bind(\"callback\")",
}
MESSAGES = {
    "member": "a member coroutine of an object that owns no task scope and has no "
              "// lifetime: note",
    "lambda": "a coroutine lambda with captures; pass what it needs as parameters",
    "free": "a free coroutine with a reference parameter; take it by value or shared_ptr",
    "callback": "a timer or idle callback captures this but nothing of the object holds it",
}
BINDING = re.compile(r'^(/[^:]+):(\d+):(\d+): note: "(\w+)" binds here')
WATCHED = re.compile(r"\bco_await\b|\bconnect(_once)?\(|\boneShot\(|\bperiodic\(")


def clang_query():
    for name in ("clang-query-14", "clang-query"):
        if shutil.which(name):
            return name
    sys.exit("check-lifetimes: clang-query is missing (Debian: clang-tools)")


def query(build_dir, path, extra_args):
    """Each match clang-query reports for `path`, as {binding: (file, line)}."""
    script = "set output diag\nset bind-root false\n" + "".join(
        "match %s\n" % matcher for matcher in MATCHERS.values())
    command = [clang_query(), path]
    command += ["--"] + extra_args if extra_args is not None else ["-p", build_dir]
    run = subprocess.run(command, input=script, capture_output=True, text=True)
    errors = [l for l in (run.stdout + run.stderr).splitlines() if ": error:" in l]
    if errors:
        return None, errors[:5]
    matches = []
    for line in run.stdout.splitlines():
        if line.startswith("Match #"):
            matches.append({})
        binding = BINDING.match(line)
        if binding and matches:
            matches[-1][binding.group(4)] = (binding.group(1), int(binding.group(2)))
    return matches, []


def has_note_above(path, line_number):
    """A `// lifetime:` comment in the comment block just above the line."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    index = line_number - 2
    while index >= 0 and lines[index].strip().startswith("//"):
        if lines[index].strip().startswith("// lifetime:"):
            return True
        index -= 1
    return False


def problems_in(matches, inside):
    """The findings among the matches, in files under `inside`, notes applied:
    above the place itself, or for a member coroutine above its class."""
    problems = set()
    for match in matches:
        for name in MESSAGES:
            if name not in match:
                continue
            path, line = match[name]
            if not os.path.realpath(path).startswith(inside) or has_note_above(path, line):
                continue
            if name == "member" and "class" in match and has_note_above(*match["class"]):
                continue
            problems.add("%s:%d: %s" % (os.path.relpath(path, ROOT), line, MESSAGES[name]))
    return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_dir = sys.argv[1]
    files = sys.argv[2:]
    extra_args = None
    inside = ROOT + os.sep
    if "--" in files:
        at = files.index("--")
        files, extra_args = files[:at], files[at + 1:]
        inside = "/"
    if not files:
        with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
            commands = json.load(f)
        for entry in commands:
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            relative = os.path.relpath(path, ROOT)
            if relative.split(os.sep)[0] not in ("app", "host"):
                continue
            with open(path, encoding="utf-8") as source:
                if WATCHED.search(source.read()):
                    files.append(path)
    problems = set()
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for path, (found, errors) in zip(
                files, pool.map(lambda p: query(build_dir, p, extra_args), files)):
            if found is None:
                failures.append("%s: clang-query could not read it: %s" % (path, errors))
                continue
            problems.update(problems_in(found, inside))
    for failure in failures:
        print(failure)
    for problem in sorted(problems):
        print(problem)
    if problems or failures:
        print("%d place(s) break the lifetime rules of docs/lifetimes.md" % len(problems))
        return 1
    print("lifetimes: %d files checked, nothing found" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
