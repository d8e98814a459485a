#!/usr/bin/python3
"""Checks the players' zip without running it:

  check-package.py ZIP EPOCH [CORE_TESTS]

The 64-bit zip (-win64) and the one for 32-bit Windows (-win32) alike; the 32-bit one cannot be
run here, so this is the whole of its test:
- its name and its one top folder carry the project version (top-level CMakeLists.txt), and the
  repository README's download section names this zip;
- it holds exactly Orbelshutter.exe, imgctl.dll, README.txt, LICENSE.txt, THIRD-PARTY-NOTICES.txt,
  guide.html and the folder guide/ with the pictures that page shows;
- the guide: every picture the page shows is in the zip, every link to a file leads to a file of
  the zip and every link to a place of the page to one that is there; nothing leads outside the
  zip (no address with a scheme, no absolute or parent path) and the page loads no script, style
  sheet, font or frame;
- the texts: UTF-8 with CR LF line ends; README.txt with a byte-order mark, Japanese first and
  then English, run through the core tests that hold its sections, width and facts; LICENSE.txt the repository's LICENSE; the notice the licence texts of the versions
  built (scripts/notices.py);
- the binaries: no debug sections and no symbol table, a debug link to NAME.debug, the PE time
  stamp the commit's (EPOCH), no source or build folder named inside; every load-time import on
  packaging/allowed-imports.txt for Windows 7 or older, from a DLL of Windows 7's KnownDLLs
  (packaging/known-dlls.txt) or the common controls under the manifest (scripts/check-imports.py);
  the program's manifest names Windows 7 to 11, long paths and the zip's processor; both binaries are PE files
  for the zip's processor (x86: large-address aware, the program's arithmetic in SSE2);
  imgctl.dll exports its operations under their plain names (no stdcall decoration on x86);
- every entry stamped with the commit's time.
Prints one line per check; exits non-zero at the first failure.
"""
import html
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OBJDUMP = "x86_64-w64-mingw32-objdump"
# objdump speaks the locale's language (the package test runs under ja_JP): read it in English.
C_LOCALE = dict(os.environ, LC_ALL="C", LANGUAGE="")
FILES = ["LICENSE.txt", "Orbelshutter.exe", "README.txt", "THIRD-PARTY-NOTICES.txt", "imgctl.dll"]
GUIDE = "guide.html"
GUIDE_PICTURES = "guide/"
# What each zip holds: its binaries' PE format as objdump names it, and the manifest's processor.
ARCHES = {"win64": {"format": "pei-x86-64", "processor": "amd64"},
          "win32": {"format": "pei-i386", "processor": "x86"}}


def imgctl_exports():
    """imgctl.dll's exports as the one list in src/shared/win32/ImgctlExports.h gives them (the four
    operations of the table every caller relies on, then ours), after holding imgctl.def to it."""
    with open(os.path.join(ROOT, "src", "shared", "win32", "ImgctlExports.h"), encoding="utf-8") as f:
        header = f.read()
    table = re.search(r"#define ORB_IMGCTL_EXPORTS\(X\)((?:[^\n]*\\\n)*[^\n]*)", header)
    if not table:
        sys.exit("check-package: FAILED: no ORB_IMGCTL_EXPORTS list in ImgctlExports.h")
    names = re.findall(r"X\((\w+)\)", table.group(1))
    with open(os.path.join(ROOT, "src", "imgctl", "imgctl.def"), encoding="utf-8") as f:
        definition = f.read()
    listed = re.findall(r"^\s+(\w+)\s*$", definition.split("EXPORTS", 1)[1], re.M)
    if listed != names:
        sys.exit(f"check-package: FAILED: imgctl.def exports {listed}, not the list of ImgctlExports.h {names}")
    return names


IMGCTL_EXPORTS = imgctl_exports()


def fail(message):
    sys.exit(f"check-package: FAILED: {message}")


