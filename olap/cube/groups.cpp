// User groups: the group list, moves between groups, the group block and the groups
// document's form.
#include "olap/cube/groups.h"

#include <algorithm>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/ranges.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using core::String;
using platform::storage::XMLItem;

namespace {
// Indexed by the numeric value of olap::VarType, both when a name is written and when
// LoadGroupsFromXML turns a name back into a type, so the order here must follow the enumerators.
const char16_t* const kVarTypeNames[] = {u"olvtString", u"olvtOrdinal", u"olvtFloat", u"olvtDate"};

// Shared failure for a group index in a block that is out of range or that names the other group
// where an ordinary one is needed. Being noreturn, it relies on RaiseCubeStreamError throwing.
[[noreturn]] void BadGroupBlock() {
  RaiseCubeStreamError(u"SCubeGroupIndex");
}
}  // namespace

String VarTypeName(olap::VarType type) {
  return kVarTypeNames[static_cast<size_t>(type)];
}

// ---- the base

CommonGroupManager::CommonGroupManager(BaseUniqueValues* uniqueValues)
    : uniqueValues_(uniqueValues), otherCaption_(CubeText(u"SOtherGroupCaption")) {}

CommonGroupManager::~CommonGroupManager() = default;

// Puts every current member into the other group, which is the starting state: each position has a
// parent, and otherGV_ is that parent until a member is moved. It calls the virtual GetUVCount and
// MemberAt, so the derived constructors run it; in the base constructor those calls would not
// reach the derived class.
void CommonGroupManager::CreateOtherGV() {
  otherGV_ = std::make_unique<GroupValue>();
  otherGV_->Caption = std::make_unique<String>(otherCaption_);
  otherGV_->IsOther = true;
  const int32_t n = GetUVCount();
  otherGV_->ListUV.reserve(static_cast<size_t>(n));
  groupParentList_.assign(static_cast<size_t>(n), otherGV_.get());
  for (int32_t i = 0; i < n; ++i) otherGV_->ListUV.push_back(MemberAt(i));
}

// Once the other group is listed, its members count as grouped and the result is 0. Otherwise it
// is the rest: with 10 members, 3 of them in ordinary groups, it gives 7.
int32_t CommonGroupManager::CountInNonGroups() const {
  return existsOther_ ? 0 : GetUVCount() - countInAllGroups_;
}

// Does nothing when there is no unique-values object, field or cube. EndCubeChange makes the same
// test, so the pair stays balanced for a detached manager.
void CommonGroupManager::BeginCubeChange() {
  CommonField* field = uniqueValues_ ? uniqueValues_->fcField() : nullptr;
  if (Cube* cube = field ? field->GetCube() : nullptr) cube->BeginChange();
}

void CommonGroupManager::EndCubeChange(ChangesInCube changes, int32_t fieldIndex) {
  CommonField* field = uniqueValues_ ? uniqueValues_->fcField() : nullptr;
  Cube* cube = field ? field->GetCube() : nullptr;
  if (!cube) return;
  // -2 stands for the field of uniqueValues_, which is known to be set here because the cube was
  // reached through it. Other values, such as the -1 of SetCaption, go to the cube unchanged.
  if (fieldIndex == -2) fieldIndex = uniqueValues_->FieldIndex();
  cube->EndChange(changes, fieldIndex, nullptr, -1);
}

void CommonGroupManager::BeginUpdate() {
  BeginCubeChange();
}

void CommonGroupManager::EndUpdate() {
  EndCubeChange({}, -2);
}

