# Compiling in batches, for the test command: each batch is one generated file
# that includes eight of a target's sources, so the heavy headers (gtkmm,
# gtest) are read once per batch instead of once per file. A cold build takes
# less than half the time (docs/measuring.md).
#
# CMake's own unity build names each source by its absolute path, so nothing
# it compiled in one clone of the tree is found by ccache in the next; these
# batches name their sources relative to the tree, which is on the include
# path, and so are the same text in every clone.
option(VIMO_UNITY "Compile each target's sources in batches of eight" OFF)

function(vimo_compile_in_batches target)
  if(NOT VIMO_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(relative)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cc$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH in_tree ${CMAKE_SOURCE_DIR} ${path})
    if(in_tree MATCHES "^\\.\\.")
      continue()  # generated in the build folder: compiled on its own
    endif()
    list(APPEND relative ${in_tree})
    set_source_files_properties(${path} DIRECTORY ${source_dir} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  list(SORT relative)
  list(LENGTH relative count)
  set(batch 0)
  set(index 0)
  set(content "")
  foreach(in_tree IN LISTS relative)
    string(APPEND content "#include \"${in_tree}\"\n")
    math(EXPR index "${index} + 1")
    math(EXPR left "${count} - ${index}")
    math(EXPR full "${index} % 8")
    if(full EQUAL 0 OR left EQUAL 0)
      set(file ${CMAKE_BINARY_DIR}/batches/${target}_${batch}.cc)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      target_sources(${target} PRIVATE ${file})
      math(EXPR batch "${batch} + 1")
      set(content "")
    endif()
  endforeach()
endfunction()
