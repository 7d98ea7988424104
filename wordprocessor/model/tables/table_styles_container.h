// The document model as the holder of its table and table cell styles.
#pragma once

namespace qv::wp {

class CustomDocumentModel;
class TableCellStyleCollection;
class TableStyleCollection;

class ITableStylesContainer {
 public:
  virtual ~ITableStylesContainer() = default;
  virtual TableStyleCollection& TableStyles() = 0;
  virtual TableCellStyleCollection& TableCellStyles() = 0;
};
// The model's container; the internal error for a model without table styles.
ITableStylesContainer& GetTableStylesContainer(CustomDocumentModel* documentModel);

}  // namespace qv::wp
