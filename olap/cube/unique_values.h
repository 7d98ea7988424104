// A field's distinct values. For now the part its data-type processor asks of it: the
// data type, case rule, null value and caption, and the cube's loading state and formats.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "olap/cube/cube_types.h"

namespace qv::olap {

struct CommonUV;
class DataTypeProcessor;
struct DataTypeProcessorClass;
class DefaultFormat;

// Owns its processor (of `processorClass`, else the one DataTypeProcessorClasses gives).
class BaseUniqueValues {
 public:
  explicit BaseUniqueValues(olap::DataType type, bool ignoreCase = false,
                            const DataTypeProcessorClass* processorClass = nullptr);
  ~BaseUniqueValues();
  BaseUniqueValues(const BaseUniqueValues&) = delete;
  BaseUniqueValues& operator=(const BaseUniqueValues&) = delete;

  olap::DataType GetDataType() const { return dataType_; }
  DataTypeProcessor& GetDataTypeProcessor() const { return *processor_; }
  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool on) { ignoreCase_ = on; }
  bool HasNull() const { return nullValue_ != nullptr; }
  CommonUV* NullValue() const { return nullValue_; }
  // The record that stands for null (made by this list's processor; not owned here).
  void SetNullValue(CommonUV* uv) { nullValue_ = uv; }
  const core::String& NullCaption() const { return nullCaption_; }
  void SetNullCaption(core::String caption) { nullCaption_ = std::move(caption); }
  // Whether an old cube file is being read (no cube yet: false).
  bool IsLoadingOldFile() const { return false; }
  // The cube's formats, null when the default settings store's apply.
  DefaultFormat* CubeFormats() const { return nullptr; }

 private:
  olap::DataType dataType_;
  bool ignoreCase_;
  CommonUV* nullValue_ = nullptr;
  core::String nullCaption_;
  std::unique_ptr<DataTypeProcessor> processor_;
};

}  // namespace qv::olap
