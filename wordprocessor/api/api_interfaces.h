// How the document interface's objects are held and reached: interfaces are abstract
// classes handed out as std::shared_ptr (their counts are atomic, so a reference may be
// released on any thread). Only an interface that declares an identifier can be asked of an
// object; every other one is reached only as the typed result of another member.
#pragma once

#include <concepts>
#include <memory>
#include <string_view>

namespace qv::wp {

// An interface that declares `static constexpr std::string_view InterfaceId`.
template <typename I>
concept IdentifiedInterface = requires {
  { I::InterfaceId } -> std::convertible_to<std::string_view>;
};

// The object as interface I when it implements it, else null.
template <IdentifiedInterface I, typename T>
std::shared_ptr<I> QueryInterface(const std::shared_ptr<T>& object) {
  return std::dynamic_pointer_cast<I>(object);
}

}  // namespace qv::wp
