#!/usr/bin/python3
"""Checks that Windows binaries start on Windows 7 SP1: every function they import at load time is
on the allow-list packaging/allowed-imports.txt, and the list gives it a Windows version no newer
than 7. An import that is missing from the list, listed newer, or from an api-ms-win-* set (which
Windows 7 resolves only with updates) fails the check.

  check-imports.py BINARY...            check the binaries, one line each
  check-imports.py --list BINARY...     print their imports as "DLL function" lines
  check-imports.py --self-test          show that the check refuses what it must

Windows refuses to start a program one of whose imports its DLLs lack ("entry point not found"),
so this is the whole of what the loader decides; functions looked up at run time (GetProcAddress)
are the program's own business and have fallbacks.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALLOW_LIST = os.path.join(ROOT, "packaging", "allowed-imports.txt")
OBJDUMP = "x86_64-w64-mingw32-objdump"
# objdump speaks the locale's language (the package test runs under ja_JP): read it in English.
C_LOCALE = dict(os.environ, LC_ALL="C", LANGUAGE="")
# Windows versions in order; a binary may import what the first four have.
VERSIONS = ["2000", "XP", "Vista", "7", "8", "8.1", "10", "10-1607", "10-1703", "11"]
OLDEST_SUPPORTED = "7"


def imports_of(path):
    """The (dll, function) pairs of a PE file's import table, DLL names in lower case."""
    dump = subprocess.run([OBJDUMP, "-p", path], env=C_LOCALE, capture_output=True, text=True, check=True).stdout
    pairs, dll = [], None
    for line in dump.splitlines():
        match = re.match(r"\s*DLL Name: (\S+)", line)
        if match:
            dll = match.group(1).lower()
            continue
        if line and not line[0].isspace():
            dll = None  # a heading at the margin ends the import tables
        # A by-name entry: address, hint, name; a by-ordinal entry has no name.
        match = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)\s*$", line)
        if dll and match:
            pairs.append((dll, match.group(1)))
        elif dll and re.match(r"\s+[0-9a-f]+\s+<none>\s+[0-9a-f]+", line):
            pairs.append((dll, "#ordinal " + line.split()[-1]))
    return pairs


def read_allow_list(path=ALLOW_LIST):
    """{(dll, function): version} from lines "DLL function version", # for comments."""
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 3 or fields[2] not in VERSIONS:
                sys.exit(f"check-imports: {path}:{number}: not 'DLL function version' with a version of {VERSIONS}")
            allowed[(fields[0].lower(), fields[1])] = fields[2]
    return allowed


def problems_of(pairs, allowed):
    limit = VERSIONS.index(OLDEST_SUPPORTED)
    problems = []
    for dll, function in pairs:
        if dll.startswith("api-ms-win-") or dll.startswith("ext-ms-"):
            problems.append(f"{dll} {function}: an API set, which Windows 7 has only with updates")
        elif (dll, function) not in allowed:
            problems.append(f"{dll} {function}: not on the allow-list")
        elif VERSIONS.index(allowed[(dll, function)]) > limit:
            problems.append(f"{dll} {function}: listed for Windows {allowed[(dll, function)]}, newer than 7")
    return problems


def self_test():
    """The check against planted imports, and the list itself against the rule."""
    allowed = read_allow_list()
    cases = [
        ([("user32.dll", "GetDpiForWindow")], "not on the allow-list"),
        ([("api-ms-win-core-synch-l1-2-0.dll", "WaitOnAddress")], "an API set"),
        ([("user32.dll", "GetClientRect")], None),
    ]
    for pairs, expected in cases:
        problems = problems_of(pairs, allowed)
        if expected is None and problems or expected is not None and not any(expected in p for p in problems):
            sys.exit(f"check-imports: self-test FAILED: {pairs} gave {problems}, expected {expected or 'none'}")
    newer = dict(allowed)
    newer[("user32.dll", "GetDpiForWindow")] = "10-1607"
    if not any("newer than 7" in p for p in problems_of([("user32.dll", "GetDpiForWindow")], newer)):
        sys.exit("check-imports: self-test FAILED: an import listed for Windows 10 passed")
    too_new = [f"{dll} {function}" for (dll, function), version in allowed.items()
               if VERSIONS.index(version) > VERSIONS.index(OLDEST_SUPPORTED)]
    if too_new:
        sys.exit(f"check-imports: FAILED: the allow-list names functions newer than 7: {too_new}")
    print(f"check-imports: ok: self-test (an unlisted, an API-set and a newer import refused; "
          f"{len(allowed)} listed functions, none newer than {OLDEST_SUPPORTED})")
    return 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if args and args[0] == "--list":
        for path in args[1:]:
            for dll, function in imports_of(path):
                print(dll, function)
        return 0
    if not args:
        sys.exit(__doc__)
    allowed = read_allow_list()
    failed = False
    for path in args:
        pairs = imports_of(path)
        if not pairs:
            print(f"check-imports: FAILED: {path}: no imports read")
            failed = True
            continue
        problems = problems_of(pairs, allowed)
        for problem in problems:
            print(f"check-imports: FAILED: {path}: {problem}")
        if problems:
            failed = True
        else:
            dlls = sorted({dll for dll, _ in pairs})
            print(f"check-imports: ok: {path}: {len(pairs)} imports from {', '.join(dlls)}, all on the list "
                  f"for Windows {OLDEST_SUPPORTED} or older")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
