// JBIG2 decoding through jbig2dec with a capped allocator.
#include "platform/imaging/jbig2.h"

#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <jbig2.h>
}

#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace {

// The allocator hands out blocks with their size in front, so the total in use can be
// capped.
struct CappedAllocator {
  Jbig2Allocator base;
  size_t used = 0;
  size_t cap = 0;
};

constexpr size_t kJbig2BlockHeader = alignof(std::max_align_t);

void* Jbig2Alloc(Jbig2Allocator* allocator, size_t size) {
  auto* a = reinterpret_cast<CappedAllocator*>(allocator);
  if (size > a->cap - a->used || size > SIZE_MAX - kJbig2BlockHeader) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(size + kJbig2BlockHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  a->used += size;
  return block + kJbig2BlockHeader;
}

void Jbig2Free(Jbig2Allocator* allocator, void* p) {
  if (!p) return;
  auto* a = reinterpret_cast<CappedAllocator*>(allocator);
  uint8_t* block = static_cast<uint8_t*>(p) - kJbig2BlockHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  a->used -= size;
  std::free(block);
}

void* Jbig2Realloc(Jbig2Allocator* allocator, void* p, size_t size) {
  if (!p) return Jbig2Alloc(allocator, size);
  auto* a = reinterpret_cast<CappedAllocator*>(allocator);
  uint8_t* block = static_cast<uint8_t*>(p) - kJbig2BlockHeader;
  size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  if (size > old && size - old > a->cap - a->used) return nullptr;
  if (size > SIZE_MAX - kJbig2BlockHeader) return nullptr;
  auto* grown = static_cast<uint8_t*>(std::realloc(block, size + kJbig2BlockHeader));
  if (!grown) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  a->used = a->used - old + size;
  return grown + kJbig2BlockHeader;
}

void KeepJbig2Error(void* data, const char* message, Jbig2Severity severity, uint32_t) {
  auto* text = static_cast<std::string*>(data);
  if (severity == JBIG2_SEVERITY_FATAL && text->empty() && message) *text = message;
}

struct Jbig2Session {
  CappedAllocator allocator;
  Jbig2Ctx* globalsContext = nullptr;
  Jbig2GlobalCtx* globals = nullptr;
  Jbig2Ctx* context = nullptr;
  Jbig2Image* page = nullptr;
  ~Jbig2Session() {
    if (page) jbig2_release_page(context, page);
    if (context) jbig2_ctx_free(context);
    if (globals)
      jbig2_global_ctx_free(globals);
    else if (globalsContext)
      jbig2_ctx_free(globalsContext);
  }
};

}  // namespace

Jbig2Page DecodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                      const DecodeOptions& options) {
  Jbig2Session s;
  s.allocator.base = {Jbig2Alloc, Jbig2Free, Jbig2Realloc};
  const uint64_t wanted = static_cast<uint64_t>(std::max<int64_t>(options.MaxPixels, 0)) * 64u;
  s.allocator.cap = static_cast<size_t>(std::min<uint64_t>(
      std::max<uint64_t>(wanted, uint64_t{64} << 20), core::kDocumentMemoryBudget));
  std::string error;
  auto failed = [&](const char* what) {
    detail::Fail("JBIG2", error.empty() ? std::string(what) : error);
  };
  if (!globals.empty()) {
    s.globalsContext =
        jbig2_ctx_new(&s.allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, KeepJbig2Error, &error);
    if (!s.globalsContext) failed("the decoder could not be created");
    if (jbig2_data_in(s.globalsContext, globals.data(), globals.size()) < 0)
      failed("the global segments are malformed");
    s.globals = jbig2_make_global_ctx(s.globalsContext);
    s.globalsContext = nullptr;  // now owned through the global context
  }
  s.context =
      jbig2_ctx_new(&s.allocator.base, JBIG2_OPTIONS_EMBEDDED, s.globals, KeepJbig2Error, &error);
  if (!s.context) failed("the decoder could not be created");
  if (jbig2_data_in(s.context, data.data(), data.size()) < 0) failed("the data is malformed");
  jbig2_complete_page(s.context);
  s.page = jbig2_page_out(s.context);
  if (!s.page) failed("the data holds no page");
  const Jbig2Image& page = *s.page;
  detail::CheckDecodeSize("JBIG2", page.width, page.height, options, std::nullopt);
  if (page.stride < (page.width + 7) / 8) failed("the page bitmap is malformed");
  Jbig2Page result;
  result.Width = static_cast<int32_t>(page.width);
  result.Height = static_cast<int32_t>(page.height);
  result.Stride = static_cast<int32_t>(page.stride);
  result.Data.assign(page.data, page.data + size_t{page.stride} * page.height);
  return result;
}

}  // namespace qv::platform::imaging
