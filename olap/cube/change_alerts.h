// The change alerts by which the cube, the filter managers and the slices tell their
// listeners what changed, the functions that classify a set of changes, and the action
// that carries an alert to the listeners.
#pragma once

#include <cstdint>
#include <memory>

#include "olap/cube/cube_types.h"

namespace qv::olap {

// Describes a change as an alert object holding the exact set of changes and one coarse change
// type that sums them up. The CubeChangeTypeOf family derives the coarse type from the set, the
// sender builds the matching alert from both, and an Action takes ownership of it for the trip to
// the listeners. Receivers read the alert type to learn which kind of alert they hold, then the
// coarse type or the full set, depending on how finely they react.
class Component;

enum class AlertType : uint8_t { at_Cube, at_Filters, at_Slice };

enum class ChangeInCube : uint8_t {
  chc_BeforeOpen,
  chc_AfterOpen,
  chc_BeforeClose,
  chc_AfterClose,
  chc_FieldsList,
  chc_AddedFields,
  chc_DeletedField,
  chc_GroupsChanged,
  chc_ChangedSplits,
  chc_AddedOneSplit,
  chc_DeletingOneSplit,
  chc_DeletedOneSplit,
  chc_AppendedData,
  chc_Caption,
};
using ChangesInCube = EnumSet<ChangeInCube>;
// Listeners get one of these instead of testing the set themselves; ccht_All is also the answer
// when changes of different classes come together.
enum class CubeChangeType : uint8_t {
  ccht_All,
  ccht_FieldList,
  ccht_Field,
  ccht_NeedRedraw,
  ccht_OneSplit,
  ccht_ChangesInData,
  // CubeChangeTypeOf doesn't return this value, not even for an empty set, which gives ccht_All.
  ccht_Nothing,
};

enum class ChangeInFilters : uint8_t {
  chf_SetCube,
  chf_Changed,
  chf_ActivedFilterChanged,
  chf_NonActivedFilterChanged,
  chf_UVFilterTypeChanged,
  chf_Captions,
  chf_ResetAllFilters,
};
using ChangesInFilters = EnumSet<ChangeInFilters>;
enum class FiltersChangeType : uint8_t {
  olht_All,
  olht_EnabledItems,
  olht_DisabledItems,
  olht_NeedRedraw
};

// The order matters: SliceChangeTypeOf walks chs_None to chs_CapPage and chs_NeedFillVisibleX to
// chs_CapPageWidth as numeric ranges. An enumerator inserted inside either run becomes a region
// change without any edit there.
enum class ChangeInSlice : uint8_t {
  chs_None,
  chs_SetCube,
  chs_SetFilterManager,
  chs_CubeChanged,
  chs_FilterManagerChanged,
  chs_FiltersChanged,
  chs_ChangeAxis,
  chs_CapXAxis,
  chs_CapYAxis,
  chs_CapPage,
  chs_CapMeasures,
  chs_MeasuresFieldPosition,
  chs_NeedFillVisibleX,
  chs_NeedFillVisibleY,
  chs_XAxis,
  chs_YAxis,
  chs_Page,
  chs_Fact,
  chs_ExpandXGroup,
  chs_ExpandYGroup,
  chs_ExpandXNode,
  chs_ExpandYNode,
  chs_ColWidth,
  chs_RowHeight,
  chs_XHeight,
  chs_YWidth,
  chs_CapXWidth,
  chs_CapYWidth,
  chs_CapPageWidth,
  chs_XSortDirection,
  chs_YSortDirection,
  chs_XTotalPosition,
  chs_YTotalPosition,
  chs_XTypeSort,
  chs_YTypeSort,
  chs_XAxisType,
  chs_YAxisType,
  chs_Load,
  chs_TopNChanged,
  chs_DefaultColWidth,
  chs_DefaultRowHeight,
  chs_Created,
  chs_Script,
};
using ChangesInSlice = EnumSet<ChangeInSlice>;
enum class SliceChangeType : uint8_t { scht_All, scht_Size, scht_Region, scht_Scroll };

class ChangeAlert {
 public:
  // Virtual because Action destroys alerts through a pointer to this base.
  virtual ~ChangeAlert() = default;
  // The method hides the enum of the same name within the class, so the return type needs the
  // olap:: qualifier. The other accessors named after their types follow the same pattern.
  olap::AlertType AlertType() const { return alertType_; }

 protected:
  // Protected, so an alert is built only through a derived class, which passes its own tag.
  explicit ChangeAlert(olap::AlertType type) : alertType_(type) {}

