// The facade check the font peer tests run over each PDF file they make.
#pragma once

#include <cstdint>
#include <string>

namespace qv::pdf {

// Checks the program facade of every font of the file against FreeType (failures are
// reported to the running test); answers how many fonts embed a program.
int32_t CheckFacadesOfFile(const std::string& path);

}  // namespace qv::pdf
