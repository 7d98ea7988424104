/*
 * Turns the typed row and column counts into a table size. Both pass through CheckCount before
 * either is stored, so a refusal leaves the caller's size whole.
 */
#include "apps/docs/dialogs/insert_table_dialog.h"

namespace qv::apps::docs {

core::String CheckCount(core::StringView text, int32_t low, int32_t high, core::StringView what,
                        int32_t& value) {
  const core::String trimmed = core::Trim(text);
  int32_t parsed = 0;
  if (trimmed.empty() || !core::TryStrToInt(trimmed, parsed)) return u"This is not a valid number.";
  // Both bounds are allowed: 63 columns pass, 64 give "The number of columns must be between 1 and
  // 63."
  if (parsed < low || parsed > high)
    return core::Format(u"The number of %s must be between %s and %s.",
                        {what, core::IntToStr(low), core::IntToStr(high)});
  value = parsed;
  return {};
}

InsertTableDialog::InsertTableDialog(const wp::CreateTableParameters& shown)
    : rowsText_(core::IntToStr(shown.RowCount)), columnsText_(core::IntToStr(shown.ColumnCount)) {}

bool InsertTableDialog::Accept(wp::CreateTableParameters& size, core::String& message) const {
  int32_t rows = 0;
  int32_t columns = 0;
  // Columns go first, so when both counts are bad only the columns' message is shown.
  message = CheckCount(columnsText_, 1, kMaxColumns, u"columns", columns);
  if (message.empty()) message = CheckCount(rowsText_, 1, kMaxRows, u"rows", rows);
  if (!message.empty()) return false;
  size.RowCount = rows;
  size.ColumnCount = columns;
  return true;
}

}  // namespace qv::apps::docs
