// A Boolean setting that may follow its owner's (bDefault), shared by the engines' options.
#pragma once

#include <cstdint>

namespace qv::core {

enum class DefaultBoolean : uint8_t { bFalse, bTrue, bDefault };

// The setting's value, `ownerValue` standing for bDefault.
constexpr bool ResolveDefaultBoolean(DefaultBoolean value, bool ownerValue) {
  return value == DefaultBoolean::bDefault ? ownerValue : value == DefaultBoolean::bTrue;
}

}  // namespace qv::core
