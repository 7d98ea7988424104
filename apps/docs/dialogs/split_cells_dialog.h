// The Split Cells dialog's logic, without Qt: the number of columns and of rows each cell
// becomes, and whether a block of cells is merged first (offered only for a rectangle of
// more than one cell); on OK the checked parameters to hand back.
#pragma once

#include "core/strings.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

class SplitCellsDialog {
 public:
  static constexpr int32_t kMaxColumns = 63;
  static constexpr int32_t kMaxRows = 32767;

  explicit SplitCellsDialog(const wp::SplitTableCellsParameters& shown);

  const core::String& ColumnsText() const { return columnsText_; }
  void SetColumnsText(const core::String& value) { columnsText_ = core::Trim(value); }
  const core::String& RowsText() const { return rowsText_; }
  void SetRowsText(const core::String& value) { rowsText_ = core::Trim(value); }

  bool MergeEnabled() const { return shown_.IsSelectedCellsSquare; }
  bool MergeBeforeSplit() const { return merge_; }
  // Ignored while the choice is not offered.
  void SetMergeBeforeSplit(bool value) {
    if (MergeEnabled()) merge_ = value;
  }

  // False with the message for a count that is no whole number or out of range, and the
  // parameters are left as they were.
  bool Accept(wp::SplitTableCellsParameters& parameters, core::String& message) const;

 private:
  wp::SplitTableCellsParameters shown_;
  core::String columnsText_;
  core::String rowsText_;
  bool merge_;
};

}  // namespace qv::apps::docs
