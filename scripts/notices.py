#!/usr/bin/python3
"""THIRD-PARTY-NOTICES.txt from the licence texts of the code linked into the shipped binaries.

The texts are never typed in: they are cut out of the sources of the versions actually built --
libjpeg-turbo's source package that scripts/setup.sh unpacks (and builds imgctl.dll against), and
Debian's copyright files of the installed mingw-w64 and GCC cross packages.

  scripts/notices.py --write          writes THIRD-PARTY-NOTICES.txt at the repository root
  scripts/notices.py --check FILE...  fails unless each FILE (the repository's notice, or the copy
                                      in the package, with CR LF line ends) holds exactly what
                                      --write would write now; also checks LICENSE
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.environ.get("ORB_WORK", os.path.join(ROOT, ".work"))
JPEG_SRC = os.path.join(WORK, "deps", "src-jpeg", "src")
JPEG_PREFIX = os.path.join(WORK, "deps", "libjpeg-turbo-mingw")
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
GCC_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base/copyright"
BOM = "\ufeff"


class NoticeError(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def between(text, start, end, what):
    """The text from the line starting with `start` through the line containing `end`."""
    lines = text.split("\n")
    first = next((i for i, line in enumerate(lines) if line.startswith(start)), None)
    if first is None:
        raise NoticeError(f"{what}: no line starts with {start!r}")
    last = next((i for i in range(first, len(lines)) if end in lines[i]), None)
    if last is None:
        raise NoticeError(f"{what}: no {end!r} after {start!r}")
    return "\n".join(lines[first:last + 1])


def require(text, phrase, what):
    if phrase not in " ".join(text.split()):
        raise NoticeError(f"{what}: the extracted text lacks {phrase!r}")
    return text


def package_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                         capture_output=True, text=True)
    if out.returncode != 0 or not out.stdout:
        raise NoticeError(f"{package} is not installed")
    return out.stdout


# --- libjpeg-turbo ---------------------------------------------------------------------------

def jpeg_version():
    """The version of the library imgctl.dll links, which must be the version of the sources."""
    config = read(os.path.join(JPEG_PREFIX, "lib", "cmake", "libjpeg-turbo",
                               "libjpeg-turboConfigVersion.cmake"))
    built = re.search(r'set\(PACKAGE_VERSION "([0-9.]+)"\)', config)
    source = re.search(r"^set\(VERSION ([0-9.]+)\)", read(os.path.join(JPEG_SRC, "CMakeLists.txt")), re.M)
    if not built or not source:
        raise NoticeError("libjpeg-turbo: version not found in the built package or the sources")
    if built.group(1) != source.group(1):
        raise NoticeError(f"libjpeg-turbo: built {built.group(1)} but the sources are {source.group(1)}")
    return built.group(1)


def jpeg_texts():
    ijg = between(read(os.path.join(JPEG_SRC, "README.ijg")), "In plain English:",
                  "assumed by the product vendor.", "README.ijg")
    require(ijg, 'the accompanying documentation must state that "this software is based in part '
                 'on the work of the Independent JPEG Group"', "README.ijg")
    licence = read(os.path.join(JPEG_SRC, "LICENSE.md"))
    bsd = between(licence, "Copyright (C)2009", "POSSIBILITY OF SUCH DAMAGE.", "LICENSE.md")
    bsd = bsd.replace("<br>\n", "\n")  # a Markdown line break, not part of the text
    require(bsd, "Redistributions in binary form must reproduce the above copyright notice", "LICENSE.md")
    inc = read(os.path.join(JPEG_SRC, "simd", "nasm", "jsimdext.inc"))
    zlib = between(inc, "; Copyright 2009 Pierre Ossman", "; 3. This notice may not be removed",
                   "simd/nasm/jsimdext.inc")
    zlib = "\n".join(re.sub(r"^;( |$)", "", line) for line in zlib.split("\n"))
    require(zlib, "This software is provided 'as-is', without any express or implied warranty.",
            "simd/nasm/jsimdext.inc")
    return ijg, bsd, zlib


# --- Debian copyright files -------------------------------------------------------------------

def debian_paragraphs(path):
    """The paragraphs of a machine-readable copyright file as lists of (field, value) pairs."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", read(path)):
        fields = []
        for line in block.split("\n"):
            if line.startswith((" ", "\t")) and fields:
                body = line[1:]
                fields[-1][1].append("" if body.strip() == "." else body)
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name, [value.strip()]))
        paragraphs.append(fields)
    return paragraphs


