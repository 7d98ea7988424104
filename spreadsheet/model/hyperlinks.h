// A worksheet's hyperlinks, so far an empty list (the links themselves come with the
// files, drawings and clipboard work).
#pragma once

#include <cstdint>

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetHyperlinks final {
 public:
  explicit SpreadSheetHyperlinks(SpreadSheetTableView* view) : view_(view) {}
  int32_t Count() const { return 0; }
  void Clear() {}
  SpreadSheetTableView* View() const { return view_; }

 private:
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
