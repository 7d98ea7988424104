// The Insert Table dialog's logic, without Qt: the number of rows and of columns as typed,
// the form's size to start with, and on OK the checked size to hand back.
#pragma once

#include "core/strings.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

class InsertTableDialog {
 public:
  static constexpr int32_t kMaxRows = 32767;
  static constexpr int32_t kMaxColumns = 63;

  explicit InsertTableDialog(const wp::CreateTableParameters& shown);

  const core::String& RowsText() const { return rowsText_; }
  void SetRowsText(const core::String& value) { rowsText_ = core::Trim(value); }
  const core::String& ColumnsText() const { return columnsText_; }
  void SetColumnsText(const core::String& value) { columnsText_ = core::Trim(value); }

  // OK inserts a table even when nothing was changed; false with the message for a count
  // that is no whole number or out of range, and the size is left as it was.
  bool Accept(wp::CreateTableParameters& size, core::String& message) const;

 private:
  core::String rowsText_;
  core::String columnsText_;
};

// Reads a whole number typed into a dialog between `low` and `high`; an empty message when
// it is one, else the message to show (`what` names the count: "rows", "columns").
core::String CheckCount(core::StringView text, int32_t low, int32_t high, core::StringView what,
                        int32_t& value);

}  // namespace qv::apps::docs
