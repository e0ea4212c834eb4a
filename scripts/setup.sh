#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then configures and builds incrementally.
# Usage: scripts/setup.sh [--asan|--fuzz] [TARGET...]   builds the targets (all when none given)
# and prints the build folder on its last line.
# --fuzz: Debian's clang and libFuzzer, and only the fuzz targets, in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config ccache git ca-certificates tzdata
  nlohmann-json3-dev libfmt-dev libspdlog-dev libcurl4-openssl-dev libssl-dev
  libpcre2-dev libhowardhinnant-date-dev libxxhash-dev libcli11-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libedit-dev libsqlite3-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core xvfb xauth)
[ "${1:-}" = "--fuzz" ] && packages+=(clang libclang-rt-14-dev llvm)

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
targets=()
if [ "${1:-}" = "--asan" ]; then
  mode=asan
  build="$root/build-asan"
  extra=(-DMIREL_SANITIZE=ON)
  shift
elif [ "${1:-}" = "--fuzz" ]; then
  mode=fuzz
  build="$root/build-fuzz"
  extra=(-DMIREL_LIBFUZZER=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  targets=(--target fuzz_targets)
  shift
fi
for t in "$@"; do targets+=(--target "$t"); done

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >&2
fi
jobs=${MIREL_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs" "${targets[@]}" >&2
echo "$build"
