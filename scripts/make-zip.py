#!/usr/bin/python3
"""Zips one folder reproducibly: the folder as the zip's one top folder, its files in name order,
every entry stamped with the same time (the commit's), no owner, permission or extra fields.

  make-zip.py FOLDER EPOCH ZIP
"""
import os
import sys
import time
import zipfile


def entry(name, epoch, is_dir):
    # DOS time stamps start in 1980 and have two-second steps.
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, 315532800))[:6])
    info.create_system = 0                       # MS-DOS attributes, as Windows' own zips
    info.external_attr = 0x10 if is_dir else 0x20
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def main(folder, epoch, target):
    folder = os.path.normpath(folder)
    top = os.path.basename(folder)
    names = sorted(os.listdir(folder))
    if any(not os.path.isfile(os.path.join(folder, n)) for n in names):
        sys.exit(f"make-zip: {folder} holds more than plain files")
    with zipfile.ZipFile(target + ".part", "w") as archive:
        archive.writestr(entry(top + "/", epoch, True), b"")
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                archive.writestr(entry(f"{top}/{name}", epoch, False), f.read(), compresslevel=9)
    os.replace(target + ".part", target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
