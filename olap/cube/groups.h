// User groups of a field's values or of a path's values: named groups and the implicit
// other group that holds every value no user group holds, with the change brackets, the
// group block of the cube file and the groups document's form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/change_alerts.h"
#include "olap/cube/cube_types.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class BaseUniqueValues;
class CommonStdPathDTP;
class Ranges;

// A member of a group: a unique-value record of the field, or a path value, as an integer.
using GroupMember = intptr_t;

// One group. Its members are kept in ascending order of their positions.
struct GroupValue {
  int32_t Index = 0;
  std::unique_ptr<core::String> Caption;
  std::vector<GroupMember> ListUV;
  bool IsOther = false;
  int32_t CountUV() const { return static_cast<int32_t>(ListUV.size()); }
};

// Every value belongs to exactly one group: a user group, or the implicit other group
// (always present; shown as the last group of the list only after CreateOtherGroup).
// Owns its group records. The unique values it serves are not owned.
class CommonGroupManager {
 public:
  explicit CommonGroupManager(BaseUniqueValues* uniqueValues);
  virtual ~CommonGroupManager();
  CommonGroupManager(const CommonGroupManager&) = delete;
  CommonGroupManager& operator=(const CommonGroupManager&) = delete;

  BaseUniqueValues* UniqueValues() const { return uniqueValues_; }
  int32_t GroupCount() const { return static_cast<int32_t>(listGV_.size()); }
  int32_t CountInAllGroups() const { return countInAllGroups_; }
  // 0 while the other group is shown, else the values no user group holds.
  int32_t CountInNonGroups() const;
  int32_t OtherGroupIndex() const { return existsOther_ ? otherGV_->Index : -1; }
  GroupValue* OtherGV() const { return otherGV_.get(); }
  const core::String& OtherCaption() const { return otherCaption_; }
  void SetOtherCaption(const core::String& caption) { otherCaption_ = caption; }
  bool ExistsOther() const { return existsOther_; }
  GroupValue* Group(int32_t groupIndex) const { return listGV_[static_cast<size_t>(groupIndex)]; }

  // ---- what differs between value groups and path groups
  virtual int32_t GetUVCount() const = 0;
  virtual core::String GetCaptionOfUV(int32_t position) const = 0;
  // The member at a position, and the position of a member.
  virtual GroupMember MemberAt(int32_t position) const = 0;
  virtual int32_t IndexOfUV(GroupMember member) const = 0;
  // The position of a variant value, -1 when absent.
  virtual int32_t PositionOfValue(const core::Variant& value) const = 0;
  virtual core::Variant MemberValue(GroupMember member) const = 0;
  virtual olap::VarType XMLVarType() const = 0;
  // The position a null member of the groups document stands for, -1 when none.
  virtual int32_t NullMemberPosition() const = 0;

  // ---- groups
  // The group of that caption, made at the end of the list (before the shown other
  // group) when none has it; returns its index.
  int32_t CreateGroup(const core::String& caption);
  int32_t CreateGroupByRange(const core::String& caption, const Ranges& ranges);
  int32_t CreateOtherGroup();
  void DeleteGroup(int32_t groupIndex);
  // The first group whose caption is the text exactly, -1 when none.
  int32_t GetGroupIndex(core::StringView caption) const;
  core::String GetCaption(int32_t groupIndex) const;
  void SetCaption(int32_t groupIndex, const core::String& caption);
  int32_t GetCountInGroup(int32_t groupIndex) const;
  // Moves the value at `position` into user group `groupIndex` (error 3 for the other
  // group).
  void AddUVInGroup(int32_t position, int32_t groupIndex);
  void AddUVValueInGroup(const core::Variant& value, int32_t groupIndex);
  // A value of a user group goes back to the other group.
  void RemoveUVFromGroup(int32_t position);
  core::String GetCaptionInGroup(int32_t groupIndex, int32_t indexInGroup) const;
  int32_t GetUVIndexInGroup(int32_t groupIndex, int32_t indexInGroup) const;
  // The k-th member of the implicit other group (empty and -1 while it is shown).
  core::String GetCaptionInNonGroups(int32_t indexInGroup) const;
  int32_t GetUVIndexInNonGroups(int32_t indexInGroup) const;
  // The position of the k-th value whose group is the implicit other group.
  int32_t GetUVIndexOfOther(int32_t indexInGroup) const;
  GroupValue* GroupOfUV(int32_t position) const;
  // The value's group's Index and true for a user group or the shown other group; else
  // -1 and false.
  int32_t GetGroupIndexOfUV(int32_t position) const;
  bool GetUVInGroup(int32_t position) const;
  // A change bracket of the cube with no change flags around a series of moves.
  void BeginUpdate();
  void EndUpdate();

