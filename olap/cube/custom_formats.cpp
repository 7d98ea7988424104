// The custom display-format registry.
#include "olap/cube/custom_formats.h"

namespace qv::olap {

// Keeps named display routines in a list that a caller fills through AddFormat and reads by
// position. The name is the key: adding under a known name rewrites that entry, while a new name
// appends one. One shared registry serves the process, and FormatData turns a value into text
// through the entry's routine.
CustomFormat::CustomFormat(core::String name, core::String caption, olap::FormatData formatData,
                           core::String decSeparator)
    : name_(std::move(name)),
      caption_(std::move(caption)),
      formatData_(formatData),
      decSeparator_(std::move(decSeparator)) {}

// An entry without a routine falls back to the plain variant text, and the separator is then
// ignored. The entry's own decSeparator_ is not consulted here.
core::String CustomFormat::FormatData(const core::Variant& value,
                                      const core::String& decSeparator) const {
  const core::Variant copy = value;
  return formatData_ ? formatData_(copy, decSeparator) : core::VariantToText(copy);
}

CustomFormats::CustomFormats() {
  // AddFormat creates entries with bare new and nothing here deletes them, so ownership rests with
  // the list.
  list_.SetAutoFree(true);
}

int32_t CustomFormats::AddFormat(const core::String& name, const core::String& caption,
                                 olap::FormatData formatData, const core::String& decSeparator) {
  const int32_t index = FindFormat(name);
  if (index >= 0) {
    // Updating in place keeps both the position and the entry's address unchanged for callers that
    // hold them.
    CustomFormat* entry = GetFormat(index);
    entry->SetFormatData(formatData);
    entry->SetCaption(caption);
    entry->SetDecSeparator(decSeparator);
    return index;
  }
  return list_.Add(new CustomFormat(name, caption, formatData, decSeparator));
}

int32_t CustomFormats::FindFormat(core::StringView name) const {
  for (int32_t i = 0; i < list_.Count(); ++i)
    if (static_cast<CustomFormat*>(list_.Get(i))->Name() == name) return i;
  return -1;
}

CustomFormat* CustomFormats::GetFormat(int32_t index) const {
  return static_cast<CustomFormat*>(list_.Get(index));
}

CustomFormats& CustomFormatsRegistry() {
  static CustomFormats registry;
  return registry;
}

}  // namespace qv::olap
