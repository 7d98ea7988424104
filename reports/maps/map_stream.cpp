// Bounded counts of the map object's streams.
#include "reports/maps/map_stream.h"

#include "core/stream.h"
#include "platform/components/filer.h"

namespace qv::report {

namespace {

// Holds element counts read from a stream against the bytes it still has. The stream is a
// per-thread pointer that the scope sets and puts back, so scopes nest and must end in reverse
// order.
thread_local core::Stream* mapReadStream = nullptr;
constexpr uint64_t kMapUnknownStreamBytes = uint64_t{1} << 31;

}  // namespace

MapReadStreamScope::MapReadStreamScope(core::Stream& stream) : saved_(mapReadStream) {
  mapReadStream = &stream;
}

MapReadStreamScope::~MapReadStreamScope() {
  mapReadStream = saved_;
}

void CheckMapCount(int64_t n, uint64_t minBytesEach) {
  uint64_t left = kMapUnknownStreamBytes;
  if (mapReadStream) {
    const int64_t l = mapReadStream->Size() - mapReadStream->Position();
    left = l > 0 ? static_cast<uint64_t>(l) : 0;
  }
  // The sign is tested first, as the cast would make a negative count huge. With 10 bytes left and
  // 2 each, 5 items pass and 6 raise.
  if (n < 0 || static_cast<uint64_t>(n) * minBytesEach > left)
    throw platform::components::ReadError(u"Stream read error");
}

int32_t ReadMapCount(platform::components::Reader& reader, uint64_t minBytesEach) {
  const int32_t n = reader.ReadInteger();
  CheckMapCount(n, minBytesEach);
  return n;
}

}  // namespace qv::report
