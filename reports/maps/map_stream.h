// Counts in the map object's streams held against the bytes left, so that a damaged
// template is refused instead of making the reader allocate what it says.
#pragma once

#include <cstdint>

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Reader;
}

namespace qv::report {

// While it lives, counts read on this thread are held against the bytes left in `stream`
// (the component reader takes its bytes straight from it).
class MapReadStreamScope {
 public:
  explicit MapReadStreamScope(core::Stream& stream);
  ~MapReadStreamScope();
  MapReadStreamScope(const MapReadStreamScope&) = delete;
  MapReadStreamScope& operator=(const MapReadStreamScope&) = delete;

 private:
  core::Stream* saved_;
};

// The fewest bytes a value of the stream takes: a tag and an 8-bit integer, which the
// float and integer readers accept.
inline constexpr uint64_t kMinMapValueBytes = 2;

// Raises platform::components::ReadError for a negative count or one of items of at least
// `minBytesEach` bytes that the bytes left cannot hold.
void CheckMapCount(int64_t count, uint64_t minBytesEach);
// An integer count of items of at least `minBytesEach` bytes; a negative count or one the
// bytes left cannot hold raises platform::components::ReadError. Without a scope the
// bound is 2 GB.
int32_t ReadMapCount(platform::components::Reader& reader, uint64_t minBytesEach);

}  // namespace qv::report