// Binary search for the first slot whose member has a position not below `position`. It needs
// ListUV in ascending position order, which the other methods keep. With members at positions 2, 5
// and 9, looking for 6 tests 5, then 9, and returns slot 2; looking for 10 returns 3, the end of
// the list.
size_t CommonGroupManager::SlotOf(const GroupValue& group, int32_t position) const {
  size_t low = 0;
  size_t high = group.ListUV.size();
  while (low < high) {
    const size_t mid = (low + high) >> 1;
    if (IndexOfUV(group.ListUV[mid]) < position)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// Changes the group's list and the count, but not groupParentList_; the caller sets that entry.
// countInAllGroups_ covers ordinary groups only, so the other group is left out here and in
// RemoveMember.
void CommonGroupManager::InsertMember(GroupValue& group, GroupMember member, int32_t position) {
  group.ListUV.insert(group.ListUV.begin() + static_cast<std::ptrdiff_t>(SlotOf(group, position)),
                      member);
  if (!group.IsOther) ++countInAllGroups_;
}

void CommonGroupManager::RemoveMember(GroupValue& group, int32_t position) {
  const size_t at = SlotOf(group, position);
  // SlotOf gives the place where the member would be, so the position is compared again; a member
  // that is not in this group leaves the list and the count as they were.
  if (at >= group.ListUV.size() || IndexOfUV(group.ListUV[at]) != position) return;
  group.ListUV.erase(group.ListUV.begin() + static_cast<std::ptrdiff_t>(at));
  if (!group.IsOther) --countInAllGroups_;
}

// The one step that keeps the two lists, the parent entry and the count in agreement for a move.
// It checks no range and opens no cube change, so callers validate `position` and wrap the call.
// The member's former group may be the other group or an ordinary one.
void CommonGroupManager::MoveToGroup(int32_t position, GroupValue* target) {
  GroupValue* parent = groupParentList_[static_cast<size_t>(position)];
  if (parent == target) return;
  const GroupMember member = MemberAt(position);
  RemoveMember(*parent, position);
  InsertMember(*target, member, position);
  groupParentList_[static_cast<size_t>(position)] = target;
}

// Restores the rule that a listed group's Index is its place in listGV_. While the other group is
// not listed, its Index is not updated, so existsOther_ has to be tested before that Index is
// used.
void CommonGroupManager::Renumber() {
  for (size_t i = 0; i < listGV_.size(); ++i) listGV_[i]->Index = static_cast<int32_t>(i);
}

// Adds a group without looking for an equal caption and without a cube change. owned_ holds the
// object, while listGV_ holds only a plain pointer to it. The new group goes in front of the other
// group, which stays last: with A, B and the other group listed, a new C gets index 2 and the
// other group moves to 3. Indexes of earlier ordinary groups do not shift.
int32_t CommonGroupManager::AppendGroup(const String& caption) {
  auto group = std::make_unique<GroupValue>();
  group->Caption = std::make_unique<String>(caption);
  GroupValue* raw = group.get();
  owned_.push_back(std::move(group));
  if (existsOther_)
    listGV_.insert(listGV_.end() - 1, raw);
  else
    listGV_.push_back(raw);
  Renumber();
  return raw->Index;
}

// ---- groups

int32_t CommonGroupManager::GetGroupIndex(core::StringView caption) const {
  // Compares with GetCaption, so the caption of a listed other group matches too. When captions
  // repeat, the lowest index wins.
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (GetCaption(g) == caption) return g;
  return -1;
}

// An existing caption is reused and no change is reported. The returned index can therefore be
// that of the other group, and callers that move members must test IsOther first.
int32_t CommonGroupManager::CreateGroup(const String& caption) {
  const int32_t existing = GetGroupIndex(caption);
  if (existing >= 0) return existing;
  BeginCubeChange();
  const int32_t index = AppendGroup(caption);
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
  return index;
}

// Matching members are taken from whatever group they are in, not just from the other group.
// CreateGroup opens its own change inside this one.
int32_t CommonGroupManager::CreateGroupByRange(const String& caption, const Ranges& ranges) {
  BeginCubeChange();
  int32_t index = -1;
  try {
    index = CreateGroup(caption);
    // If the caption turned out to be that of the other group, no members are moved and its index
    // is returned.
    if (!Group(index)->IsOther) {
      const int32_t n = GetUVCount();
      for (int32_t i = 0; i < n; ++i)
        if (ranges.Match(MemberValue(MemberAt(i)))) MoveToGroup(i, Group(index));
    }
  } catch (...) {
    // Closes the change before passing the error on, so the cube's begin and end calls stay
    // paired. The group and the moves made so far remain.
    EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
    throw;
  }
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
  return index;
}

// Only makes the other group visible in the list; its members are already in otherGV_, so none are
// moved. If an ordinary group already carries the caption, that group's index is returned and the
// other group stays unlisted.
int32_t CommonGroupManager::CreateOtherGroup() {
  if (existsOther_) return otherGV_->Index;
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (GetCaption(g) == otherCaption_) return g;
  BeginCubeChange();
  listGV_.push_back(otherGV_.get());
  existsOther_ = true;
  Renumber();
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
  return otherGV_->Index;
}

void CommonGroupManager::DeleteGroup(int32_t groupIndex) {
  if (groupIndex < 0 || groupIndex >= GroupCount()) return;
  BeginCubeChange();
  GroupValue* group = listGV_[static_cast<size_t>(groupIndex)];
  listGV_.erase(listGV_.begin() + groupIndex);
  // The other group is only taken off the list. The object and its members stay in otherGV_,
  // because every position still needs a parent, and the members count as ungrouped again.
  if (group->IsOther) {
    existsOther_ = false;
  } else {
    // Its members return to the other group in position order.
    std::vector<GroupMember> merged;
    merged.reserve(otherGV_->ListUV.size() + group->ListUV.size());
    // Both lists are in position order, so one merge keeps that order without moving members
    // singly. Other members at 0, 3, 4 and group members at 1, 5 give 0, 1, 3, 4, 5.
    std::merge(otherGV_->ListUV.begin(), otherGV_->ListUV.end(), group->ListUV.begin(),
               group->ListUV.end(), std::back_inserter(merged),
               [this](GroupMember a, GroupMember b) { return IndexOfUV(a) < IndexOfUV(b); });
    for (GroupMember m : group->ListUV) {
      const int32_t p = IndexOfUV(m);
      if (p >= 0 && p < static_cast<int32_t>(groupParentList_.size()))
        groupParentList_[static_cast<size_t>(p)] = otherGV_.get();
    }
    // Has to come before the erase from owned_, which destroys the group that `group` points to.
    countInAllGroups_ -= group->CountUV();
    otherGV_->ListUV.swap(merged);
    owned_.erase(std::find_if(owned_.begin(), owned_.end(),
                              [group](const auto& g) { return g.get() == group; }));
  }
  Renumber();
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

// An index out of range gives an empty string. The other group's text comes from otherCaption_,
// the only place SetCaption stores it, and not from the Caption of its GroupValue.
String CommonGroupManager::GetCaption(int32_t groupIndex) const {
  if (groupIndex < 0 || groupIndex >= GroupCount()) return {};
  const GroupValue* group = Group(groupIndex);
  if (group->IsOther) return otherCaption_;
  if (group->Caption) return *group->Caption;
  return CubeText(u"SNoGroupCaption");
}

// Does not look for another group with the same caption. The change is closed with chc_Caption
// even when the text is equal.
void CommonGroupManager::SetCaption(int32_t groupIndex, const String& caption) {
  if (groupIndex < 0 || groupIndex >= GroupCount()) return;
  BeginCubeChange();
  GroupValue* group = Group(groupIndex);
  if (group->IsOther)
    otherCaption_ = caption;
  else if (!group->Caption || *group->Caption != caption)
    group->Caption = std::make_unique<String>(caption);
  EndCubeChange({ChangeInCube::chc_Caption}, -1);
}

int32_t CommonGroupManager::GetCountInGroup(int32_t groupIndex) const {
  if (groupIndex < 0 || groupIndex >= GroupCount()) return 0;
  return Group(groupIndex)->CountUV();
}

// Bad indexes and a member already in the target are ignored without a change event.
void CommonGroupManager::AddUVInGroup(int32_t position, int32_t groupIndex) {
  if (position < 0 || position >= static_cast<int32_t>(groupParentList_.size()) || groupIndex < 0 ||
      groupIndex >= GroupCount())
    return;
  GroupValue* target = Group(groupIndex);
  if (groupParentList_[static_cast<size_t>(position)] == target) return;
  // Members go back to the other group through RemoveUVFromGroup, not through here. The error is
  // raised before BeginCubeChange, so no change is left open.
  if (target->IsOther) RaiseCubeError(3);
  BeginCubeChange();
  MoveToGroup(position, target);
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

// A value the field does not hold has position -1 and is skipped.
void CommonGroupManager::AddUVValueInGroup(const core::Variant& value, int32_t groupIndex) {
  const int32_t position = PositionOfValue(value);
  if (position >= 0) AddUVInGroup(position, groupIndex);
}

// Returns the member to otherGV_ whether or not the other group is listed. A member that is
// already there causes no event.
void CommonGroupManager::RemoveUVFromGroup(int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(groupParentList_.size())) return;
  if (groupParentList_[static_cast<size_t>(position)]->IsOther) return;
  BeginCubeChange();
  MoveToGroup(position, otherGV_.get());
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

String CommonGroupManager::GetCaptionInGroup(int32_t groupIndex, int32_t indexInGroup) const {
  const int32_t position = GetUVIndexInGroup(groupIndex, indexInGroup);
  return position < 0 ? String() : GetCaptionOfUV(position);
}

// Turns a place within a group into a position in the whole member list: for a group with members
// at 2, 5 and 9, place 1 gives 5. Any bad index gives -1.
int32_t CommonGroupManager::GetUVIndexInGroup(int32_t groupIndex, int32_t indexInGroup) const {
  if (groupIndex < 0 || groupIndex >= GroupCount()) return -1;
  const GroupValue* group = Group(groupIndex);
  if (indexInGroup < 0 || indexInGroup >= group->CountUV()) return -1;
  return IndexOfUV(group->ListUV[static_cast<size_t>(indexInGroup)]);
}

String CommonGroupManager::GetCaptionInNonGroups(int32_t indexInGroup) const {
  const int32_t position = GetUVIndexInNonGroups(indexInGroup);
  return position < 0 ? String() : GetCaptionOfUV(position);
}

// Agrees with CountInNonGroups: while the other group is listed there are no ungrouped members, so
// every index gives -1.
int32_t CommonGroupManager::GetUVIndexInNonGroups(int32_t indexInGroup) const {
  if (existsOther_) return -1;
  return GetUVIndexOfOther(indexInGroup);
}

// Unlike GetUVIndexInNonGroups, reads the other group's members whether it is listed or not.
int32_t CommonGroupManager::GetUVIndexOfOther(int32_t indexInGroup) const {
  if (indexInGroup < 0 || indexInGroup >= otherGV_->CountUV()) return -1;
  return IndexOfUV(otherGV_->ListUV[static_cast<size_t>(indexInGroup)]);
}

GroupValue* CommonGroupManager::GroupOfUV(int32_t position) const {
  if (position < 0 || position >= static_cast<int32_t>(groupParentList_.size())) return nullptr;
  return groupParentList_[static_cast<size_t>(position)];
}

int32_t CommonGroupManager::GetGroupIndexOfUV(int32_t position) const {
  const GroupValue* group = GroupOfUV(position);
  // An unlisted other group is reported as no group, since its Index does not describe a place in
  // listGV_.
  if (!group || (group->IsOther && !existsOther_)) return -1;
  return group->Index;
}

bool CommonGroupManager::GetUVInGroup(int32_t position) const {
  return GetGroupIndexOfUV(position) >= 0;
}

// ---- kept in step

void CommonGroupManager::InsertSlot(int32_t position) {
  // A position past the end becomes an append. The new member must already be in the value list
  // with positions renumbered, because MemberAt and the search in SlotOf read the current
  // positions. New members start in the other group.
  position = std::clamp(position, 0, static_cast<int32_t>(groupParentList_.size()));
  groupParentList_.insert(groupParentList_.begin() + position, otherGV_.get());
  InsertMember(*otherGV_, MemberAt(position), position);
}

// Call it while the member still resolves to `position`: RemoveMember finds it through IndexOfUV.
// Erasing the parent entry then shifts the later positions down by one.
void CommonGroupManager::DeleteSlot(int32_t position) {
  GroupValue* group = GroupOfUV(position);
  if (!group) return;
  RemoveMember(*group, position);
  groupParentList_.erase(groupParentList_.begin() + position);
}

// Rebuilds parents, order and count from the members the groups hold, for use after positions have
// changed. With 4 members, a group listing positions 3, 1 and an other group holding 0, the group
// becomes 1, 3 and the unclaimed 2 joins the other group, giving 0, 2.
void CommonGroupManager::Rebuild() {
  const int32_t n = GetUVCount();
  groupParentList_.assign(static_cast<size_t>(n), nullptr);
  std::vector<GroupValue*> all(listGV_);
  // An unlisted other group still owns members, so its list has to be cleaned and sorted like the
  // rest.
  if (!existsOther_) all.push_back(otherGV_.get());
  countInAllGroups_ = 0;
  for (GroupValue* group : all) {
    std::vector<std::pair<int32_t, GroupMember>> keyed;
    keyed.reserve(group->ListUV.size());
    for (GroupMember m : group->ListUV) {
      const int32_t p = IndexOfUV(m);
      // Drops members that no longer have a valid position, and those already claimed by an
      // earlier group or listed twice, so that each position ends with one parent.
      if (p < 0 || p >= n || groupParentList_[static_cast<size_t>(p)]) continue;
      groupParentList_[static_cast<size_t>(p)] = group;
      keyed.emplace_back(p, m);
    }
    std::sort(keyed.begin(), keyed.end());
    group->ListUV.clear();
    for (const auto& k : keyed) group->ListUV.push_back(k.second);
    if (!group->IsOther) countInAllGroups_ += group->CountUV();
  }
  bool added = false;
  for (int32_t p = 0; p < n; ++p) {
    if (groupParentList_[static_cast<size_t>(p)]) continue;
    groupParentList_[static_cast<size_t>(p)] = otherGV_.get();
    otherGV_->ListUV.push_back(MemberAt(p));
    added = true;
  }
  // The leftovers were appended behind the members kept above, so the list has to be sorted again
  // before SlotOf can search it.
  if (added)
    std::sort(otherGV_->ListUV.begin(), otherGV_->ListUV.end(),
              [this](GroupMember a, GroupMember b) { return IndexOfUV(a) < IndexOfUV(b); });
}

// ---- the group block

void CommonGroupManager::SaveToStream(core::Stream& stream) const {
  // Block layout: group count, index of the other group, one caption per group, member count, then
  // a position and group index for each member. LoadFromStream and AppendFromStream read in this
  // same order.
  WriteInteger(stream, GroupCount());
  WriteInteger(stream, OtherGroupIndex());
  for (int32_t g = 0; g < GroupCount(); ++g) {
    const GroupValue* group = Group(g);
    WriteUTF8Text(stream, group->IsOther   ? otherCaption_
                          : group->Caption ? *group->Caption
                                           : String());
  }
  // Must equal the number of pairs written below, as the readers loop this many times; this is why
  // every move has to keep countInAllGroups_ exact.
  WriteInteger(stream, countInAllGroups_);
  for (size_t p = 0; p < groupParentList_.size(); ++p) {
    const GroupValue* group = groupParentList_[p];
    // Members of the other group are not stored; a position missing from the block simply stays
    // where the reader has it.
    if (group->IsOther) continue;
    WriteInteger(stream, static_cast<int32_t>(p));
    WriteInteger(stream, group->Index);
  }
}

namespace {
// Group count and other index of a block, checked.
void ReadGroupHead(core::Stream& stream, int32_t& count, int32_t& otherIndex) {
  count = ReadInteger(stream);
  otherIndex = ReadInteger(stream);
  if (count < 0) RaiseCubeStreamError(u"SCubeStreamCount");
  // -1 is valid and means that the block has no other group in its list.
  if (otherIndex < -1 || otherIndex >= count) BadGroupBlock();
}
}  // namespace

// Adds the stored groups to those already present. `map` turns a stored group index into a current
// one, with -1 for the other group: captions A, other, B read into a manager without groups give
// 0, -1, 1. The entries stay valid during the loop because AppendGroup never shifts earlier
// ordinary groups.
void CommonGroupManager::LoadFromStream(core::Stream& stream) {
  int32_t count = 0;
  int32_t otherIndex = -1;
  ReadGroupHead(stream, count, otherIndex);
  BeginCubeChange();
  try {
    // One group per stored caption, by position: two groups of one caption stay two.
    std::vector<int32_t> map;
    String caption;
    for (int32_t k = 0; k < count; ++k) {
      ReadUTF8Text(stream, caption);
      if (k == otherIndex) {
        otherCaption_ = caption;
        map.push_back(-1);
      } else {
        map.push_back(AppendGroup(caption));
      }
    }
    const int32_t members = ReadInteger(stream);
    // A member is in one group at most, so a block for this field cannot hold more pairs than
    // there are members.
    if (members < 0 || members > GetUVCount()) RaiseCubeStreamError(u"SCubeStreamCount");
    for (int32_t k = 0; k < members; ++k) {
      const int32_t position = ReadInteger(stream);
      const int32_t group = ReadInteger(stream);
      if (position < 0 || position >= GetUVCount()) RaiseCubeStreamError(u"SCubeBlockPosition");
      // SaveToStream never writes a pair for the other group, so one that maps to -1 marks a
      // damaged block.
      if (group < 0 || group >= count || map[static_cast<size_t>(group)] < 0) BadGroupBlock();
      MoveToGroup(position, Group(map[static_cast<size_t>(group)]));
    }
  } catch (...) {
    // Groups and moves read before the failure are kept; only the cube change is closed.
    EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
    throw;
  }
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

// Merges a block saved for another member list. Groups are joined by caption through CreateGroup,
// where LoadFromStream always appends, and `mergedPosition` turns each stored position into one of
// this list. A member that already sits in a different ordinary group is moved to the stored one.
void CommonGroupManager::AppendFromStream(core::Stream& stream,
                                          const std::function<int32_t(int32_t)>& mergedPosition) {
  int32_t count = 0;
  int32_t otherIndex = -1;
  ReadGroupHead(stream, count, otherIndex);
  BeginCubeChange();
  try {
    std::vector<int32_t> map;
    String caption;
    for (int32_t k = 0; k < count; ++k) {
      ReadUTF8Text(stream, caption);
      map.push_back(k == otherIndex ? -1 : CreateGroup(caption));
    }
    const int32_t members = ReadInteger(stream);
    // The count belongs to the other list, so it is not compared with GetUVCount; each translated
    // position is range-checked instead.
    if (members < 0) RaiseCubeStreamError(u"SCubeStreamCount");
    for (int32_t k = 0; k < members; ++k) {
      const int32_t stored = ReadInteger(stream);
      const int32_t group = ReadInteger(stream);
      if (group < 0 || group >= count || map[static_cast<size_t>(group)] < 0) BadGroupBlock();
      const int32_t position = mergedPosition(stored);
      if (position < 0 || position >= GetUVCount()) RaiseCubeStreamError(u"SCubeBlockPosition");
      GroupValue* target = Group(map[static_cast<size_t>(group)]);
      if (!target->IsOther) MoveToGroup(position, target);
    }
  } catch (...) {
    EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
    throw;
  }
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

// ---- the groups document

void CommonGroupManager::SaveGroupsToXML(XMLItem& item) const {
  item.SetPropAsBoolean(u"ExistsOther", existsOther_);
  item.SetProp(u"OtherCaption", otherCaption_);
  const olap::VarType kind = XMLVarType();
  item.SetProp(u"olVarType", VarTypeName(kind));
  // Must stay the last child added to the item, because LoadGroupsFromXML looks for the groups in
  // the last child.
  XMLItem* groups = item.Add(u"groups");
  for (int32_t g = 0; g < GroupCount(); ++g) {
    const GroupValue* group = Group(g);
    XMLItem* own = groups->Add(u"group");
    own->SetProp(u"name", GetCaption(g));
    // The other group is written by name only; its members are those found in no other group
    // element.
    if (group->IsOther) continue;
    for (GroupMember m : group->ListUV) {
      XMLItem* member = own->Add(u"member");
      const core::Variant value = MemberValue(m);
      if (value.IsEmpty() || value.IsNull()) {
        // The reader tests only that this property exists, not its text.
        member->SetProp(u"nullvalue", u"");
        continue;
      }
      switch (kind) {
        case VarType::olvtOrdinal: {
          int64_t n = 0;
          // A value that does not convert to the field's type is written as 0, here and in the
          // float and date cases.
          if (!value.TryAsInt64(n)) n = 0;
          member->SetPropAsInt64(u"value", n);
          break;
        }
        case VarType::olvtFloat: {
          double d = 0;
          if (!value.TryAsDouble(d)) d = 0;
          member->SetPropAsFloat(u"value", d);
          break;
        }
        case VarType::olvtDate: {
          double d = 0;
          // A date variant gives its number directly; any other type goes through the numeric
          // conversion.
          if (value.Type() == core::VariantType::Date)
            d = value.AsDate();
          else if (!value.TryAsDouble(d))
            d = 0;
          member->SetPropAsDateTime(u"value", d);
          break;
        }
        case VarType::olvtString:
          member->SetProp(u"value", olap::VariantToText(value));
          break;
      }
    }
  }
}

void CommonGroupManager::LoadGroupsFromXML(const XMLItem& item) {
  BeginCubeChange();
  try {
    // The other group and its caption are set up before the groups are read. The group element
    // bearing that caption then resolves to the other group in CreateGroup instead of becoming an
    // ordinary group of the same name.
    if (item.GetPropAsBoolean(u"ExistsOther")) CreateOtherGroup();
    if (item.PropExists(u"OtherCaption")) otherCaption_ = item.GetProp(u"OtherCaption");
    // Starts with the field's own type; a missing or unknown olVarType keeps it.
    olap::VarType kind = XMLVarType();
    const String kindName = item.GetProp(u"olVarType");
    for (size_t i = 0; i < std::size(kVarTypeNames); ++i)
      if (kindName == kVarTypeNames[i]) kind = static_cast<olap::VarType>(i);
    const XMLItem* groups = item.Count() > 0 ? item.GetItems(item.Count() - 1) : nullptr;
    if (groups && groups->Name() == u"groups") {
      for (int32_t g = 0; g < groups->Count(); ++g) {
        const XMLItem* own = groups->GetItems(g);
        if (own->Name() != u"group") continue;
        // Groups of an equal caption are extended rather than doubled. The index holds for the
        // whole member loop, as no group is added inside it.
        const int32_t index = CreateGroup(own->GetProp(u"name"));
        for (int32_t k = 0; k < own->Count(); ++k) {
          const XMLItem* member = own->GetItems(k);
          if (member->Name() != u"member") continue;
          int32_t position = -1;
          if (member->PropExists(u"nullvalue")) {
            position = NullMemberPosition();
          } else {
            core::Variant value;
            switch (kind) {
              case VarType::olvtOrdinal:
                value = core::Variant(member->GetPropAsInt64(u"value"));
                break;
              case VarType::olvtFloat:
                value = core::Variant(member->GetPropAsFloat(u"value"));
                break;
              case VarType::olvtDate:
                value = core::Variant::FromDate(member->GetPropAsDateTime(u"value"));
                break;
              case VarType::olvtString:
                value = core::Variant(member->GetProp(u"value"));
                break;
            }
            position = PositionOfValue(value);
          }
          // A member the field does not hold is skipped, as is one of the other group.
          if (position >= 0 && !Group(index)->IsOther) MoveToGroup(position, Group(index));
        }
      }
    }
  } catch (...) {
    EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
    throw;
  }
  EndCubeChange({ChangeInCube::chc_GroupsChanged}, -2);
}

// ---- value groups

UVSGroupManager::UVSGroupManager(BaseUniqueValues* uniqueValues)
    : CommonGroupManager(uniqueValues) {
  // Runs here because the virtual member functions reach this class only once the base constructor
  // has finished.
  CreateOtherGV();
}

int32_t UVSGroupManager::GetUVCount() const {
  return uniqueValues_->Count();
}

String UVSGroupManager::GetCaptionOfUV(int32_t position) const {
  return uniqueValues_->GetCaption(position);
}

GroupMember UVSGroupManager::MemberAt(int32_t position) const {
  // A value group's member is the address of its CommonUV, stored as a GroupMember. The other
  // methods of this class cast it back, so the manager must not keep a member whose value object
  // has been destroyed.
  return reinterpret_cast<GroupMember>(uniqueValues_->GetUValue(position));
}

int32_t UVSGroupManager::IndexOfUV(GroupMember member) const {
  // Read from the value object on each call, so positions follow a renumbering at once, but the
  // order of ListUV does not; Rebuild restores that.
  return reinterpret_cast<const CommonUV*>(member)->Index;
}

int32_t UVSGroupManager::PositionOfValue(const core::Variant& value) const {
  // Null and empty are handled before the lookup and both mean the null member, or -1 if there is
  // none.
  if (value.IsEmpty() || value.IsNull()) return NullMemberPosition();
  try {
    return uniqueValues_->GetUVIndex(value);
  } catch (const core::Exception&) {
    return -1;  // a value the field's type cannot hold
  }
}

core::Variant UVSGroupManager::MemberValue(GroupMember member) const {
  const auto* uv = reinterpret_cast<const CommonUV*>(member);
  // The null member is recognised by its address and reported as a Null variant, which
  // SaveGroupsToXML writes as nullvalue.
  if (uniqueValues_->HasNull() && uniqueValues_->NullValue() == uv) return core::Variant::Null();
  return uniqueValues_->GetValueAsVariant(uv);
}

olap::VarType UVSGroupManager::XMLVarType() const {
  // Without a field, values are treated as text.
  CommonField* field = uniqueValues_->fcField();
  return field ? field->olVarType() : VarType::olvtString;
}

int32_t UVSGroupManager::NullMemberPosition() const {
  return uniqueValues_->HasNull() ? uniqueValues_->NullValue()->Index : -1;
}

// ---- path groups

PathGroupManager::PathGroupManager(BaseUniqueValues* uniqueValues, CommonStdPathDTP* processor)
    : CommonGroupManager(uniqueValues), processor_(processor) {
  // processor_ has to be set by now, since counting and reading the members both go through it.
  CreateOtherGV();
}

int32_t PathGroupManager::GetUVCount() const {
  return processor_->Count();
}

String PathGroupManager::GetCaptionOfUV(int32_t position) const {
  return processor_->GetCaptionAtIndex(position);
}

GroupMember PathGroupManager::MemberAt(int32_t position) const {
  // A path group's member is the processor's integer path value, not an address as in
  // UVSGroupManager.
  return processor_->GetValueAtIndex(position);
}

int32_t PathGroupManager::IndexOfUV(GroupMember member) const {
  // Looks the position up from the path value on each call, so every step of SlotOf and every
  // comparison in a sort costs one processor lookup.
  return processor_->GetIndexAtValue(static_cast<int32_t>(member));
}

int32_t PathGroupManager::PositionOfValue(const core::Variant& value) const {
  return processor_->GetUVIndex(value);
}

core::Variant PathGroupManager::MemberValue(GroupMember member) const {
  return processor_->AsVariant(static_cast<int32_t>(member));
}

int32_t PathGroupManager::NullMemberPosition() const {
  // Null has a path value of its own here, so its position comes from the same lookup as any other
  // member.
  return processor_->GetIndexAtValue(processor_->NullPathValue());
}

}  // namespace qv::olap
