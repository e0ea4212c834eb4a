#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures and builds incrementally.
# Usage: scripts/setup.sh [--asan]   prints the build folder on its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config ccache git ca-certificates tzdata
  nlohmann-json3-dev libfmt-dev libspdlog-dev libcurl4-openssl-dev libssl-dev
  libpcre2-dev libhowardhinnant-date-dev libxxhash-dev libcli11-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

mode=release
build="$root/build"
extra=()
if [ "${1:-}" = "--asan" ]; then
  mode=asan
  build="$root/build-asan"
  extra=(-DMIREL_SANITIZE=ON)
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >&2
fi
jobs=$(nproc)
cmake --build "$build" -j "$jobs" >&2
echo "$build"
