#!/bin/sh
# with-virtual-display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
#
# Runs a command on a virtual X server of its own (Xvfb), as `xvfb-run -a` does, and returns the
# command's exit status. Test programs that start at the same moment each get a display of
# their own and can connect to it, which `xvfb-run -a` does not promise: started many at once,
# some of its programs cannot open their display ("Authorization required, but no
# authorization protocol specified"). Here:
# - The cookie is written before any server starts, as one entry for every display number (any
#   address, no number), so it holds whichever number the server ends up with.
# - The server is asked for one number after another, from 99 up (below that, a desktop's
#   display, and :0, which JUCE opens when DISPLAY is not set, as in the tests without a
#   display). It reports the number (-displayfd) only once it listens on its sockets, which no
#   other server can then take; a number another server holds ends it at once, and the next
#   number is tried.
# With LUMBRA_X_SERVER_IPC=own the server runs in an IPC namespace of its own (unshare --ipc), so
# it cannot attach a client's shared-memory segments, as a server on another machine cannot.
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]" >&2
    exit 2
fi
screen=$1
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/lumbra-display.XXXXXX") || exit 1
server=
clean_up() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

auth="$dir/Xauthority"
: >"$auth"
cookie=$(mcookie) || exit 1
# xauth's numeric form: family ffff (any), address and number empty, "MIT-MAGIC-COOKIE-1".
if ! echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
    xauth -f "$auth" nmerge - || [ ! -s "$auth" ]; then
    echo "$0: could not write the X cookie" >&2
    exit 1
fi

# A server that starts writes its number to the pipe once it accepts connections; one that
# cannot closes the pipe empty.
wrapper=
if [ "${LUMBRA_X_SERVER_IPC:-}" = own ]; then
    # root makes the namespace itself; anyone else through a user namespace of its own.
    if unshare --ipc true 2>/dev/null; then
        wrapper="unshare --ipc"
    elif unshare --user --map-root-user --ipc true 2>/dev/null; then
        wrapper="unshare --user --map-root-user --ipc"
    else
        echo "$0: cannot run the server in an IPC namespace of its own (unshare)" >&2
        exit 1
    fi
fi
number=99
while :; do
    rm -f "$dir/ready"
    mkfifo "$dir/ready" || exit 1
    $wrapper Xvfb ":$number" -displayfd 3 -auth "$auth" -nolisten tcp -screen 0 "$screen" \
        3>"$dir/ready" >"$dir/server.log" 2>&1 &
    server=$!
    ready=
    read -r ready <"$dir/ready"
    if [ "$ready" = "$number" ]; then
        break
    fi
    wait "$server" 2>/dev/null
    server=
    # Held by another server (its lock file or its sockets): the next number. Anything else
    # would fail at every number.
    if ! grep -q -e "already active" -e "server already running" -e "lock file" "$dir/server.log" ||
        [ "$number" -ge 1099 ]; then
        echo "$0: Xvfb did not start:" >&2
        cat "$dir/server.log" >&2
        exit 1
    fi
    number=$((number + 1))
done

DISPLAY=:$number XAUTHORITY=$auth "$@"
status=$?
exit $status
