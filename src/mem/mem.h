// Storage allocation and output layout: the memory maps, placement of
// variables, function frames, start-up code and the final assembly file.
#pragma once

namespace vantor {

// Creates the memory maps with their temporary files.
void initMemory();

// Writes the whole assembly file from the maps' texts.
void writeLayout();

} // namespace vantor
