// The seed inputs of each fuzzing target: the project's own programs,
// assembly and HEX files, and a few programs of the differential tester's
// generator.
#pragma once

#include <string>
#include <vector>

#include "fuzz.h"

namespace fuzz {

// The texts of the seed files for `t` found under the source tree `top`,
// and for vantor, when `generated` is set, a few programs of the
// differential tester's generator.
std::vector<std::string> defaultSeeds(Target t, const std::string& top, bool generated);

} // namespace fuzz
