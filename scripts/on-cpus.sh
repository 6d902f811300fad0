#!/usr/bin/env bash
# Runs a command on COUNT of the CPUs this process may use: on one or two CPUs Qt's own thread
# pool has one or two threads, and the window's tests must show that nothing of the program's
# holds them. Which CPUs it takes turns with the process id, so that tests run side by side on a
# larger machine spread over it. Without taskset, or with fewer CPUs, the command runs as it is.
# Usage: on-cpus.sh COUNT COMMAND [ARGS...]
set -euo pipefail
count=$1
shift
allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status 2>/dev/null || true)
cpus=()
for range in ${allowed//,/ }; do
  first=${range%-*}
  last=${range#*-}
  for ((cpu = first; cpu <= last; cpu++)); do cpus+=("$cpu"); done
done
if ! command -v taskset >/dev/null || ((${#cpus[@]} < count)); then
  exec "$@"
fi
start=$(($$ % ${#cpus[@]}))
chosen=()
for ((i = 0; i < count; i++)); do chosen+=("${cpus[$(((start + i) % ${#cpus[@]}))]}"); done
list=$(IFS=,; echo "${chosen[*]}")
exec taskset -c "$list" "$@"
