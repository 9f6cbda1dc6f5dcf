#!/usr/bin/env bash
# Installs the Debian packages named after the first argument (the caller's name, for its messages)
# that are not installed yet; does nothing when every one is there. Used by setup.sh and web.sh.
set -euo pipefail

caller="$1"
shift
missing=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "$caller: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$caller: these packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "$caller: run this script as root, or install them with apt-get." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