  // ---- kept in step with the values
  // A value inserted at `position` joins the other group; a deleted one leaves its group.
  void InsertSlot(int32_t position);
  void DeleteSlot(int32_t position);
  // After the values were reordered or appended at the end: every member is placed
  // again by its position and values without a group join the other group.
  void Rebuild();

  // ---- stored forms
  void SaveToStream(core::Stream& stream) const;
  // Reads a group block into a manager without groups: one group per stored caption.
  void LoadFromStream(core::Stream& stream);
  // Merges a group block: captions through CreateGroup; `mergedPosition` turns a stored
  // position into the position the value was merged into (-1 to skip it).
  void AppendFromStream(core::Stream& stream,
                        const std::function<int32_t(int32_t)>& mergedPosition);
  void SaveGroupsToXML(platform::storage::XMLItem& item) const;
  void LoadGroupsFromXML(const platform::storage::XMLItem& item);

 protected:
  // Builds the other group with every value as member; called once by the descendants.
  void CreateOtherGV();
  // The field index the change brackets report (-2 asks for the owning field's).
  void BeginCubeChange();
  void EndCubeChange(ChangesInCube changes, int32_t fieldIndex);
  BaseUniqueValues* uniqueValues_;

 private:
  // Bisection of `member` among a group's members: its slot or where it belongs.
  size_t SlotOf(const GroupValue& group, int32_t position) const;
  void InsertMember(GroupValue& group, GroupMember member, int32_t position);
  void RemoveMember(GroupValue& group, int32_t position);
  void MoveToGroup(int32_t position, GroupValue* target);
  int32_t AppendGroup(const core::String& caption);
  void Renumber();

  std::vector<GroupValue*> groupParentList_;
  std::vector<GroupValue*> listGV_;
  std::vector<std::unique_ptr<GroupValue>> owned_;
  std::unique_ptr<GroupValue> otherGV_;
  core::String otherCaption_;
  bool existsOther_ = false;
  int32_t countInAllGroups_ = 0;
};

// Groups of a field's own unique values; members are the value records.
class UVSGroupManager : public CommonGroupManager {
 public:
  explicit UVSGroupManager(BaseUniqueValues* uniqueValues);
  int32_t GetUVCount() const override;
  core::String GetCaptionOfUV(int32_t position) const override;
  GroupMember MemberAt(int32_t position) const override;
  int32_t IndexOfUV(GroupMember member) const override;
  int32_t PositionOfValue(const core::Variant& value) const override;
  core::Variant MemberValue(GroupMember member) const override;
  olap::VarType XMLVarType() const override;
  int32_t NullMemberPosition() const override;
};

// Groups of the values of one date or time path; members are path values.
class PathGroupManager : public CommonGroupManager {
 public:
  // `uniqueValues` are the master field's; the processor is the path's (not owned).
  PathGroupManager(BaseUniqueValues* uniqueValues, CommonStdPathDTP* processor);
  CommonStdPathDTP* PathProcessor() const { return processor_; }
  int32_t GetUVCount() const override;
  core::String GetCaptionOfUV(int32_t position) const override;
  GroupMember MemberAt(int32_t position) const override;
  int32_t IndexOfUV(GroupMember member) const override;
  int32_t PositionOfValue(const core::Variant& value) const override;
  core::Variant MemberValue(GroupMember member) const override;
  olap::VarType XMLVarType() const override { return VarType::olvtOrdinal; }
  int32_t NullMemberPosition() const override;

 private:
  CommonStdPathDTP* processor_;
};

class DatePathGroupManager : public PathGroupManager {
 public:
  DatePathGroupManager(BaseUniqueValues* uniqueValues, CommonStdPathDTP* processor,
                       DateType datePath)
      : PathGroupManager(uniqueValues, processor), datePath_(datePath) {}
  DateType DatePath() const { return datePath_; }

 private:
  DateType datePath_;
};

class TimePathGroupManager : public PathGroupManager {
 public:
  TimePathGroupManager(BaseUniqueValues* uniqueValues, CommonStdPathDTP* processor,
                       TimeType timePath)
      : PathGroupManager(uniqueValues, processor), timePath_(timePath) {}
  TimeType TimePath() const { return timePath_; }

 private:
  TimeType timePath_;
};

core::String VarTypeName(olap::VarType type);

}  // namespace qv::olap
