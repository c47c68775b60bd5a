# The scanner: flex generates scanner.cpp (compiled as C++) into the build
# tree; the directive and failure helpers are plain sources.  The sources
# belong to vantorcore, which is defined one folder up, so the generated
# file gets its own target there to be made first, and its properties are
# set for vantorcore's folder.
FLEX_TARGET(vantorScanner ${CMAKE_CURRENT_SOURCE_DIR}/scanner.l
            ${CMAKE_CURRENT_BINARY_DIR}/scanner.cpp)
add_custom_target(vantorScannerSource DEPENDS ${FLEX_vantorScanner_OUTPUTS})
add_dependencies(vantorcore vantorScannerSource)
target_sources(vantorcore PRIVATE ${FLEX_vantorScanner_OUTPUTS}
               ${CMAKE_CURRENT_SOURCE_DIR}/scan_directive.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/scan_fatal.cpp)
# flex's skeleton compares signed with unsigned sizes and keeps helpers
# this scanner does not call; only the generated file is excused.
set_source_files_properties(${FLEX_vantorScanner_OUTPUTS} TARGET_DIRECTORY vantorcore PROPERTIES
  GENERATED TRUE
  COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function;-Wno-unused-parameter")
