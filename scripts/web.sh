#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2): build-web/rushlane.html with its .js,
# .wasm and .data. Installs what is missing first (emscripten, chromium, node and Debian's source
# packages of the libraries); the libraries are built once into a cache outside the tree
# (${XDG_CACHE_HOME:-~/.cache}/rushlane/web-deps-KEY, KEY from their versions and the recipe in
# scripts/web_deps.sh) and rebuilt when that folder is absent or the key changes.
#   bash scripts/web.sh            # the page
#   bash scripts/web.sh --tests    # the page and the unit tests for node (build-web/test_*.js)
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
jobs=${RUSHLANE_WEB_JOBS:-$(nproc)}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

bash scripts/setup.sh
packages=(emscripten chromium nodejs dpkg-dev fonts-noto-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export NODE_PATH=/usr/share/nodejs
source scripts/web_node.sh

# The libraries' versions: those of Debian's packages the native build uses.
libs=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev)
versions=$(for p in "${libs[@]}" emscripten libglm-dev nlohmann-json3-dev libfmt-dev googletest; do
  printf '%s=%s\n' "$p" "$(apt-cache policy "$p" | awk '/Candidate:/ {print $2}')"
done)
key=$( (echo "$versions"; cat scripts/web_deps.sh) | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/rushlane
deps=$cache/web-deps-$key
if [ ! -f "$deps/.complete" ]; then
  echo "Building the browser libraries into $deps"
  # apt-get source needs the source package lists: a separate entry of type deb-src for every
  # Debian (or Ubuntu) archive already configured, left in place for the next build.
  if [ -z "$(apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -x Sources)" ]; then
    if [ -f /etc/apt/sources.list.d/debian.sources ] || [ -f /etc/apt/sources.list.d/ubuntu.sources ]; then
      for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list.d/ubuntu.sources; do
        [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f"
      done | $sudo tee /etc/apt/sources.list.d/rushlane-deb-src.sources >/dev/null
    else
      grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
        $sudo tee /etc/apt/sources.list.d/rushlane-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
  fi
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/web-deps-build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # Debian's source packages with Debian's patches applied (security fixes included).
  (cd "$work" && mkdir src && cd src && apt-get source -qq "${libs[@]}" >/dev/null 2>&1 ||
    { echo "apt-get source failed for ${libs[*]}" >&2; exit 1; })
  RUSHLANE_WEB_JOBS=$jobs bash scripts/web_deps.sh "$work/src" "$work/prefix"
  echo "$versions" >"$work/prefix/.complete"
  rm -rf "$deps"
  mv "$work/prefix" "$deps"
  # Older keys' builds are not needed any more.
  find "$cache" -maxdepth 1 -name 'web-deps-*' ! -name "web-deps-$key" -exec rm -rf {} +
fi

# The unit tests' emulator is the node found above, without the flag emcmake would add (newer
# nodes refuse --experimental-wasm-threads).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DRUSHLANE_WERROR=ON -DRUSHLANE_BENCH=OFF -DRUSHLANE_WEB_DEPS="$deps" -DRUSHLANE_WEB_TESTS=$tests \
  -DRUSHLANE_UNITY=ON -DRUSHLANE_UNITY_BATCH=0 -DCMAKE_CROSSCOMPILING_EMULATOR="$node" >/dev/null
if [ "$tests" = ON ]; then
  cmake --build build-web -j "$jobs"
else
  cmake --build build-web -j "$jobs" --target rushlane
fi
ls -l build-web/rushlane.html build-web/rushlane.js build-web/rushlane.wasm build-web/rushlane.data
