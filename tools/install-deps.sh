#!/usr/bin/env bash
# Installs every Debian package the suite needs. Each area keeps its own list in
# tools/packages/*.list; nothing happens when all of them are already present.
# Further list files given as arguments are installed too (tools/fuzz.sh adds
# tools/packages/extra/fuzz.list).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

export LC_ALL=C
mapfile -t wanted < <(cat "$here"/packages/*.list "$@" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)

# One query for all: the commands run this before every build.
mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}") \
    <({ dpkg-query -W -f='${Status} ${Package}\n' "${wanted[@]}" 2>/dev/null || true; } |
        awk '$1 == "install" && $2 == "ok" && $3 == "installed" { print $4 }' | sort -u))

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing ${#missing[@]} missing package(s): ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Need root (or sudo) to install packages" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