 private:
  olap::AlertType alertType_;
};

class CubeChangeAlert : public ChangeAlert {
 public:
  // Stores `type` as given and doesn't check it against `changes`; the two agree only if the
  // caller derives one from the other, as CubeChangeTypeOf does. Without an index FieldIndex()
  // reads 0, whereas a filter alert defaults to -1.
  CubeChangeAlert(olap::CubeChangeType type, olap::ChangesInCube changes, int32_t fieldIndex = 0)
      : ChangeAlert(AlertType::at_Cube), type_(type), changes_(changes), fieldIndex_(fieldIndex) {}
  olap::CubeChangeType CubeChangeType() const { return type_; }
  olap::ChangesInCube ChangesInCube() const { return changes_; }
  int32_t FieldIndex() const { return fieldIndex_; }

 private:
  olap::CubeChangeType type_;
  olap::ChangesInCube changes_;
  int32_t fieldIndex_;
};

// `masterField` is the field whose split changed (not owned).
class CubeSplitsChangeAlert : public CubeChangeAlert {
 public:
  // Passes through the CubeChangeAlert constructor and so is tagged at_Cube too; the alert type
  // alone doesn't tell the two classes apart.
  CubeSplitsChangeAlert(olap::CubeChangeType type, olap::ChangesInCube changes, int32_t fieldIndex,
                        void* masterField, int32_t splitFieldIndex)
      : CubeChangeAlert(type, changes, fieldIndex),
        masterField_(masterField),
        splitFieldIndex_(splitFieldIndex) {}
  // Untyped, so the receiver has to cast it back to the type the sender passed.
  void* MasterField() const { return masterField_; }
  int32_t SplitFieldIndex() const { return splitFieldIndex_; }

 private:
  void* masterField_;
  int32_t splitFieldIndex_;
};

class FiltersChangeAlert : public ChangeAlert {
 public:
  FiltersChangeAlert(olap::FiltersChangeType type, olap::ChangesInFilters changes,
                     int32_t filterIndex = -1)
      : ChangeAlert(AlertType::at_Filters),
        type_(type),
        changes_(changes),
        filterIndex_(filterIndex) {}
  olap::FiltersChangeType FiltersChangeType() const { return type_; }
  olap::ChangesInFilters ChangesInFilters() const { return changes_; }
  int32_t FilterIndex() const { return filterIndex_; }

 private:
  olap::FiltersChangeType type_;
  olap::ChangesInFilters changes_;
  int32_t filterIndex_;
};

class SliceChangeAlert : public ChangeAlert {
 public:
  SliceChangeAlert(olap::SliceChangeType type, olap::ChangesInSlice changes, RegionsOfField regions)
      : ChangeAlert(AlertType::at_Slice), type_(type), changes_(changes), regions_(regions) {}
  olap::SliceChangeType SliceChangeType() const { return type_; }
  olap::ChangesInSlice ChangesInSlice() const { return changes_; }
  RegionsOfField Regions() const { return regions_; }

 private:
  olap::SliceChangeType type_;
  olap::ChangesInSlice changes_;
  RegionsOfField regions_;
};

// Each of these three gives its All value for an empty set, so a sender with nothing recorded
// announces a full change.
CubeChangeType CubeChangeTypeOf(ChangesInCube changes);
FiltersChangeType FiltersChangeTypeOf(ChangesInFilters changes);
SliceChangeType SliceChangeTypeOf(ChangesInSlice changes);

// Carries an alert to the listeners; owns it.
class Action {
 public:
  // Leaves the action without an alert: ChangeAlert() is null until SetChangeAlert is called.
  explicit Action(Component* owner) : owner_(owner) {}
  Action(Component* owner, std::unique_ptr<olap::ChangeAlert> alert)
      : owner_(owner), alert_(std::move(alert)) {}
  static std::unique_ptr<Action> CreateFCAction(Component* owner,
                                                std::unique_ptr<olap::ChangeAlert> alert) {
    return std::make_unique<Action>(owner, std::move(alert));
  }
  Component* Owner() const { return owner_; }
  olap::ChangeAlert* ChangeAlert() const { return alert_.get(); }
  // Destroys the alert held before, so a pointer taken earlier from ChangeAlert() must not be used
  // afterwards.
  void SetChangeAlert(std::unique_ptr<olap::ChangeAlert> alert) { alert_ = std::move(alert); }

 private:
  // Not owned; the component has to outlive the action's use of it.
  Component* owner_;
  std::unique_ptr<olap::ChangeAlert> alert_;
};

}  // namespace qv::olap
