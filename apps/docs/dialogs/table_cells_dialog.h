// The Insert Cells and Delete Cells dialogs' logic, without Qt: one of the four operations
// (shift the cells sideways or vertically, the entire row, the entire column), captioned for
// inserting or for deleting, and on OK the operation to hand back.
#pragma once

#include <array>

#include "core/strings.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

class TableCellsDialog {
 public:
  enum class Kind : uint8_t { Insert, Delete };

  TableCellsDialog(Kind kind, wp::TableCellOperation shown) : kind_(kind), operation_(shown) {}

  core::String Title() const { return kind_ == Kind::Insert ? u"Insert Cells" : u"Delete Cells"; }
  // The four choices' captions, in the order of the operations.
  const std::array<core::String, 4>& Captions() const;

  wp::TableCellOperation Operation() const { return operation_; }
  void SetOperation(wp::TableCellOperation value) { operation_ = value; }

  // OK runs the chosen operation, the one shown included.
  void Accept(wp::TableCellOperation& operation) const { operation = operation_; }

 private:
  Kind kind_;
  wp::TableCellOperation operation_;
};

}  // namespace qv::apps::docs
