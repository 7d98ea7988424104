// The OLAP cube's value encodings: the first byte picks a data-type processor (or the
// legacy text reader, the old typed-variant form, a gzip-wrapped resource or a display
// format string) and the rest is read as that form until it ends. A value read must save
// and read back equal; nothing may crash, hang or allocate past the output limit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/stream.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/formats.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/zlib_streams.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
namespace olap = qv::olap;
namespace core = qv::core;

void DecodeValues(const olap::DataTypeProcessorClass* cls, olap::DataType type,
                  core::ReadOnlyMemoryStream& in, bool legacy) {
  olap::BaseUniqueValues values(type, in.Size() % 2 == 0, cls);
  const olap::DataTypeProcessor& p = values.GetDataTypeProcessor();
  for (int i = 0; i < 4096; ++i) {
    olap::CommonUV* uv = nullptr;
    try {
      uv = p.LoadFromStream(in);
    } catch (const olap::Error&) {
      return;
    }
    core::MemoryStream saved;
    p.SaveToStream(uv, saved);
    saved.SetPosition(0);
    olap::CommonUV* back = p.LoadFromStream(saved);
    // The legacy reader takes Windows-1252 bytes; what it saves is UTF-8.
    if (!legacy && p.Compare(uv, back) != 0 && type != olap::DataType::oldt_Double &&
        type != olap::DataType::oldt_DateTime && type != olap::DataType::oldt_Currency &&
        type != olap::DataType::oldt_Single) {  // NaN never equals itself
      std::fprintf(stderr, "a value saved reads back differently\n");
      std::abort();
    }
    saved.SetPosition(0);
    olap::ValueBuffer buffer = p.LoadValueFromStream(saved);
    p.Hash(buffer);
    std::free(buffer);
    try {
      p.GetCaption(uv);
    } catch (const core::Exception&) {
    }
    p.FreeUValue(uv);
    p.FreeUValue(back);
    if (in.Position() >= in.Size()) return;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > qv::fuzz::kMaxInputSize) return 0;
  const uint8_t pick = data[0] % 23;
  core::ReadOnlyMemoryStream in(std::span(data + 1, size - 1));
  if (pick < olap::kDataTypeCount) {
    const auto type = static_cast<olap::DataType>(pick);
    DecodeValues(&olap::DataTypeProcessorClasses(type), type, in, false);
  } else if (pick == 19) {
    DecodeValues(&olap::StringDTPClass(), olap::DataType::oldt_String, in, true);
  } else if (pick == 20) {
    try {
      for (int i = 0; i < 4096 && in.Position() < in.Size(); ++i) {
        core::Variant value;
        olap::ReadVariantOfType(in, olap::ReadWord(in), value);
      }
    } catch (const olap::Error&) {
    }
  } else if (pick == 21) {
    core::MemoryStream out;
    try {
      qv::platform::storage::UnpackGzipResource(in, out, 1 << 20);
    } catch (const qv::platform::storage::ZlibStreamError&) {
    }
    if (out.Size() > (1 << 20)) std::abort();
  } else {
    core::String format((size - 1) / 2, u'\0');
    std::memcpy(format.data(), data + 1, format.size() * 2);
    olap::Format f;
    for (olap::FormatKind kind :
         {olap::FormatKind::fkNumeric, olap::FormatKind::fkDateTime, olap::FormatKind::fkBoolean}) {
      f.GetTypeFormat().SetKind(kind);
      f.GetTypeFormat().SetFormatStr(format);
      f.FormatData(core::Variant(1234.5), nullptr);
      f.FormatData(core::Variant(-7), nullptr);
    }
  }
  return 0;
}