def debian_stanza(path, files):
    """Copyright lines, licence name and licence text of the paragraph listing `files`."""
    paragraphs = debian_paragraphs(path)
    for fields in paragraphs:
        d = dict((name, value) for name, value in fields)
        if "Files" in d and files in " ".join(d["Files"]).split():
            name = d["License"][0]
            text = d["License"][1:]
            if not text:  # the text is in a stand-alone License paragraph
                for other in paragraphs:
                    o = dict((n, v) for n, v in other)
                    if "Files" not in o and o.get("License", [""])[0] == name:
                        text = o["License"][1:]
                        break
            if not text:
                raise NoticeError(f"{path}: no text for licence {name}")
            copyright = [line.strip() for line in d["Copyright"] if line.strip()]
            return copyright, name, "\n".join(line.rstrip() for line in text)
    raise NoticeError(f"{path}: no paragraph for {files}")


def gcc_exception():
    text = between(read(GCC_COPYRIGHT), "GCC RUNTIME LIBRARY EXCEPTION",
                   "requirements of the license of GCC.", GCC_COPYRIGHT)
    return require(text, "Version 3.1, 31 March 2009", GCC_COPYRIGHT)


def expat_text():
    return debian_stanza(MINGW_COPYRIGHT, "mingw-w64-libraries/winpthreads/*")[2]


# --- The notice -------------------------------------------------------------------------------

def section(title, underline="-"):
    return f"{title}\n{underline * len(title)}\n"


def licence_block(copyright, name, text):
    lines = [f"Copyright: {line}" for line in copyright] if copyright else []
    return "\n".join(lines + [f"Licence: {name}", "", text.strip("\n")])


