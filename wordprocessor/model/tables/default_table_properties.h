// The document's default table formatting, held by the full model: the values a reset of
// a properties object returns to and a merge along the style chain ends with.
#pragma once

namespace qv::wp {

class TableRowProperties;

class IDefaultTablePropertiesContainer {
 public:
  virtual ~IDefaultTablePropertiesContainer() = default;
  // Its use mask sets every bit.
  virtual TableRowProperties& GetDefaultTableRowProperties() = 0;
};

}  // namespace qv::wp
