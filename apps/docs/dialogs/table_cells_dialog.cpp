/*
 * Picks one of two fixed caption lists by the dialog's kind; both keep the order sideways,
 * vertical, row, column, because the form ties a caption's position to an operation.
 */
#include "apps/docs/dialogs/table_cells_dialog.h"

namespace qv::apps::docs {

const std::array<core::String, 4>& TableCellsDialog::Captions() const {
  static const std::array<core::String, 4> insert = {u"Shift cells right", u"Shift cells down",
                                                     u"Insert entire row", u"Insert entire column"};
  static const std::array<core::String, 4> remove = {u"Shift cells left", u"Shift cells up",
                                                     u"Delete entire row", u"Delete entire column"};
  return kind_ == Kind::Insert ? insert : remove;
}

}  // namespace qv::apps::docs
