// The slice grid's dialogs: the filter popup of a field (checked values, a search, all,
// invert), Top-N of an axis field, a highlight of a measure, a calculated measure (its
// expression, with the script's errors shown), and a measure's aggregate and display
// form. Each is shown modally through a replaceable presenter, so that tests fill and
// confirm it, and Apply stores what it shows in the slice.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/column_list.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"

namespace qv::olap {
class AxisField;
class MeasureField;
class Slice;
class SliceField;
}  // namespace qv::olap

namespace qv::apps::cube {

// Shows a dialog modally and answers its modal result; a test's presenter fills the dialog
// and answers instead.
using SliceDialogPresenter = std::function<int(platform::ui::Form& dialog)>;
// Installs a presenter (empty: the default); returns the previous one.
SliceDialogPresenter SetSliceDialogPresenter(SliceDialogPresenter presenter);

// A dialog with OK and Cancel at its bottom.
class SliceDialog : public platform::ui::Form {
 public:
  explicit SliceDialog(core::StringView caption);
  ~SliceDialog() override;
  // Modal through the presenter; true when confirmed and Apply stored something.
  bool Execute();
  virtual bool Apply() = 0;

  platform::ui::Container Body;
  platform::ui::Container ButtonBar;
  platform::ui::Button OkButton, CancelButton;
};

class FormSliceFilter : public SliceDialog {
 public:
  explicit FormSliceFilter(olap::SliceField& field);
  // The values whose caption contains the search text (ignoring case) are listed.
  void ApplySearch();
  // Checks every listed value, or turns each listed value's check over.
  void CheckAll();
  void Invert();
  // The value index of each listed row.
  const std::vector<int32_t>& Listed() const { return listed_; }
  // The checks into the field's filter: a checked value passes. False when no value is
  // checked (nothing would show) or nothing changed.
  bool Apply() override;

  platform::ui::Edit Search;
  platform::ui::Button SearchButton, AllButton, InvertButton;
  platform::ui::ColumnList Values;

 private:
  void Fill();
  void TakeChecks();
  olap::SliceField& field_;
  std::vector<uint8_t> checked_;  // by value index
  std::vector<int32_t> listed_;
};

class FormTopN : public SliceDialog {
 public:
  FormTopN(olap::Slice& slice, olap::AxisField& field);
  // The top or bottom Count members of the field by the chosen measure, the rest as
  // "others" when asked; Count 0 clears the field's Top-N.
  bool Apply() override;

  platform::ui::ComboBox Measure;
  platform::ui::RadioGroup Kind;  // Top, Bottom
  platform::ui::SpinEdit Count;
  platform::ui::CheckBox Others;

 private:
  olap::Slice& slice_;
  olap::AxisField& field_;
};

class FormHighlight : public SliceDialog {
 public:
  enum HighlightKind { kTopValues, kAboveAverage, kDataBar, kColorScale, kIconSet };
  explicit FormHighlight(olap::MeasureField& measure);
  // Appends a highlight of the chosen kind to the measure's.
  bool Apply() override;

  platform::ui::ComboBox Kind;
  platform::ui::SpinEdit Count;  // for the top values
  platform::ui::Button ColorButton;
  uint32_t Color = 0x00C0FF;  // 0x00BBGGRR

 private:
  olap::MeasureField& measure_;
};

class FormCalculatedMeasure : public SliceDialog {
 public:
  explicit FormCalculatedMeasure(olap::Slice& slice);
  // Adds a measure computed by the expression (other measures in brackets, "[Sum] * 2");
  // when the script reports an error the measure goes again, the error shows in
  // ErrorLabel and the answer is false.
  bool Apply() override;
  int32_t AddedIndex() const { return added_; }

  platform::ui::Edit Caption;
  platform::ui::Memo Expression;
  platform::ui::Label ErrorLabel;

 private:
  olap::Slice& slice_;
  int32_t added_ = -1;
};

class FormMeasureSettings : public SliceDialog {
 public:
  explicit FormMeasureSettings(olap::MeasureField& measure);
  bool Apply() override;

  platform::ui::ComboBox Aggregate;
  platform::ui::ComboBox DisplayAs;

 private:
  olap::MeasureField& measure_;
};

}  // namespace qv::apps::cube
