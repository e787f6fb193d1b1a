# The browser build (Emscripten): the libraries come from YZ_WEB_DEPS, the
# folder scripts/web-deps.sh builds from Debian's source packages, and stand
# in under the names the native build gets from pkg-config.
set(YZ_WEB_DEPS "" CACHE PATH "The folder of the browser's libraries (scripts/web-deps.sh)")
if(NOT YZ_WEB_DEPS OR NOT EXISTS ${YZ_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "YZ_WEB_DEPS must name the folder scripts/web-deps.sh prints")
endif()

# EM_ASM's JavaScript names its arguments $0, $1, ...
list(APPEND YZ_WARNINGS -Wno-dollar-in-identifier-extension)

# The game throws and catches (a picture or piece that cannot be read).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(yz_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${YZ_WEB_DEPS}/include/SDL2;${YZ_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
yz_web_library(SDL2 ${YZ_WEB_DEPS}/lib/libSDL2.a)
yz_web_library(SDL2_TTF ${YZ_WEB_DEPS}/lib/libSDL2_ttf.a ${YZ_WEB_DEPS}/lib/libfreetype.a)
yz_web_library(SDL2_MIXER ${YZ_WEB_DEPS}/lib/libSDL2_mixer.a)
yz_web_library(SDL2_IMAGE ${YZ_WEB_DEPS}/lib/libSDL2_image.a)

# The program as the page loads it: yuzumaru.js and yuzumaru.wasm. The data
# comes in a package of its own (yuzumaru.data, made by the package script);
# the page mounts the user folder on IndexedDB before main runs.
function(yz_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1
    -sDISABLE_EXCEPTION_CATCHING=0 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString','ENV']"
    "--js-library=${CMAKE_SOURCE_DIR}/src/platform/sdl/PageLibrary.js"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['yz_sdl_runtime']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/PageLibrary.js)
endfunction()
