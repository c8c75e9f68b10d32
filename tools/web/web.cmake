# The browser build (configured by tools/web/build.sh with emcmake). The libraries come from
# tools/web/deps.sh's prefix, laid out as Debian's -dev packages are, so the project's own
# find_package calls work unchanged; what differs is how the program and the tests are linked.
set(UNVEIL_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# The page: unveil.js + unveil.wasm; the data package (unveil.data) is made by file_packager and
# loaded by the page before the program starts.
set_target_properties(unveil PROPERTIES SUFFIX ".js")
target_link_options(unveil PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_htons,_ntohs"
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall,addRunDependency,removeRunDependency,FS_createPath,FS_createDataFile,FS_createPreloadedFile"
  # Two JS helpers SDL's audio and timers call (a file: a literal $ does not survive ninja).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${UNVEIL_WEB_DIR}/library_funcs.json"
  --pre-js ${UNVEIL_WEB_DIR}/page/pre.js)
set_property(TARGET unveil APPEND PROPERTY LINK_DEPENDS
  ${UNVEIL_WEB_DIR}/page/pre.js ${UNVEIL_WEB_DIR}/library_funcs.json)

# The unit tests run under node with the real file system (tools/web/test.sh picks those that can).
if(TARGET unveil_tests)
  set_target_properties(unveil_tests PROPERTIES SUFFIX ".js")
  target_link_options(unveil_tests PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sEXIT_RUNTIME=1
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    "-sEXPORTED_FUNCTIONS=_main,_htons,_ntohs"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${UNVEIL_WEB_DIR}/library_funcs.json"
    --pre-js ${UNVEIL_WEB_DIR}/node_env.js)
  set_property(TARGET unveil_tests APPEND PROPERTY LINK_DEPENDS ${UNVEIL_WEB_DIR}/node_env.js)
endif()

# Emscripten's libc++ keeps coroutines under <experimental/coroutine> (src/platform/coroutine.h
# picks it), which clang 14 calls deprecated.
target_compile_options(unveil_engine PUBLIC -Wno-deprecated-experimental-coroutine)
