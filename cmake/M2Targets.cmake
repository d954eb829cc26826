# How the targets of this project are put together: each library exports its own headers and
# nothing else, and every target of ours compiles with the project's warnings.

# The warnings for our own code. Every library and program of ours links this PRIVATE;
# m2_check_warnings() at the end of the top-level file stops the configure when one does not.
add_library(m2_warnings INTERFACE)
target_compile_options(m2_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# m2_export_headers(<target>): <target> exports the headers of its folder, and only those, as
# "<folder>/x.h" (for example "serial/x.h"). Its PUBLIC include folder in the build tree holds
# a single link, named after the folder, to the folder itself. A layer reaches the layers
# below it through target_link_libraries, so including a header of a layer above it fails.
function(m2_export_headers target)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${dir}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

# m2_check_warnings(<folder>): fails when a target built from <folder> or below does not link
# m2_warnings, so a new target cannot silently lose the warnings.
function(m2_check_warnings folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(NOT "m2_warnings" IN_LIST libraries)
        message(FATAL_ERROR "${target} (${folder}) does not link m2_warnings: add "
                            "target_link_libraries(${target} PRIVATE m2_warnings)")
      endif()
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    m2_check_warnings(${subfolder})
  endforeach()
endfunction()
