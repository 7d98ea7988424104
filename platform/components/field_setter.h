// The setter of a published property kept in a plain field, for property tables.
#pragma once

namespace qv::platform::components {

template <auto Field>
inline constexpr auto FieldSetter = [](auto& object, const auto& value) { object.*Field = value; };

}  // namespace qv::platform::components
