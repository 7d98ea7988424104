// The combo box's drop-down in the preview, a popup list over the preview's widget.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "reports/objects/list_control_view.h"

namespace qv::platform::ui {
class PopupList;
class Widget;
}  // namespace qv::platform::ui

namespace qv::report {

// The combo box's drop-down in the preview: a click opens a list of the items below the
// object, as wide as it, with as many rows as items (1 to DropDownCount) of the text's
// height at the preview's scale, in the object's font and colour; a row chosen sets the
// index and text, and closing marks the prepared page changed and redraws. It draws its
// button over the object's right edge.
class ComboBoxDropDown : public PreviewObjectEditor {
 public:
  ComboBoxDropDown();
  ~ComboBoxDropDown() override;
  void SetHostWidget(platform::ui::Widget* host, core::Point origin) override {
    host_ = host;
    origin_ = origin;
  }
  void SetComponent(Component* component) override;
  void SetOffset(long double offsetX, long double offsetY) override;
  void SetScale(long double scale) override { scale_ = scale; }
  bool MouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;
  bool MouseUp(int32_t, int32_t, MouseButton, ShiftState, InteractiveEventsParams&) override {
    return false;
  }
  bool MouseMove(int32_t, int32_t, ShiftState, InteractiveEventsParams&) override { return false; }
  bool MouseWheel(ShiftState, int32_t, core::Point, InteractiveEventsParams&) override {
    return false;
  }
  bool DragOver(Component*, int32_t, int32_t, DragState, bool&, InteractiveEventsParams&) override {
    return false;
  }
  bool DragDrop(Component*, int32_t, int32_t, InteractiveEventsParams&) override { return false; }
  void InitializeUI(InteractiveEventsParams&) override {}
  void FinalizeUI(InteractiveEventsParams&) override {}
  bool IsContain(core::Rect, long double, long double) override { return false; }
  void DrawCustomEditor(platform::graphics::Canvas& canvas, core::Rect area) override;

  platform::ui::PopupList& List() const { return *list_; }
  // The rows and the row height the list opened with.
  int32_t Rows() const { return rows_; }
  int32_t RowHeight() const { return rowHeight_; }

 private:
  void Open();
  void Closed();

  std::unique_ptr<platform::ui::PopupList> list_;
  platform::ui::Widget* host_ = nullptr;
  core::Point origin_;
  ComboBoxView* combo_ = nullptr;
  long double offsetX_ = 0, offsetY_ = 0, scale_ = 1;
  int32_t rows_ = 0, rowHeight_ = 0;
};

// Gives the combo box object its drop-down in the preview.
void RegisterComboBoxDropDown();

}  // namespace qv::report