def notice():
    jpeg = jpeg_version()
    ijg, bsd, zlib = jpeg_texts()
    # One text serves both zips: the 64-bit and the 32-bit runtimes come from one source package.
    mingw = package_version("mingw-w64-x86-64-dev")
    gcc = package_version("gcc-mingw-w64-x86-64-posix-runtime")
    for package, version in (("mingw-w64-i686-dev", mingw), ("gcc-mingw-w64-i686-posix-runtime", gcc)):
        if package_version(package) != version:
            raise NoticeError(f"{package} {package_version(package)} differs from the 64-bit runtime's {version}")
    gcc_upstream = re.match(r"[0-9.]+", gcc).group(0)
    mingw_upstream = re.match(r"[0-9.]+", mingw).group(0)

    mingw_parts = [
        ("The mingw-w64 runtime in general", "*"),
        ("gdtoa (number conversion in the C runtime)", "mingw-w64-crt/gdtoa/*"),
        ("gdtoa: qnan.c, strtodnrp.c", "mingw-w64-crt/gdtoa/qnan.c"),
        ("winpthreads (the threads behind std::thread and std::mutex)", "mingw-w64-libraries/winpthreads/*"),
        ("winpthreads: pthread.h", "mingw-w64-libraries/winpthreads/include/pthread.h"),
    ]

    out = []
    out.append(section("Third-party software in Orbelshutter", "="))
    out.append(
        "Orbelshutter.exe and imgctl.dll are statically linked: they contain code of the\n"
        "projects below, whose licences ask for these notices in binary distributions.\n"
        "Everything else in Orbelshutter is under its own licence, LICENSE.txt (MIT).\n"
        "\n"
        "This software is based in part on the work of the Independent JPEG Group.\n")
    out.append(section(f"1. libjpeg-turbo {jpeg} (in imgctl.dll)"))
    out.append(
        "imgctl.dll writes JPEG files with libjpeg-turbo. libjpeg-turbo is covered by three\n"
        "licences: the IJG License (the libjpeg library), the Modified (3-clause) BSD License\n"
        "(the TurboJPEG API and the build system) and the zlib License (the SIMD extensions).\n"
        "The texts below are those of the libjpeg-turbo sources imgctl.dll is built from.\n")
    out.append(section("1.1 The IJG License (README.ijg, \"LEGAL ISSUES\")"))
    out.append(ijg + "\n")
    out.append(section("1.2 The Modified (3-clause) BSD License (LICENSE.md)"))
    out.append(bsd + "\n")
    out.append(section("1.3 The zlib License of the SIMD extensions (simd/nasm/jsimdext.inc)"))
    out.append(zlib + "\n")
    out.append(section(f"2. The mingw-w64 runtime {mingw_upstream} (in both files)"))
    out.append(
        "The start-up code, parts of the C runtime and the winpthreads library of mingw-w64\n"
        f"are linked into both files. Their licences, as Debian's copyright file of\n"
        f"mingw-w64-x86-64-dev and mingw-w64-i686-dev {mingw} gives them (public-domain\n"
        f"parts are not listed):\n")
    for number, (title, files) in enumerate(mingw_parts, 1):
        copyright, name, text = debian_stanza(MINGW_COPYRIGHT, files)
        out.append(section(f"2.{number} {title}"))
        out.append(licence_block(copyright, name, text) + "\n")
    out.append(section(f"3. The GCC runtime libraries {gcc_upstream}: libstdc++ and libgcc (in both files)"))
    out.append(
        "The C++ standard library (libstdc++) and the compiler's support library (libgcc) of\n"
        "GCC are linked into both files. They are licensed under the GNU General Public License,\n"
        "version 3 or later, with version 3.1 of the GCC Runtime Library Exception, which allows\n"
        "the combined program to be distributed under terms of its authors' choice. The text of\n"
        f"the exception, from Debian's copyright file of gcc-mingw-w64-base {gcc}:\n")
    out.append(gcc_exception() + "\n")
    return BOM + "\n".join(out)


def normalise(text):
    return text.replace("\r\n", "\n")


def check_license():
    """LICENSE is the MIT licence: the Expat text, word for word, with our copyright line."""
    licence = read(os.path.join(ROOT, "LICENSE"))
    if "Copyright (c) the Orbelshutter authors" not in licence:
        raise NoticeError("LICENSE: the copyright line of the Orbelshutter authors is missing")
    body = licence[licence.index("Permission is hereby granted"):]
    if body.split() != expat_text().split():
        raise NoticeError("LICENSE: the text differs from the MIT (Expat) licence")


def main(argv):
    try:
        if argv[1:] == ["--write"]:
            with open(os.path.join(ROOT, "THIRD-PARTY-NOTICES.txt"), "w", encoding="utf-8", newline="\n") as f:
                f.write(notice())
            return 0
        if len(argv) > 2 and argv[1] == "--check":
            expected = notice()
            check_license()
            for path in argv[2:]:
                with open(path, encoding="utf-8", newline="") as f:
                    actual = f.read()
                if normalise(actual) != expected:
                    import difflib
                    diff = difflib.unified_diff(expected.split("\n"), normalise(actual).split("\n"),
                                                "from the sources", path, lineterm="", n=1)
                    sys.stderr.write("\n".join(list(diff)[:60]) + "\n")
                    raise NoticeError(f"{path} does not hold the licence texts of the versions built "
                                      "(scripts/notices.py --write makes it anew)")
            print(f"notices: {', '.join(argv[2:])} and LICENSE hold the texts of the versions built")
            return 0
    except (NoticeError, OSError) as error:
        sys.stderr.write(f"notices: {error}\n")
        return 1
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
