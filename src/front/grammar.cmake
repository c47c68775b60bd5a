# The grammar: bison makes the parser from grammar.y; the rule actions live
# in the named operations of actions.h.  The generated file is compiled
# without warnings of its own (its code is not ours to tidy), the action
# files with the project's full set.
bison_target(vantorGrammar ${CMAKE_CURRENT_SOURCE_DIR}/grammar.y
  ${CMAKE_CURRENT_BINARY_DIR}/grammar.cpp
  COMPILE_FLAGS "-Wall -Werror")
target_sources(vantor_front PRIVATE ${BISON_vantorGrammar_OUTPUT_SOURCE})
set_source_files_properties(${BISON_vantorGrammar_OUTPUT_SOURCE} PROPERTIES COMPILE_OPTIONS "-w")
