# The libraries of the browser build, as imported targets with the names the desktop build uses.
# SDL2 and Bullet come from scripts/web-deps (Debian's sources built for wasm); OpenGL ES 3 /
# WebGL 2 and OpenAL are emscripten's own; the header-only ones are Debian's, copied into the
# build so that the host's /usr/include never enters a wasm compile.
set(TIDEWAY_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "SDL2 and Bullet built for wasm")
if(NOT EXISTS "${TIDEWAY_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${TIDEWAY_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No wasm SDL2/Bullet in ${TIDEWAY_WEB_DEPS}: run scripts/web-deps (make web does)")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(COPY /usr/include/nlohmann DESTINATION "${web_headers}")
# Types and enums only; the renderer loads its functions at run time, as on the desktop.
file(COPY /usr/include/GL/glcorearb.h DESTINATION "${web_headers}/GL")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION "${TIDEWAY_WEB_DEPS}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TIDEWAY_WEB_DEPS}/include;${TIDEWAY_WEB_DEPS}/include/SDL2")

add_library(tideway_web_bullet INTERFACE)
target_include_directories(tideway_web_bullet SYSTEM INTERFACE "${TIDEWAY_WEB_DEPS}/include/bullet")
target_link_libraries(tideway_web_bullet INTERFACE
  "${TIDEWAY_WEB_DEPS}/lib/libBulletDynamics.a"
  "${TIDEWAY_WEB_DEPS}/lib/libBulletCollision.a"
  "${TIDEWAY_WEB_DEPS}/lib/libLinearMath.a")

add_library(tideway_web_gl INTERFACE)
target_include_directories(tideway_web_gl SYSTEM INTERFACE "${web_headers}")
target_link_options(tideway_web_gl INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal)

# emscripten's clang 14 still spells coroutines the experimental way, and says so in every file.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions cost the browser build size and speed in every function that might unwind, so
# only the driver, which answers a bad request with an error instead of ending, catches them:
# Driver::HandleLine and Driver::Handle, by their mangled names (the web test sends a bad
# request, so a name that drifts with a compiler or nlohmann update is caught there).
# Everything else reports errors without throwing (a throw anywhere else ends the program).
set(TIDEWAY_WEB_CATCHING "-sEXCEPTION_CATCHING_ALLOWED=[_ZN3app6Driver10HandleLineERKNSt3__212basic_stringIcNS1_11char_traitsIcEENS1_9allocatorIcEEEE,_ZN3app6Driver6HandleERKN8nlohmann16json_abi_v3_11_210basic_jsonINSt3__23mapENS4_6vectorENS4_12basic_stringIcNS4_11char_traitsIcEENS4_9allocatorIcEEEEbxydSA_NS2_14adl_serializerENS6_IhNSA_IhEEEEEE]")
add_compile_options("SHELL:${TIDEWAY_WEB_CATCHING}")
add_link_options("SHELL:${TIDEWAY_WEB_CATCHING}")
