#!/usr/bin/env bash
# Prints the number of an X display that is not in use.
for n in $(seq 91 150); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then echo "$n"; exit 0; fi
done
echo "no free X display number" >&2; exit 1
