# The scanner: flex generates scanner.cpp (compiled as C++) into the build
# tree.
FLEX_TARGET(vantorScanner ${CMAKE_CURRENT_SOURCE_DIR}/scanner.l
            ${CMAKE_CURRENT_BINARY_DIR}/scanner.cpp)
target_sources(vantor_front PRIVATE ${FLEX_vantorScanner_OUTPUTS})
# flex's skeleton compares signed with unsigned sizes and keeps helpers
# this scanner does not call; only the generated file is excused.
set_source_files_properties(${FLEX_vantorScanner_OUTPUTS} PROPERTIES
  COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function;-Wno-unused-parameter")
