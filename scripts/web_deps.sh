#!/usr/bin/env bash
# Builds the libraries of the browser build for emscripten, static, into a prefix:
#   bash scripts/web_deps.sh SOURCES PREFIX
# SOURCES holds the unpacked Debian source packages (apt-get source: Debian's patches applied) of
# SDL2, SDL2_image, SDL2_ttf, FreeType and HarfBuzz. Only what the game uses is built: SDL2's
# video, audio, events, timers and game controllers; FreeType without its optional libraries;
# HarfBuzz from its single-file source; SDL2_image with PNG and JPEG through stb_image and PNG
# writing; SDL2_ttf with HarfBuzz. The headers-only libraries (GLM, nlohmann-json, fmt) and
# GoogleTest come from the Debian packages the native build uses. scripts/web.sh calls this and
# keys its cache on this file's contents.
set -euo pipefail
src=$(cd "$1" && pwd)
prefix=$2
jobs=${RUSHLANE_WEB_JOBS:-2}
mkdir -p "$prefix/include" "$prefix/lib"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
opt=(-O2 -DNDEBUG)
one() { ls -d "$src"/"$1"-[0-9]* | head -n 1; }

# SDL2 from its own emscripten configuration (SDL_config_emscripten.h), compiled directly: its
# CMake configuration alone links a test program for every check, minutes under emscripten.
sdl=$(one libsdl2)
mkdir -p "$prefix/include/SDL2" "$work/sdl"
cp "$sdl"/include/*.h "$prefix/include/SDL2/"
sdl_dirs=(. atomic audio audio/emscripten audio/dummy audio/disk cpuinfo dynapi events file filesystem/emscripten
  haptic haptic/dummy joystick joystick/emscripten joystick/virtual loadso/dlopen locale locale/emscripten main/dummy
  misc misc/emscripten power power/emscripten render render/software render/opengles2 sensor sensor/dummy stdlib
  thread thread/generic timer timer/unix video video/emscripten video/dummy video/yuv2rgb)
sdl_sources=()
for d in "${sdl_dirs[@]}"; do sdl_sources+=("$sdl"/src/"$d"/*.c); done
printf '%s\n' "${sdl_sources[@]}" | xargs -P "$jobs" -I{} sh -c \
  'emcc '"${opt[*]}"' -w -I"'"$sdl"'/include" -c "$1" -o "'"$work"'/sdl/$(echo "$1" | md5sum | cut -c1-12).o"' _ {}
emar rcs "$prefix/lib/libSDL2.a" "$work"/sdl/*.o

# FreeType: TrueType glyphs, nothing optional.
emcmake cmake -S "$(one freetype)" -B "$work/ft" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="${opt[*]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >"$work/ft.log"
cmake --build "$work/ft" -j "$jobs" >>"$work/ft.log"
cmake --install "$work/ft" >>"$work/ft.log"

# HarfBuzz: the one-file build over FreeType.
hb=$(one harfbuzz)
em++ "${opt[@]}" -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE -DHB_NO_MT -I"$prefix/include/freetype2" \
  -c "$hb/src/harfbuzz.cc" -o "$work/harfbuzz.o"
emar rcs "$prefix/lib/libharfbuzz.a" "$work/harfbuzz.o"
mkdir -p "$prefix/include/harfbuzz"
cp "$hb"/src/hb.h "$hb"/src/hb-*.h "$prefix/include/harfbuzz/"

# SDL2_image: PNG and JPEG read by stb_image, PNG written with miniz.
img=$(one libsdl2-image)
sdlinc=(-I"$prefix/include/SDL2" -I"$prefix/include")
# (the other formats' files compile to stubs that answer "not this format")
for f in "$img"/IMG*.c; do
  [ "$(basename "$f")" = IMG_WIC.c ] && continue
  emcc "${opt[@]}" "${sdlinc[@]}" -DUSE_STBIMAGE -DLOAD_PNG -DLOAD_JPG -DSDL_IMAGE_SAVE_PNG=1 \
    -DSDL_IMAGE_SAVE_JPG=0 -c "$f" -o "$work/$(basename "$f" .c).o"
done
emar rcs "$prefix/lib/libSDL2_image.a" "$work"/IMG*.o
cp "$img/SDL_image.h" "$prefix/include/SDL2/"

# SDL2_ttf with HarfBuzz shaping (right-to-left labels).
ttf=$(one libsdl2-ttf)
emcc "${opt[@]}" "${sdlinc[@]}" -I"$prefix/include/freetype2" -I"$prefix/include/harfbuzz" -DTTF_USE_HARFBUZZ=1 \
  -c "$ttf/SDL_ttf.c" -o "$work/SDL_ttf.o"
emar rcs "$prefix/lib/libSDL2_ttf.a" "$work/SDL_ttf.o"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"

# Headers-only libraries (fmt used header-only) from the native build's packages.
cp -r /usr/include/glm /usr/include/nlohmann /usr/include/fmt "$prefix/include/"

# GoogleTest for the unit tests under node.
gt=/usr/src/googletest
em++ "${opt[@]}" -std=c++17 -fexceptions -I"$gt/googletest/include" -I"$gt/googletest" -I"$gt/googlemock/include" \
  -I"$gt/googlemock" -c "$gt/googletest/src/gtest-all.cc" -o "$work/gtest.o"
em++ "${opt[@]}" -std=c++17 -fexceptions -I"$gt/googletest/include" -I"$gt/googletest" -I"$gt/googlemock/include" \
  -I"$gt/googlemock" -c "$gt/googlemock/src/gmock-all.cc" -o "$work/gmock.o"
emar rcs "$prefix/lib/libgtest.a" "$work/gtest.o" "$work/gmock.o"
cp -r "$gt/googletest/include/gtest" "$gt/googlemock/include/gmock" "$prefix/include/"
