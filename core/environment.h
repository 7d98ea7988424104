// The environment variables as the suite's own code reads them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::core {

// The variable's value: the one put in its place by OverrideEnvironmentVariable, else the
// process's own; nullopt when unset. Callable from any thread.
std::optional<std::string> EnvironmentVariable(const char* name);

// Puts `value` (nullopt: unset) in place of the variable for EnvironmentVariable, without
// changing the process's environment: a test hands the code under test its folders this
// way, since changing the environment of a running process races with the threads that
// read it (the font loader, through fontconfig). Returns what was in place before (the
// outer nullopt: nothing), for RestoreEnvironmentVariable.
using EnvironmentOverride = std::optional<std::optional<std::string>>;
EnvironmentOverride OverrideEnvironmentVariable(const std::string& name,
                                                std::optional<std::string> value);
void RestoreEnvironmentVariable(const std::string& name, EnvironmentOverride previous);

// The variables in place, by name, for a program started with them.
std::vector<std::pair<std::string, std::optional<std::string>>> EnvironmentOverrides();

}  // namespace qv::core
