#!/usr/bin/env bash
# Runs a command with a small empty file system of its own: a tmpfs of 1 MB
# mounted under /tmp, named to the command in ORB_SMALL_DISK as a Windows path (Wine's drive Z:
# is the Unix root). The test fills it up itself. Unmounted and removed afterwards.
# When no file system can be mounted (mounting needs root or CAP_SYS_ADMIN), the command runs
# without it and ORB_SMALL_DISK_UNAVAILABLE says why, so that the test can skip and say so.
#
# Usage: with-small-disk.sh COMMAND [ARGUMENT...]
set -u

size="${ORB_SMALL_DISK_SIZE:-1m}"
mountPoint="$(mktemp -d /tmp/orb-small-disk-XXXXXX)" || exit 1
mounted=0
if error="$(mount -t tmpfs -o "size=$size,mode=0777" tmpfs "$mountPoint" 2>&1)"; then
    mounted=1
    export ORB_SMALL_DISK="Z:${mountPoint//\//\\}"
else
    export ORB_SMALL_DISK_UNAVAILABLE="mounting a tmpfs at $mountPoint failed (mounting needs root or CAP_SYS_ADMIN): $error"
    unset ORB_SMALL_DISK
fi

# Stdin and the output pass through; the command's exit code is ours.
"$@"
status=$?

if [ "$mounted" = 1 ]; then
    # A Wine process that still holds a file there ends within moments; then a lazy unmount.
    for _ in 1 2 3 4 5; do
        umount "$mountPoint" 2>/dev/null && { mounted=0; break; }
        sleep 1
    done
    [ "$mounted" = 1 ] && umount -l "$mountPoint"
fi
rmdir "$mountPoint" 2>/dev/null
exit "$status"
