// A list of rows with several columns: a header, one selected row (or several), and an
// optional check box in the first column of each row.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ColumnList : public Widget {
 public:
  ColumnList();
  ~ColumnList() override;

  void SetColumns(const std::vector<String>& captions);
  void SetColumnWidth(int column, int width);
  // Rows with a check box in their first column.
  void SetCheckable(bool checkable);
  // Several rows may be selected at once (with Shift and Ctrl).
  void SetMultiSelect(bool multi);

  void Clear();
  int AddRow(const std::vector<String>& cells);  // returns the row's index
  int Count() const;
  String Cell(int row, int column) const;
  void SetCell(int row, int column, StringView text);
  void SetBold(int row, bool bold);
  bool Checked(int row) const;
  void SetChecked(int row, bool checked);  // raises nothing
  // Toggles the row's check box as the user does (raises OnCheck).
  void UserSetChecked(int row, bool checked);

  // The current row, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int row);  // selects that row alone; raises nothing
  std::vector<int> SelectedRows() const;
  void SetSelected(int row, bool selected);
  // Selects a row as the user does (raises OnSelect); with `add` it joins the selection.
  void UserSelect(int row, bool add = false);
  void DoubleClickRow(int row);

  std::function<void()> OnSelect;
  std::function<void(int row)> OnCheck;
  std::function<void(int row)> OnDblClick;

 private:
  bool checkable_ = false;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
