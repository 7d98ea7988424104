// The document's default table formatting, held by the full model: the values a reset of
// a properties object returns to and a merge along the style chain ends with.
#pragma once

namespace qv::wp {

class TableCellProperties;
class TableProperties;
class TableRowProperties;

// Each default's use mask sets every bit.
class IDefaultTablePropertiesContainer {
 public:
  virtual ~IDefaultTablePropertiesContainer() = default;
  virtual TableProperties& GetDefaultTableProperties() = 0;
  virtual TableCellProperties& GetDefaultTableCellProperties() = 0;
  virtual TableRowProperties& GetDefaultTableRowProperties() = 0;
};

}  // namespace qv::wp
