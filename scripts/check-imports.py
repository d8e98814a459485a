#!/usr/bin/python3
"""Checks that Windows binaries start on Windows 7 SP1: every function they import at load time is
on the allow-list packaging/allowed-imports.txt, and the list gives it a Windows version no newer
than 7. An import that is missing from the list, listed newer, or from an api-ms-win-* set (which
Windows 7 resolves only with updates) fails the check.

And that no DLL they import at load time can be taken from the program's folder: every imported DLL
is one of Windows 7's KnownDLLs (packaging/known-dlls.txt), which Windows maps from System32
whatever the search path, or comctl32.dll in a binary whose manifest depends on the common
controls 6 (taken from the side-by-side store). Any other DLL, a system one like winmm.dll too,
would be looked for beside the program first.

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
KNOWN_DLLS = os.path.join(ROOT, "packaging", "known-dlls.txt")
# The DLL a manifest's side-by-side dependency brings, and the assembly that must be named for it.
SIDE_BY_SIDE = {"comctl32.dll": "Microsoft.Windows.Common-Controls"}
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


def read_known_dlls(path=KNOWN_DLLS):
    """The set of DLL names, lower case, from lines of one name each, # for comments."""
    known = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if not re.fullmatch(r"[A-Za-z0-9_]+\.dll", line):
                sys.exit(f"check-imports: {path}:{number}: not one DLL name")
            known.add(line.lower())
    return known


def side_by_side_of(data):
    """The DLLs of SIDE_BY_SIDE whose assembly the binary's embedded manifest depends on."""
    start, end = data.find(b"<assembly"), data.find(b"</assembly>")
    if start < 0 or end < start:
        return set()
    manifest = data[start:end].decode("utf-8", errors="replace")
    dependencies = re.findall(r"<dependentAssembly>\s*<assemblyIdentity[^>]*\bname=\"([^\"]+)\"", manifest)
    return {dll for dll, assembly in SIDE_BY_SIDE.items() if assembly in dependencies}


def problems_of(pairs, allowed, known, side_by_side):
    """What is wrong with the imports `pairs` of one binary: the allow-list's functions and versions,
    and each imported DLL known to Windows 7 or brought by the binary's manifest (`side_by_side`)."""
    limit = VERSIONS.index(OLDEST_SUPPORTED)
    problems = []
    for dll in sorted({dll for dll, _ in pairs}):
        if dll in known or dll in side_by_side:
            continue
        if dll in SIDE_BY_SIDE:
            problems.append(f"{dll}: imported without the manifest's side-by-side dependency on "
                            f"{SIDE_BY_SIDE[dll]}, so it would be looked for beside the program")
        else:
            problems.append(f"{dll}: not one of Windows 7's KnownDLLs, so it would be looked for beside the "
                            f"program first: load it from System32 at run time")
    for dll, function in pairs:
        if dll.startswith("api-ms-win-") or dll.startswith("ext-ms-"):
            problems.append(f"{dll} {function}: an API set, which Windows 7 has only with updates")
        elif (dll, function) not in allowed:
            problems.append(f"{dll} {function}: not on the allow-list")
        elif VERSIONS.index(allowed[(dll, function)]) > limit:
            problems.append(f"{dll} {function}: listed for Windows {allowed[(dll, function)]}, newer than 7")
    return problems


def self_test():
    """The check against planted imports, and the lists themselves against the rules."""
    allowed = read_allow_list()
    known = read_known_dlls()
    manifest = (b'<assembly><dependency><dependentAssembly><assemblyIdentity type="win32" '
                b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"/></dependentAssembly></dependency>'
                b'</assembly>')
    with_manifest, without_manifest = side_by_side_of(manifest), side_by_side_of(b"no manifest")
    # (imports, the binary's side-by-side DLLs, a part of the problem expected or None for none)
    cases = [
        ([("user32.dll", "GetDpiForWindow")], with_manifest, "not on the allow-list"),
        ([("api-ms-win-core-synch-l1-2-0.dll", "WaitOnAddress")], with_manifest, "an API set"),
        ([("user32.dll", "GetClientRect")], with_manifest, None),
        # winmm.dll's timeGetTime is a Windows 2000 function that the allow-list may well name: the
        # DLL alone fails it.
        ([("user32.dll", "GetClientRect"), ("winmm.dll", "timeGetTime")], with_manifest,
         "winmm.dll: not one of Windows 7's KnownDLLs"),
        ([("version.dll", "GetFileVersionInfoW")], with_manifest, "version.dll: not one of Windows 7's KnownDLLs"),
        ([("comctl32.dll", "InitCommonControlsEx")], with_manifest, None),
        ([("comctl32.dll", "InitCommonControlsEx")], without_manifest, "without the manifest's side-by-side"),
    ]
    for pairs, side_by_side, expected in cases:
        listed = dict(allowed)
        listed.update({pair: "2000" for pair in pairs if pair[0] in ("winmm.dll", "version.dll")})
        problems = problems_of(pairs, listed, known, side_by_side)
        if expected is None and problems or expected is not None and not any(expected in p for p in problems):
            sys.exit(f"check-imports: self-test FAILED: {pairs} gave {problems}, expected {expected or 'none'}")
    newer = dict(allowed)
    newer[("user32.dll", "GetDpiForWindow")] = "10-1607"
    if not any("newer than 7" in p for p in problems_of([("user32.dll", "GetDpiForWindow")], newer, known, set())):
        sys.exit("check-imports: self-test FAILED: an import listed for Windows 10 passed")
    if with_manifest != {"comctl32.dll"} or without_manifest:
        sys.exit(f"check-imports: self-test FAILED: the manifest read gave {with_manifest} and {without_manifest}")
    unknown = sorted({dll for dll, _ in allowed} - known - set(SIDE_BY_SIDE))
    if unknown:
        sys.exit(f"check-imports: FAILED: the allow-list names DLLs that are not known to Windows 7: {unknown}")
    too_new = [f"{dll} {function}" for (dll, function), version in allowed.items()
               if VERSIONS.index(version) > VERSIONS.index(OLDEST_SUPPORTED)]
    if too_new:
        sys.exit(f"check-imports: FAILED: the allow-list names functions newer than 7: {too_new}")
    print(f"check-imports: ok: self-test (an unlisted, an API-set and a newer import refused, and a planted "
          f"winmm.dll, a version.dll and a comctl32.dll without the manifest; {len(allowed)} listed functions, "
          f"none newer than {OLDEST_SUPPORTED}; {len(known)} KnownDLLs)")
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
    known = read_known_dlls()
    failed = False
    for path in args:
        pairs = imports_of(path)
        if not pairs:
            print(f"check-imports: FAILED: {path}: no imports read")
            failed = True
            continue
        with open(path, "rb") as f:
            side_by_side = side_by_side_of(f.read())
        problems = problems_of(pairs, allowed, known, side_by_side)
        for problem in problems:
            print(f"check-imports: FAILED: {path}: {problem}")
        if problems:
            failed = True
        else:
            dlls = sorted({dll for dll, _ in pairs})
            print(f"check-imports: ok: {path}: {len(pairs)} imports from {', '.join(dlls)}, all on the list "
                  f"for Windows {OLDEST_SUPPORTED} or older, every DLL known to Windows {OLDEST_SUPPORTED}"
                  + (f" or under the manifest ({', '.join(sorted(side_by_side))})" if side_by_side else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
