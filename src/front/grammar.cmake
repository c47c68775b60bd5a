# The grammar: bison makes the parser from grammar.y; the rule actions live
# in the named operations of actions.h.  The generated file is compiled
# without warnings of its own (its code is not ours to tidy), the action
# files with the project's full set.  The library is made in the parent
# folder, so the generated file's properties are set in the library's
# scope and the library waits for the file to be made.
bison_target(vantorGrammar ${CMAKE_CURRENT_SOURCE_DIR}/grammar.y
  ${CMAKE_CURRENT_BINARY_DIR}/grammar.cpp
  COMPILE_FLAGS "-Wall -Werror")
add_custom_target(vantorGrammarSource DEPENDS ${BISON_vantorGrammar_OUTPUT_SOURCE})
set_source_files_properties(${BISON_vantorGrammar_OUTPUT_SOURCE} TARGET_DIRECTORY vantorcore
  PROPERTIES GENERATED TRUE COMPILE_OPTIONS "-w")
target_sources(vantorcore PRIVATE
  ${BISON_vantorGrammar_OUTPUT_SOURCE}
  ${CMAKE_CURRENT_SOURCE_DIR}/decl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/declarator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/exprs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stmt.cpp)
add_dependencies(vantorcore vantorGrammarSource)
