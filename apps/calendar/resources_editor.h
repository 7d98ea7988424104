// The Calendar's resources dialog: the resources added, renamed, coloured, removed, shown
// or hidden and put in order (the layout the grouping by resource follows), each with its
// working hours and days; the storage takes the changes when the dialog is confirmed. As the
// resources layout editor it shows the layout alone: which resources are shown, in which
// order.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/column_list.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"

namespace qv::cal {
class CustomSchedulerStorage;
class StorageResourceItem;
}  // namespace qv::cal

namespace qv::apps::calendar {

class FormResources : public platform::ui::Form {
 public:
  enum class Mode { Resources, Layout };
  explicit FormResources(cal::CustomSchedulerStorage& storage, Mode mode = Mode::Resources);
  ~FormResources() override;
  // Modal through the calendar's dialog presenter; the modal result.
  int Execute();
  // Gives the storage the dialog's resources, in one batch.
  void Apply();

  // The resources shown, in order: their check box shows them, the row's text is the name.
  platform::ui::ColumnList Resources;
  platform::ui::Edit ResourceName;
  platform::ui::Button BtnColor;
  platform::ui::TimeEdit WorkStart, WorkFinish;
  std::array<platform::ui::CheckBox, 7> WorkDays;  // Sunday to Saturday
  platform::ui::Button BtnAdd, BtnRemove, BtnMoveUp, BtnMoveDown, BtnOK, BtnCancel;

  // What a row stands for (the dialog's copy of a resource).
  struct Entry {
    cal::StorageResourceItem* Source = nullptr;  // null: added in the dialog
    core::String Name;
    uint32_t Color = 0;  // 0x00BBGGRR
    bool Visible = true;
    int StartMinutes = 8 * 60, FinishMinutes = 17 * 60;
    uint8_t Days = 62;  // Monday to Friday
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  // The row selected, as the user selects it (its fields then show in the boxes).
  void SelectRow(int row);
  void AddResource();
  void RemoveResource();
  void MoveResource(int by);

 private:
  void ShowEntry();
  void StoreEntry();
  void Rebuild();

  cal::CustomSchedulerStorage& storage_;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  int current_ = -1;
  bool showing_ = false;
};

}  // namespace qv::apps::calendar
