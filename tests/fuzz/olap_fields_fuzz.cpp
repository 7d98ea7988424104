// The cube's fields document, value blocks, path blocks, group blocks and groups
// document: the input up to "</CubeFields>" is read as a "CubeFields" document, the first
// byte after it picks the block form (current with or without NullIndex, appended, or old)
// and the rest, up to a line "--groups--", is read as the value block of every field it
// made in tree order (a path field's path block, with its groups, after its master's
// values); what follows that line is loaded as the cube's groups document. A block read
// in the current form must save to bytes that read back and save the same. Nothing may
// crash, hang or allocate from a stored count.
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
#include "olap/cube/date_paths.h"
#include "olap/cube/fields.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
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

// A path block read back saves the same bytes.
void CheckPathRoundTrip(olap::CommonStdPathDTP& path) {
  core::MemoryStream saved;
  path.SaveToStream(saved);
  saved.SetPosition(0);
  path.LoadFromStream(saved);
  core::MemoryStream second;
  path.SaveToStream(second);
  if (second.Data() != saved.Data()) std::abort();
}

void ReadBlocks(olap::MasterFields& fields, const uint8_t* data, size_t size, uint8_t form) {
  core::ReadOnlyMemoryStream in(std::span<const uint8_t>(data, size));
  ForEachField(fields, [&](olap::CommonField& field) {
    if (auto* path = dynamic_cast<olap::CommonStdPathField*>(&field)) {
      if (!path->PathValues()) return;
      olap::CommonStdPathDTP& p = path->PathValues()->DataTypeProcessor();
      if (form % 4 == 2) {
        p.AppendFromStream(in);
        return;
      }
      p.LoadFromStream(in);
      CheckPathRoundTrip(p);
      return;
    }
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
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(core::U16(text.substr(0, xmlSize)));
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
  } catch (const core::Exception&) {
    return 0;
  }
  if (xmlSize >= size) return 0;
  const uint8_t form = data[xmlSize];
  constexpr std::string_view kGroups = "\n--groups--\n";
  const size_t marker = text.find(kGroups, xmlSize + 1);
  const size_t blocksEnd = marker == std::string_view::npos ? size : marker;
  try {
    ReadBlocks(cube.GetFields(), data + xmlSize + 1, blocksEnd - xmlSize - 1, form);
  } catch (const core::Exception&) {
  }
  if (marker != std::string_view::npos) {
    const size_t from = marker + kGroups.size();
    core::ReadOnlyMemoryStream groups(std::span<const uint8_t>(data + from, size - from));
    try {
      cube.LoadGroupsFromStream(groups);
    } catch (const core::Exception&) {
    }
  }
  // The fields and their groups, whatever they read, write well-formed documents again.
  qv::platform::storage::XMLDocument out;
  olap::SaveFieldsToXML(cube.GetFields(), out.Root());
  out.AsText();
  core::MemoryStream groups;
  cube.SaveGroupsToStream(groups);
  return 0;
}