def ok(message):
    print(f"check-package: ok: {message}")


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(Orbelshutter VERSION ([0-9]+\.[0-9]+\.[0-9]+)", f.read())
    if not match:
        fail("no project version in CMakeLists.txt")
    return match.group(1)


def check_text(name, data, bom):
    if bom and not data.startswith(b"\xef\xbb\xbf"):
        fail(f"{name} does not start with a UTF-8 byte-order mark")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(f"{name} is not UTF-8: {error}")
    if re.search(r"(?<!\r)\n", text) or re.search(r"\r(?!\n)", text):
        fail(f"{name} has line ends other than CR LF")
    return text.lstrip("\ufeff").replace("\r\n", "\n")


def check_binary(name, data, epoch, folders, arch):
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        headers = subprocess.run([OBJDUMP, "-h", "-p", path], env=C_LOCALE, capture_output=True, text=True,
                                 check=True).stdout
        code = subprocess.run([OBJDUMP, "-d", "-j", ".text", path], env=C_LOCALE, capture_output=True, text=True).stdout
        symbols = subprocess.run([OBJDUMP, "-t", path], env=C_LOCALE, capture_output=True, text=True).stdout
        debuglink = subprocess.run([OBJDUMP, "-s", "-j", ".gnu_debuglink", path], env=C_LOCALE,
                                   capture_output=True, text=True).stdout
    sections = re.findall(r"^\s*\d+\s+(\S+)\s+[0-9a-f]{8}\s", headers, re.M)
    if not sections or any(s.startswith(".debug") or s.startswith("/") for s in sections):
        fail(f"{name}: debug sections left: {sections}")
    if ".gnu_debuglink" not in sections:
        fail(f"{name}: no debug link")
    # The section: the debug file's name, NUL-padded, then its CRC.
    words = re.findall(r"^ [0-9a-f]+ ((?:[0-9a-f]{2,8} ?){1,4})", debuglink, re.M)
    link = bytes.fromhex("".join(words).replace(" ", "")).split(b"\0", 1)[0].decode(errors="replace")
    if link != f"{name}.debug":
        fail(f"{name}: the debug link names {link!r}, not {name}.debug")
    if re.search(r"^\[\s*\d+\]", symbols, re.M):
        fail(f"{name}: a symbol table is left")
    stamp = re.search(r"^Time/Date\s+(.*)$", headers, re.M)
    wanted = time.strftime("%a %b %e %H:%M:%S %Y", time.gmtime(epoch))
    if not stamp or " ".join(stamp.group(1).split()) != " ".join(wanted.split()):
        fail(f"{name}: PE time stamp {stamp.group(1) if stamp else None!r}, not the commit's ({wanted})")
    for folder in folders:
        if folder.encode() in data:
            fail(f"{name} names the folder {folder}")
    ok(f"{name}: {len(data)} bytes, stripped, debug link to {name}.debug, time stamp {wanted}")
    check_format(name, headers, code, arch)
    if name == "imgctl.dll":
        check_exports(headers)
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        if subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-imports.py"), path]).returncode:
            fail(f"{name} imports what Windows 7 does not have, or from a DLL Windows 7 does not know")


def check_format(name, headers, code, arch):
    """The PE format of the zip's processor; on x86, large-address aware and SSE2 arithmetic."""
    match = re.search(r"file format (\S+)", headers)
    if not match or match.group(1) != ARCHES[arch]["format"]:
        fail(f"{name} is {match.group(1) if match else 'no PE file'}, not {ARCHES[arch]['format']}")
    if arch == "win32":
        flags = re.search(r"^Characteristics\s+0x([0-9a-f]+)", headers, re.M)
        if not flags or not int(flags.group(1), 16) & 0x20:  # IMAGE_FILE_LARGE_ADDRESS_AWARE
            fail(f"{name} is not large-address aware")
        # Built with -mfpmath=sse: scalar SSE2 arithmetic (cvtsi2sd, mulsd, ...) in the code.
        if name == "Orbelshutter.exe" and not re.search(r"\t(mulsd|cvtsi2sd|addsd)\s", code):
            fail(f"{name} has no SSE2 arithmetic: built without -msse2 -mfpmath=sse?")
        ok(f"{name}: {ARCHES[arch]['format']}, large-address aware")
    else:
        ok(f"{name}: {ARCHES[arch]['format']}")


def check_exports(headers):
    """imgctl.dll exports exactly its operations, by their plain names (no _name@N on x86)."""
    table = headers[headers.find("[Ordinal/Name Pointer] Table"):]
    names = re.findall(r"^\s+\[\s*\d+\]\s+(\S+)\s*$", table, re.M)
    if sorted(names) != sorted(IMGCTL_EXPORTS):
        fail(f"imgctl.dll exports {names}, not {IMGCTL_EXPORTS}")
    ok(f"imgctl.dll exports {', '.join(IMGCTL_EXPORTS)} by their plain names")


# The supportedOS ids of Windows 7, 8, 8.1 and 10/11.
SUPPORTED_OS = ["35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]


def check_manifest(data, arch):
    start, end = data.find(b"<assembly"), data.find(b"</assembly>")
    if start < 0 or end < start:
        fail("Orbelshutter.exe has no manifest")
    manifest = data[start:end].decode("utf-8", errors="replace")
    ids = re.findall(r'supportedOS Id="\{([0-9a-f-]+)\}"', manifest)
    if sorted(ids) != sorted(SUPPORTED_OS):
        fail(f"the manifest's supportedOS ids are {ids}, not Windows 7, 8, 8.1 and 10/11")
    if not re.search(r"<longPathAware[^>]*>true</longPathAware>", manifest):
        fail("the manifest does not declare longPathAware")
    identity = re.search(r'<assemblyIdentity type="win32" name="Orbelshutter"[^>]*processorArchitecture="([^"]+)"',
                         manifest)
    if not identity or identity.group(1) != ARCHES[arch]["processor"]:
        fail(f"the manifest names the processor {identity.group(1) if identity else None}, "
             f"not {ARCHES[arch]['processor']}")
    ok(f"Orbelshutter.exe's manifest: Windows 7, 8, 8.1, 10/11, long paths, {ARCHES[arch]['processor']}")


def check_navigator_list(readme_bytes, core_tests):
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "README.txt")
        with open(path, "wb") as f:
            f.write(readme_bytes)
        run = subprocess.run([core_tests, "--gtest_filter=Readme/ReadmeSections.*:ReadmeWidth.*:"
                              "Documents/DocumentFacts.*/README_txt", "--gtest_brief=1"],
                             env=dict(os.environ, ORB_README=path), capture_output=True, text=True)
    if run.returncode:
        print(run.stdout + run.stderr, file=sys.stderr)
        fail("README.txt's sections, its width or the facts it states differ from the program's")
    ok("README.txt has its sections in order in both halves, fits 100 columns, and its example file names "
       "and lists of end screens are the program's")


def check_guide(page_bytes, entries):
    """The guide page refers only to the zip's own files and its own places; returns the pictures
    it shows. `entries`: the zip's file names below the top folder."""
    try:
        page = page_bytes.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(f"{GUIDE} is not UTF-8: {error}")
    for tag in ["script", "link", "iframe", "object", "embed", "frame", "base"]:
        if re.search(rf"<{tag}\b", page, re.I):
            fail(f"{GUIDE} has a <{tag}> element")
    if re.search(r"url\s*\(|@import", page, re.I):
        fail(f"{GUIDE}'s style loads something (url() or @import)")
    ids = set(html.unescape(i) for i in re.findall(r'\bid="([^"]*)"', page))
    references = [(a.lower(), html.unescape(v)) for a, v in
                  re.findall(r'\b(href|src|srcset|poster|action|data)\s*=\s*"([^"]*)"', page, re.I)]
    if re.search(r'\b(href|src|srcset|poster|action|data)\s*=\s*[^"\s>]', page, re.I):
        fail(f"{GUIDE} has an attribute value without double quotes")
    pictures = set()
    for attribute, value in references:
        if value.startswith("#"):
            if value[1:] not in ids:
                fail(f"{GUIDE} links to #{value[1:]}, a place the page does not have")
            continue
        if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", value) or value.startswith(("/", "\\")) or ".." in value.split("/"):
            fail(f"{GUIDE} refers outside the zip: {attribute}={value!r}")
        target = value.split("#", 1)[0]
        if target not in entries:
            fail(f"{GUIDE} refers to {target}, which the zip does not hold")
        if attribute == "src":
            pictures.add(target)
    shown = sorted(set(html.unescape(v) for v in re.findall(r'<img\b[^>]*\bsrc="([^"]*)"', page, re.I)))
    if not shown:
        fail(f"{GUIDE} shows no picture")
    ok(f"{GUIDE}: {len(shown)} pictures, all in the zip; {len(references)} references, none outside it")
    return pictures


def main(zip_path, epoch, core_tests=None):
    os.environ["TZ"] = "UTC"
    time.tzset()
    version = project_version()
    match = re.fullmatch(r"Orbelshutter-(.+)-(win64|win32)\.zip", os.path.basename(zip_path))
    if not match or match.group(1) != version:
        fail(f"the zip is named {os.path.basename(zip_path)}, not Orbelshutter-{version}-win64.zip or -win32.zip")
    arch = match.group(2)
    top = f"Orbelshutter-{version}-{arch}"
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        if f"{top}/{GUIDE}" not in names:
            fail(f"the zip holds no {GUIDE}")
        entries = {n[len(top) + 1:] for n in names if n.startswith(f"{top}/") and not n.endswith("/")}
        pictures = check_guide(archive.read(f"{top}/{GUIDE}"), entries)
        wanted = ([f"{top}/", f"{top}/{GUIDE}", f"{top}/{GUIDE_PICTURES}"] + [f"{top}/{name}" for name in FILES] +
                  [f"{top}/{picture}" for picture in pictures])
        if sorted(names) != sorted(wanted):
            fail(f"the zip holds {sorted(names)}, not {sorted(wanted)}")
        if any(not p.startswith(GUIDE_PICTURES) or not p.endswith(".png") for p in pictures):
            fail(f"{GUIDE} shows pictures outside {GUIDE_PICTURES}: {sorted(pictures)}")
        ok(f"{os.path.basename(zip_path)} holds exactly {top}/ with {', '.join(FILES)}, {GUIDE} and "
           f"the {len(pictures)} pictures it shows")
        stamps = {info.date_time for info in archive.infolist()}
        if stamps != {time.gmtime(epoch - epoch % 2)[:6]}:  # a zip's times have two-second steps
            fail(f"entries stamped {stamps}, not the commit's time")
        ok("every entry carries the commit's time")
        content = {name: archive.read(f"{top}/{name}") for name in FILES}

    readme = check_text("README.txt", content["README.txt"], bom=True)
    japanese = re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", readme)
    overview = re.search(r"^\* Overview$", readme, re.M)  # the English half's first section
    english = overview.start() if overview else -1
    if not japanese or english < 0 or japanese.start() > english or readme.find("■") > english:
        fail("README.txt is not Japanese first, then English")
    for needed in ["Orbelshutter.exe", "imgctl.dll", f"Orbelshutter {version}", "WINEPREFIX", GUIDE]:
        if needed not in readme:
            fail(f"README.txt does not mention {needed}")
    ok("README.txt: UTF-8 with BOM, CR LF, Japanese then English, the version")
    if core_tests:
        check_navigator_list(content["README.txt"], core_tests)

    licence = check_text("LICENSE.txt", content["LICENSE.txt"], bom=False)
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        if licence != f.read():
            fail("LICENSE.txt is not the repository's LICENSE")
    check_text("THIRD-PARTY-NOTICES.txt", content["THIRD-PARTY-NOTICES.txt"], bom=True)
    with tempfile.TemporaryDirectory() as scratch:
        notice = os.path.join(scratch, "THIRD-PARTY-NOTICES.txt")
        with open(notice, "wb") as f:
            f.write(content["THIRD-PARTY-NOTICES.txt"])
        if subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "notices.py"), "--check", notice]).returncode:
            fail("THIRD-PARTY-NOTICES.txt does not hold the licence texts of the versions built")
    ok("LICENSE.txt and THIRD-PARTY-NOTICES.txt: CR LF, the licence texts of the versions built")

    folders = {ROOT, os.path.realpath(ROOT), os.path.dirname(os.path.abspath(zip_path)),
               os.path.realpath(os.path.join(ROOT, ".work", "deps"))}
    for name in ["Orbelshutter.exe", "imgctl.dll"]:
        check_binary(name, content[name], epoch, sorted(folders), arch)
    check_manifest(content["Orbelshutter.exe"], arch)

    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        if f"{top}.zip" not in f.read():
            fail(f"README.md's download section does not name {top}.zip")
    ok(f"README.md names {top}.zip")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3] if len(sys.argv) == 4 else None)
