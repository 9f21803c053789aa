# The app library stays mapped all day, and the kernel maps a file's pages
# 64 KB at a time around each one touched: with start-up's and the tick's
# functions spread among the rest, nearly all of the library's code was
# resident though a quarter of it ever ran. lld places the functions listed in
# hot-functions.txt first (each compiled into a section of its own), so what
# runs shares pages; tools/hot_functions.sh writes the list.
find_program(VIMO_LLD ld.lld)
set(VIMO_HOT_FUNCTIONS ${CMAKE_SOURCE_DIR}/cmake/hot-functions.txt)

# vimo_place_hot_code_first(<library> <target compiling its code>)
function(vimo_place_hot_code_first library objects)
  # Sanitized builds are for tests, whose code layout does not matter; without
  # lld the library links as before, in its objects' order.
  if(VIMO_SANITIZE OR NOT VIMO_LLD)
    return()
  endif()
  target_compile_options(${objects} PRIVATE -ffunction-sections)
  # A name missing from the list (code renamed since it was written) is not
  # an error: the function is placed after the listed ones.
  target_link_options(${library} PRIVATE -fuse-ld=lld
    "LINKER:--symbol-ordering-file=${VIMO_HOT_FUNCTIONS}" "LINKER:--no-warn-symbol-ordering")
  set_property(TARGET ${library} APPEND PROPERTY LINK_DEPENDS ${VIMO_HOT_FUNCTIONS})
endfunction()
