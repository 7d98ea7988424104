// The cube's fields document and value blocks: the input up to "</CubeFields>" is read as
// a "CubeFields" document, the first byte after it picks the block form (current with or
// without NullIndex, appended, or old) and the rest is read as the value block of every
// field it made, in tree order. A block read in the current form must save to bytes that
// read back and save the same. Nothing may crash, hang or allocate from a stored count.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/unique_values.h"
#include "reports/foundation/xml_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
namespace olap = qv::olap;
namespace core = qv::core;

void ForEachField(olap::Fields& fields, const std::function<void(olap::CommonField&)>& visit) {
  for (int32_t i = 0; i < fields.Count(); ++i) {
    olap::CommonField* f = fields.GetItem(i);
    visit(*f);
    if (f->GetFields()) ForEachField(*f->GetFields(), visit);
  }
}

void ReadBlocks(olap::MasterFields& fields, const uint8_t* data, size_t size, uint8_t form) {
  core::ReadOnlyMemoryStream in(std::span<const uint8_t>(data, size));
  ForEachField(fields, [&](olap::CommonField& field) {
    auto* uv = dynamic_cast<olap::CommonUVField*>(&field);
    if (!uv || !uv->UniqueValues()) return;
    olap::BaseUniqueValues& values = *uv->UniqueValues();
    switch (form % 4) {
      case 0:
      case 1: {
        values.LoadFromStream(in, form % 4 == 0);
        if (form % 4 != 0) return;
        // What was read saves to a block that reads back and saves to the same bytes.
        if (field.MasterField()) return;
        core::MemoryStream saved;
        values.SaveToStream(saved);
        saved.SetPosition(0);
        olap::BaseUniqueValues again(values.GetDataType(), values.IgnoreCase());
        again.LoadFromStream(saved, true);
        core::MemoryStream second;
        again.SaveToStream(second);
        if (second.Data() != saved.Data()) std::abort();
        return;
      }
      case 2:
        values.AppendFromStream(in, true);
        return;
      default:
        values.LoadFromOldStream(in, form >> 4, form & 0x0C);
        return;
    }
  });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kEnd = "</CubeFields>";
  const size_t end = text.find(kEnd);
  const size_t xmlSize = end == std::string_view::npos ? size : end + kEnd.size();
  olap::Cube cube;
  try {
    qv::report::foundation::XMLDocument doc;
    doc.SetAsText(core::U16(text.substr(0, xmlSize)));
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
  } catch (const core::Exception&) {
    return 0;
  }
  if (xmlSize >= size) return 0;
  const uint8_t form = data[xmlSize];
  try {
    ReadBlocks(cube.GetFields(), data + xmlSize + 1, size - xmlSize - 1, form);
  } catch (const core::Exception&) {
  }
  // The fields, whatever they read, write a well-formed document again.
  qv::report::foundation::XMLDocument out;
  olap::SaveFieldsToXML(cube.GetFields(), out.Root());
  out.AsText();
  return 0;
}
