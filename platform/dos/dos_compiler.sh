#!/bin/sh
# Compiler launcher of the DOS targets: runs the DOS compiler ($1) with the
# arguments CMake gave the host compiler ($2), which it stands in for.
dos="$1"
shift 2
exec "$dos" "$@"
