// The process-wide registry of custom display routines, by exact name. The system
// registers none; a host program may.
#pragma once

#include <cstdint>

#include "core/variant.h"
#include "olap/cube/lists.h"

namespace qv::olap {

// (value, decimal separator) -> display text.
using FormatData = core::String (*)(const core::Variant& value, const core::String& decSeparator);

class CustomFormat : public platform::components::Object {
 public:
  CustomFormat(core::String name, core::String caption, olap::FormatData formatData,
               core::String decSeparator);
  const core::String& Name() const { return name_; }
  const core::String& Caption() const { return caption_; }
  void SetCaption(core::String caption) { caption_ = std::move(caption); }
  const core::String& DecSeparator() const { return decSeparator_; }
  void SetDecSeparator(core::String separator) { decSeparator_ = std::move(separator); }
  void SetFormatData(olap::FormatData formatData) { formatData_ = formatData; }
  // The routine's text of a copy of `value` with the calling format's separator.
  core::String FormatData(const core::Variant& value, const core::String& decSeparator) const;

 private:
  core::String name_;
  core::String caption_;
  olap::FormatData formatData_;
  core::String decSeparator_;
};

class CustomFormats : public platform::components::Object {
 public:
  CustomFormats();
  // An entry of that name is updated in place; returns the entry's position.
  int32_t AddFormat(const core::String& name, const core::String& caption,
                    olap::FormatData formatData, const core::String& decSeparator);
  // Exact (case-sensitive) name; -1 when none.
  int32_t FindFormat(core::StringView name) const;
  CustomFormat* GetFormat(int32_t index) const;
  CustomFormat* Format(int32_t index) const { return GetFormat(index); }
  int32_t Count() const { return list_.Count(); }

 private:
  List list_;
};

// Created on first use; lives until the program ends.
CustomFormats& CustomFormatsRegistry();

}  // namespace qv::olap
