#!/bin/sh
# Runs a test program in a network namespace of its own with the loopback up, so that the fixed
# ports its servers listen on are free whatever else runs on the machine. Without a namespace the
# test is not run: it fails and says why.
inner='ip link set lo up && exec "$@"'
for flags in -n -rn; do
    if unshare $flags true 2>/dev/null; then
        exec unshare $flags sh -c "$inner" sh "$@"
    fi
done
echo "own-network.sh: no network namespace of its own for $1 (needs root or user namespaces)" >&2
exit 1
