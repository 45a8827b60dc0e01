# The browser build (emscripten, WebGL 2): the libraries come from the prefix scripts/web.sh
# builds (RUSHLANE_WEB_DEPS), under the names the native build finds them by.
set(RUSHLANE_WEB_DEPS "" CACHE PATH "Prefix with the libraries built for the browser (scripts/web.sh)")
if(NOT EXISTS "${RUSHLANE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "RUSHLANE_WEB_DEPS does not hold the browser libraries: build with scripts/web.sh")
endif()
set(RUSHLANE_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
set(web_inc ${RUSHLANE_WEB_DEPS}/include)
set(web_lib ${RUSHLANE_WEB_DEPS}/lib)

# The toolchain's missing C++20 pieces (coroutines, floating-point charconv).
include_directories(BEFORE SYSTEM ${RUSHLANE_WEB_DIR}/include)
# Its clang finds the coroutine machinery under std::experimental and says so at every coroutine.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_inc})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_inc})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${web_inc})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(Threads::Threads INTERFACE IMPORTED)

set(SDL2_INCLUDE_DIRS ${web_inc}/SDL2)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${web_inc}/SDL2 ${web_inc})
target_link_libraries(PkgConfig::SDL2 INTERFACE ${web_lib}/libSDL2_ttf.a ${web_lib}/libSDL2_image.a
  ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2.a)
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)

add_library(GTest::gtest INTERFACE IMPORTED)
target_include_directories(GTest::gtest SYSTEM INTERFACE ${web_inc})
target_link_libraries(GTest::gtest INTERFACE ${web_lib}/libgtest.a)

# Every program: memory that grows, SDL's sound unlocked by the page's first touch or key.
# (src/platform/web/library.js keeps the two helpers SDL's sound needs).
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576
  "SHELL:--js-library ${RUSHLANE_WEB_DIR}/library.js")

# The page: the game with its data and the bundled fonts, in the page shell. They are the fonts the
# native build's fontconfig picks on Debian (sans-serif bold, and Noto Sans Arabic for Arabic), so
# that labels measure the same in both.
set(RUSHLANE_WEB_FONT /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf)
set(RUSHLANE_WEB_ARABIC_FONT /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf)
function(rushlane_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${RUSHLANE_WEB_DIR}/shell.html"
    "SHELL:--pre-js ${RUSHLANE_WEB_DIR}/pre.js"
    -lidbfs.js
    # The toolchain's HTML minifier breaks the page without full debug information.
    -sMINIFY_HTML=0
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${RUSHLANE_WEB_FONT}@/fonts/bundled.ttf"
    "SHELL:--preload-file ${RUSHLANE_WEB_ARABIC_FONT}@/fonts/bundled-arabic.ttf"
    "-sEXPORTED_RUNTIME_METHODS=['callMain']"
    -sEXIT_RUNTIME=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${RUSHLANE_WEB_DIR}/shell.html ${RUSHLANE_WEB_DIR}/pre.js
    ${RUSHLANE_WEB_DIR}/library.js)
endfunction()

# The unit tests run under node with the real file system (they read tests/ and data/) and the
# environment of the node process (CTest's GTEST_SHARD_INDEX, SDL_AUDIODRIVER...). Their own code
# is compiled and linked at -O1 (the game's libraries stay at the page's -O2): they build in about
# half the time and run for seconds either way.
set(RUSHLANE_WEB_TEST_OPT -O1)
function(rushlane_web_test target)
  target_compile_options(${target} PRIVATE ${RUSHLANE_WEB_TEST_OPT})
  target_link_options(${target} PRIVATE ${RUSHLANE_WEB_TEST_OPT} -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/node_env.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/node_env.js)
endfunction()
