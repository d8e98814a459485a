#!/usr/bin/python3
"""Zips one folder reproducibly: the folder as the zip's one top folder, its files in name order
(a folder inside it, such as the guide's pictures, as an entry of its own followed by its files),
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
    with zipfile.ZipFile(target + ".part", "w") as archive:
        add_folder(archive, folder, top, epoch)
    os.replace(target + ".part", target)


def add_folder(archive, folder, name, epoch):
    archive.writestr(entry(name + "/", epoch, True), b"")
    for child in sorted(os.listdir(folder)):
        path = os.path.join(folder, child)
        if os.path.isdir(path) and not os.path.islink(path):
            add_folder(archive, path, f"{name}/{child}", epoch)
        elif os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                archive.writestr(entry(f"{name}/{child}", epoch, False), f.read(), compresslevel=9)
        else:
            sys.exit(f"make-zip: {path} is neither a plain file nor a folder")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
