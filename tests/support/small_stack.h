// Deep cases at a fraction of their size: work that must not recurse once per element
// (a chain of links, an outline, a chain of styles) is tried on a thread whose stack is cut
// by the same fraction as the case, so a recursion overflows as it would at the full size
// on the usual 8 MiB stack, while the case runs in a fraction of the time.
#pragma once

#include <cstddef>
#include <functional>

namespace qv::test {

// The usual stack of a program's main thread.
inline constexpr size_t kUsualStackBytes = 8u * 1024 * 1024;

// Runs `body` on a thread with a stack of `bytes` and waits for it; GoogleTest's EXPECT
// checks inside it count for the calling test.
void RunOnStackOfSize(size_t bytes, const std::function<void()>& body);

}  // namespace qv::test
