// Range conditions (every compare object and condition, joins, texts and the XML form)
// and user groups (the other group, moves, deletion, values added later, the group block
// and the groups document).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/groups.h"
#include "olap/cube/ranges.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "platform/text/locale_format.h"

namespace qv::olap::ranges_groups_test {
namespace {

using core::String;
using core::Variant;

// ---- ranges

struct RangeCase {
  // Printed with a failed check, so a broken row can be found by its name.
  const char* What;
  // Decides which of the settings below count: a value or date row uses Value with Low and High, a
  // text row uses Text, Pattern and IgnoreCase, and the null rows use none of them.
  RangeCompareObject Compare;
  RangeValueCondition Value;
  RangeTextCondition Text;
  // The single operand of conditions such as greater or equal; High matters just for between and
  // beyond. The "greater" row has Low 3 and High 0 to show that a smaller High does no harm there.
  double Low;
  double High;
  const char16_t* Pattern;
  bool IgnoreCase;
  Variant Tested;
  bool Expected;
};

// Each row fills in every setting, also those its compare object ignores, so a row also shows that
// the ignored ones do not leak into the result. Beyond is not a plain negation of between: 5 in
// 1..5 fails beyond because the bounds are inside, yet the text "12" fails it too, since a text is
// not a number at all.
TEST(OlapRanges, EveryCompareObjectAndCondition) {
  using O = RangeCompareObject;
  using V = RangeValueCondition;
  using T = RangeTextCondition;
  const double inf = std::numeric_limits<double>::infinity();
  // A whole day number, so the date rows can add fractions as times of day. Between day - 1 and
  // day + 0.1 accepts day + 0.9 just because all three are cut to whole days first; compared as
  // plain numbers it would be above the high bound.
  const double day = core::EncodeDate(2024, 3, 5);
  const RangeCase cases[] = {
      {"new range takes every number", O::rcoValue, V::rvcBetween, T::rtcContains, -inf, inf, u"",
       true, Variant(-1e300), true},
      {"between: low bound", O::rcoValue, V::rvcBetween, T::rtcContains, 1, 5, u"", true,
       Variant(1), true},
      {"between: high bound", O::rcoValue, V::rvcBetween, T::rtcContains, 1, 5, u"", true,
       Variant(5), true},
      {"between: below", O::rcoValue, V::rvcBetween, T::rtcContains, 1, 5, u"", true,
       Variant(0.999), false},
      {"between: above", O::rcoValue, V::rvcBetween, T::rtcContains, 1, 5, u"", true,
       Variant(5.001), false},
      {"beyond: a bound", O::rcoValue, V::rvcBeyond, T::rtcContains, 1, 5, u"", true, Variant(5),
       false},
      {"beyond: above", O::rcoValue, V::rvcBeyond, T::rtcContains, 1, 5, u"", true, Variant(5.001),
       true},
      {"a text never is a value", O::rcoValue, V::rvcBeyond, T::rtcContains, 1, 5, u"", true,
       Variant(u"12"), false},
      {"null counts as 0", O::rcoValue, V::rvcEqual, T::rtcContains, 0, 9, u"", true,
       Variant::Null(), true},
      {"not equal", O::rcoValue, V::rvcNotEqual, T::rtcContains, 3, 9, u"", true, Variant(3),
       false},
      {"greater", O::rcoValue, V::rvcGreater, T::rtcContains, 3, 0, u"", true, Variant(3), false},
      {"less", O::rcoValue, V::rvcLess, T::rtcContains, 3, 0, u"", true, Variant(2), true},
      {"greater or equal", O::rcoValue, V::rvcGreaterOrEqual, T::rtcContains, 3, 0, u"", true,
       Variant(3), true},
      {"less or equal", O::rcoValue, V::rvcLessOrEqual, T::rtcContains, 3, 0, u"", true,
       Variant(3.5), false},
      {"a date is a number too", O::rcoValue, V::rvcGreater, T::rtcContains, 1, 0, u"", true,
       Variant::FromDate(day), true},
      {"contains, ignoring case", O::rcoText, V::rvcBetween, T::rtcContains, 0, 0, u"AB", true,
       Variant(u"xaby"), true},
      {"contains, with case", O::rcoText, V::rvcBetween, T::rtcContains, 0, 0, u"AB", false,
       Variant(u"xaby"), false},
      {"contains, locale mapping", O::rcoText, V::rvcBetween, T::rtcContains, 0, 0, u"ÄÖ", true,
       Variant(u"xäöy"), true},
      {"not contains", O::rcoText, V::rvcBetween, T::rtcNotContains, 0, 0, u"b", true,
       Variant(u"xaby"), false},
      {"starts with", O::rcoText, V::rvcBetween, T::rtcStartsWith, 0, 0, u"XA", true,
       Variant(u"xaby"), true},
      {"starts with the empty pattern", O::rcoText, V::rvcBetween, T::rtcStartsWith, 0, 0, u"",
       true, Variant(u"x"), true},
      {"ends with", O::rcoText, V::rvcBetween, T::rtcEndsWith, 0, 0, u"by", true, Variant(u"xaby"),
       true},
      {"ends with the empty pattern", O::rcoText, V::rvcBetween, T::rtcEndsWith, 0, 0, u"", true,
       Variant(u"x"), false},
      {"a number as text", O::rcoText, V::rvcBetween, T::rtcStartsWith, 0, 0, u"12", true,
       Variant(123), true},
      {"whole days", O::rcoDate, V::rvcEqual, T::rtcContains, day + 0.75, 0, u"", true,
       Variant::FromDate(day + 0.25), true},
      {"whole days: next day", O::rcoDate, V::rvcLess, T::rtcContains, day + 0.75, 0, u"", true,
       Variant::FromDate(day + 1.1), false},
      {"whole days: between", O::rcoDate, V::rvcBetween, T::rtcContains, day - 1, day + 0.1, u"",
       true, Variant::FromDate(day + 0.9), true},
      {"only dates are dates", O::rcoDate, V::rvcEqual, T::rtcContains, day, 0, u"", true,
       Variant(day), false},
      {"null", O::rcoNull, V::rvcBetween, T::rtcContains, 0, 0, u"", true, Variant(), true},
      {"null: a value", O::rcoNull, V::rvcBetween, T::rtcContains, 0, 0, u"", true, Variant(0),
       false},
      {"not null", O::rcoNotNull, V::rvcBetween, T::rtcContains, 0, 0, u"", true, Variant::Null(),
       false},
      {"not null: the empty text", O::rcoNotNull, V::rvcBetween, T::rtcContains, 0, 0, u"", true,
       Variant(u""), true},
  };
  // A new list for each row keeps settings of one row out of the next.
  for (const RangeCase& c : cases) {
    Ranges ranges;
    Range* r = ranges.Add();
    // Checked before the setters run, as this is the default a new range gets from a list whose
    // DefaultCompareObject was not changed.
    EXPECT_EQ(r->CompareObject(), O::rcoValue) << c.What;
    r->SetCompareObject(c.Compare);
    r->SetValueCondition(c.Value);
    r->SetTextCondition(c.Text);
    r->SetLowRange(c.Low);
    r->SetHighRange(c.High);
    r->SetText(c.Pattern);
    r->SetIgnoreCase(c.IgnoreCase);
    EXPECT_EQ(r->Match(c.Tested), c.Expected) << c.What;
    // A list of one range has nothing to join, so it must answer the same as the range itself.
    EXPECT_EQ(ranges.Match(c.Tested), c.Expected) << c.What;
  }
}

// The operator stored on a range joins it to the range after it, so the last range's operator has
// nothing to act on. The list evaluates strictly in order, without giving AND precedence over OR.
TEST(OlapRanges, JoinsRunLeftToRightAndDeletionHandsTheJoinOn) {
  Ranges ranges;
  int changes = 0;
  ranges.OnChange = [&changes](platform::components::Persistent&) { ++changes; };
  EXPECT_TRUE(ranges.Match(Variant(7)));  // empty: everything
  // Returns the range the list has just made, so that the caller can set its operator in the same
  // statement.
  auto add = [&ranges](RangeValueCondition c, double low) {
    Range* r = ranges.Add();
    r->SetValueCondition(c);
    r->SetLowRange(low);
    return r;
  };
  // A: v > 10, B: v < 20, C: v = 5; [A and B or C] is (A and B) or C.
  add(RangeValueCondition::rvcGreater, 10)->SetOperator(RangeBinaryOperator::rboAnd);
  add(RangeValueCondition::rvcLess, 20)->SetOperator(RangeBinaryOperator::rboOr);
  add(RangeValueCondition::rvcEqual, 5);
  EXPECT_TRUE(ranges.Match(Variant(15)));
  // The value that tells the groupings apart: A fails and C holds, so (A and B) or C is true,
  // while A and (B or C) would be false.
  EXPECT_TRUE(ranges.Match(Variant(5)));
  EXPECT_FALSE(ranges.Match(Variant(25)));
  // B alone holds here, which is not enough: false and true gives false, and C is false as well.
  EXPECT_FALSE(ranges.Match(Variant(0)));

  // Three ranges joined by OR then AND: deleting the middle one joins the others by AND.
  Ranges three;
  three.Add()->SetOperator(RangeBinaryOperator::rboOr);
  three.Add()->SetOperator(RangeBinaryOperator::rboAnd);
  three.Add();
  // The range before the deleted one takes over its operator, so item 0 changes from OR to AND.
  three.Delete(1);
  ASSERT_EQ(three.Count(), 2);
  EXPECT_EQ(three.Operator(0), RangeBinaryOperator::rboAnd);

  // Adding and setting up the ranges may already have raised the counter, so the checks compare
  // with this count rather than with a fixed number.
  const int before = changes;
  ranges.SetOperator(0, RangeBinaryOperator::rboAnd);  // the same: no signal
  EXPECT_EQ(changes, before);
  ranges.SetOperator(0, RangeBinaryOperator::rboOr);
  EXPECT_EQ(changes, before + 1);

  // A range's own signal: once per real change, once at the end of an update.
  int own = 0;
  Range* r = ranges.GetItem(0);
  r->OnChange = [&own](platform::components::Persistent&) { ++own; };
  // Item 0 was made with the low bound 10, so this sets an equal value and must not signal. The
  // text "x" below is then the first counted change.
  r->SetLowRange(10);  // unchanged
  r->SetText(u"x");
  // Between BeginUpdate and EndUpdate the signals are held back: "y" and "z" are two changes, yet
  // the counter stays at 1 until EndUpdate raises it once to 2.
  r->BeginUpdate();
  r->SetText(u"y");
  r->SetText(u"z");
  EXPECT_EQ(own, 1);
  r->EndUpdate();
  EXPECT_EQ(own, 2);
}

TEST(OlapRanges, TextsUseTheLocaleAndTheXMLFormKeepsEverySetting) {
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  settings.DecimalSeparator = u',';
  // Stays in force for later code too, until ResetUserFormatSettings below. The checks in between
  // are EXPECTs, which do not leave the test when they fail, so the reset is still reached.
  platform::text::SetUserFormatSettings(settings);
  Ranges ranges;
  Range* between = ranges.Add();
  between->SetLowRange(1.5);
  between->SetHighRange(2);
  // The condition was never set, so this also shows that a new range starts as between. Both
  // bounds get two decimals, even the whole number 2.
  EXPECT_EQ(between->AsString(), u"Cell value between 1,50 and 2,00");
  Range* text = ranges.Add();
  text->SetCompareObject(RangeCompareObject::rcoText);
  text->SetTextCondition(RangeTextCondition::rtcEndsWith);
  text->SetText(u"ab");
  EXPECT_EQ(text->AsString(), u"Cell text ends with 'ab'");
  // The list text is the texts of its ranges run together, with no separator between them.
  EXPECT_EQ(ranges.AsString(), u"Cell value between 1,50 and 2,00Cell text ends with 'ab'");
  Range* null = ranges.Add();
  null->SetCompareObject(RangeCompareObject::rcoNotNull);
  EXPECT_EQ(null->AsString(), u"Cell value is not null");
  platform::text::ResetUserFormatSettings();

  platform::storage::XMLItem item;
  text->SetIgnoreCase(false);
  // A text range does not use its low bound, but the XML form must still carry it, so that
  // switching the compare object after loading finds the old bound.
  text->SetLowRange(-3.25);
  text->SaveToXML(item);
  // Enumerations are stored by their names, so renaming an enumerator would change the stored
  // form.
  EXPECT_EQ(item.GetProp(u"CompareObject"), u"rcoText");
  EXPECT_EQ(item.GetProp(u"TextCondition"), u"rtcEndsWith");
  Ranges copies;
  Range* back = copies.Add();
  back->LoadFromXML(item);
  EXPECT_EQ(back->CompareObject(), RangeCompareObject::rcoText);
  EXPECT_EQ(back->TextCondition(), RangeTextCondition::rtcEndsWith);
  EXPECT_EQ(back->LowRange(), -3.25);
  EXPECT_FALSE(back->IgnoreCase());
  EXPECT_EQ(back->Text(), u"ab");
  // An unknown name leaves the setting; missing bounds read 0, a missing IgnoreCase false.
  platform::storage::XMLItem partial;
  partial.SetProp(u"CompareObject", u"rcoSomething");
  Range* fresh = copies.Add();
  // Set to something other than the default rcoValue, so that a setting left alone can be told
  // from one reset to its default.
  fresh->SetCompareObject(RangeCompareObject::rcoDate);
  fresh->LoadFromXML(partial);
  EXPECT_EQ(fresh->CompareObject(), RangeCompareObject::rcoDate);
  EXPECT_EQ(fresh->LowRange(), 0);
  EXPECT_EQ(fresh->HighRange(), 0);
  EXPECT_FALSE(fresh->IgnoreCase());

  // Assign copies every item and the default compare object.
  ranges.SetDefaultCompareObject(RangeCompareObject::rcoNull);
  Ranges assigned;
  assigned.Assign(ranges);
  // An ASSERT, because the lines below read item 1 and need it to exist.
  ASSERT_EQ(assigned.Count(), 3);
  EXPECT_EQ(assigned.DefaultCompareObject(), RangeCompareObject::rcoNull);
  EXPECT_EQ(assigned.GetItem(1)->Text(), u"ab");
  // Done last since it adds a fourth range. It shows that the copied default is really used for
  // new ranges and not just reported.
  EXPECT_EQ(assigned.Add()->CompareObject(), RangeCompareObject::rcoNull);
}

// ---- groups

ValueBuffer GroupIntValue(int32_t v) {
  // The buffer holds the integer's 4 bytes in the machine's order. The tests pass it to
  // AddNewValue and do not free it themselves.
  void* b = std::malloc(4);
  std::memcpy(b, &v, 4);
  return b;
}

// A list of the integers given (null pointers for null), loaded and sorted.
void LoadGroupValues(BaseUniqueValues& uv, const std::vector<int32_t>& values, bool withNull) {
  // The list is filled in loading mode and put in order once at the end. Sort must come before
  // SetIndex, so that the indexes are positions in sorted order. The null is added last but ends
  // up at index 0: 1, 5, 9, 12 with a null become the indexes 1 to 4.
  uv.SetLoading(true);
  CommonUV* r = nullptr;
  for (int32_t v : values) uv.AddNewValue(GroupIntValue(v), r);
  if (withNull) uv.AddNewValue(nullptr, r);
  uv.Sort(true);
  uv.SetIndex();
  uv.SetLoading(false);
  uv.Recapacity();
}

// Gives the value indexes of a group in the order the manager keeps them, which the tests expect
// to be ascending whatever the order of adding.
std::vector<int32_t> Members(const CommonGroupManager& g, int32_t group) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < g.GetCountInGroup(group); ++k)
    out.push_back(g.GetUVIndexInGroup(group, k));
  return out;
}

// Reads up to the first negative index instead of using CountInNonGroups, because that count is 0
// while the other group is shown. This way it works for a shown and a hidden other group alike.
std::vector<int32_t> NonGrouped(const CommonGroupManager& g) {
  std::vector<int32_t> out;
  for (int32_t k = 0; g.GetUVIndexOfOther(k) >= 0; ++k) out.push_back(g.GetUVIndexOfOther(k));
  return out;
}

TEST(OlapGroups, OtherGroupMovesAndDeletion) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadGroupValues(uv, {10, 20, 30, 40, 50}, false);
  // The group manager can be reached just after SetWithGroup(true); before that the call throws.
  EXPECT_THROW(uv.GroupManager(), Error);
  uv.SetWithGroup(true);
  CommonGroupManager& g = uv.GroupManager();
  EXPECT_EQ(g.GroupCount(), 0);
  EXPECT_EQ(g.CountInNonGroups(), 5);
  EXPECT_EQ(g.OtherGroupIndex(), -1);
  // With the other group hidden, an ungrouped value has no group index. Once that group is shown,
  // the same call gives its index, 2 further down.
  EXPECT_EQ(uv.GetGroupIndexOfUV(0), -1);

  const int32_t north = g.CreateGroup(u"North");
  EXPECT_EQ(g.CreateGroup(u"North"), north);  // one group per caption
  EXPECT_EQ(g.GroupCount(), 1);
  // Added as 3 then 1 on purpose: the group must come back as 1, 3.
  g.AddUVInGroup(3, north);
  g.AddUVInGroup(1, north);
  EXPECT_EQ(Members(g, north), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(g.CountInNonGroups(), 3);
  EXPECT_EQ(uv.GetGroupIndexOfUV(3), north);
  EXPECT_TRUE(uv.GetUVInGroup(3));

  // The shown other group stays last when groups are made after it.
  const int32_t other = g.CreateOtherGroup();
  // A second call makes no second other group and returns the same index. That index goes stale
  // when South is made and takes position 1, so the lines below ask OtherGroupIndex again.
  EXPECT_EQ(g.CreateOtherGroup(), other);
  const int32_t south = g.CreateGroup(u"South");
  EXPECT_EQ(south, 1);
  EXPECT_EQ(g.OtherGroupIndex(), 2);
  EXPECT_EQ(g.GetCaption(2), u"Other");
  // The ungrouped values now belong to a visible group, so the non-group calls report nothing: a
  // count of 0 and an index of -1.
  EXPECT_EQ(g.CountInNonGroups(), 0);
  EXPECT_EQ(g.GetUVIndexInNonGroups(0), -1);
  EXPECT_EQ(uv.GetGroupIndexOfUV(0), 2);
  g.AddUVInGroup(0, g.OtherGroupIndex());  // already there: nothing
  // Value 1 is in North, and AddUVInGroup refuses to move it to the other group; RemoveUVFromGroup
  // below is the way to do that.
  EXPECT_THROW(g.AddUVInGroup(1, g.OtherGroupIndex()), Error);

  // A move from North to South: North has one less, the other group as many as before.
  g.AddUVInGroup(3, south);
  EXPECT_EQ(Members(g, north), (std::vector<int32_t>{1}));
  EXPECT_EQ(Members(g, south), (std::vector<int32_t>{3}));
  EXPECT_EQ(NonGrouped(g), (std::vector<int32_t>{0, 2, 4}));
  g.RemoveUVFromGroup(1);
  EXPECT_EQ(NonGrouped(g), (std::vector<int32_t>{0, 1, 2, 4}));
  g.RemoveUVFromGroup(1);  // already in the other group
  // Just value 3 in South is left. The other group's values are not counted, although that group
  // is shown at this point.
  EXPECT_EQ(g.CountInAllGroups(), 1);

  // Deleting the shown other group only hides it; deleting a user group frees its values.
  g.DeleteGroup(g.OtherGroupIndex());
  EXPECT_EQ(g.OtherGroupIndex(), -1);
  EXPECT_EQ(g.GroupCount(), 2);
  // North lies before South and keeps its index, so north can still be used below. Value 3 returns
  // to its place between 2 and 4, not to the end.
  g.DeleteGroup(south);
  EXPECT_EQ(g.GroupCount(), 1);
  EXPECT_EQ(NonGrouped(g), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(g.CountInNonGroups(), 5);

  // Captions: an empty caption is a caption; the other caption follows OtherCaption.
  const int32_t empty = g.CreateGroup(u"");
  EXPECT_EQ(g.GetCaption(empty), u"");
  g.SetCaption(empty, u"West");
  EXPECT_EQ(g.GetGroupIndex(u"West"), empty);
  g.SetOtherCaption(u"Rest");
  // OtherCaption was set while the other group was hidden, and it is used when the group is shown
  // again.
  EXPECT_EQ(g.GetCaption(g.CreateOtherGroup()), u"Rest");

  // A value added later joins the other group in its place; positions move up.
  g.DeleteGroup(g.OtherGroupIndex());
  g.AddUVInGroup(4, north);
  CommonUV* r = nullptr;
  // Outside loading mode the value goes straight to its sorted place: 15 lands between 10 and 20
  // at index 1. The value 50 moves from index 4 to 5, and North must follow it, or it would hold
  // 40 instead.
  uv.AddNewValue(GroupIntValue(15), r);
  ASSERT_EQ(r->Index, 1);
  EXPECT_EQ(Members(g, north), (std::vector<int32_t>{5}));
  EXPECT_EQ(NonGrouped(g), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(g.GetUVIndexInNonGroups(1), 1);
  EXPECT_EQ(g.GetCaptionInNonGroups(1), uv.GetCaption(1));
}

TEST(OlapGroups, CreateGroupByRange) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadGroupValues(uv, {1, 5, 9, 12}, true);
  uv.SetWithGroup(true);
  Ranges ranges;
  Range* r = ranges.Add();
  r->SetLowRange(4);
  r->SetHighRange(10);
  CommonGroupManager& g = uv.GroupManager();
  // The null counts as 0 in a value range, so it falls below 4 and stays ungrouped, as do 1 and
  // 12.
  const int32_t mid = g.CreateGroupByRange(u"Mid", ranges);
  EXPECT_EQ(Members(g, mid), (std::vector<int32_t>{2, 3}));  // 5 and 9 (the null is first)
}

// With the null at index 0, the values 10, 20 and 30 have the indexes 1 to 3.
TEST(OlapGroups, GroupBlockRoundTripAndHostileBlocks) {
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadGroupValues(uv, {10, 20, 30}, true);
  uv.SetWithGroup(true);
  CommonGroupManager& g = uv.GroupManager();
  const int32_t a = g.CreateGroup(u"A");
  const int32_t b = g.CreateGroup(u"B");
  g.AddUVInGroup(1, b);
  g.AddUVInGroup(3, a);
  g.AddUVInGroup(0, b);
  // CreateGroup returns the existing group for a known caption, so renaming is how two groups come
  // to share one. Loading must keep them apart and not look groups up by caption.
  g.SetCaption(b, u"A");  // two groups of one caption
  g.SetOtherCaption(u"Rest");
  g.CreateOtherGroup();
  core::MemoryStream block;
  uv.SaveToStream(block);
  block.SetPosition(0);
  BaseUniqueValues back(DataType::oldt_Integer);
  back.LoadFromStream(block);
  // The read must end exactly at the end of the block; stopping short or running past it would
  // misplace whatever follows in a longer stream.
  EXPECT_EQ(block.Position(), block.Size());
  ASSERT_TRUE(back.WithGroup());
  CommonGroupManager& h = back.GroupManager();
  EXPECT_EQ(h.GroupCount(), 2);  // both kept; the other group hidden again
  EXPECT_FALSE(h.ExistsOther());
  EXPECT_EQ(h.OtherCaption(), u"Rest");
  EXPECT_EQ(Members(h, 0), (std::vector<int32_t>{3}));
  EXPECT_EQ(Members(h, 1), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(h.GetCaption(1), u"A");
  // The block saves the same again once the other group is shown.
  h.CreateOtherGroup();
  core::MemoryStream again;
  back.SaveToStream(again);
  // Compares byte for byte. The other group has to be shown first, because it was shown when the
  // first block was written and loading hid it.
  EXPECT_EQ(again.Data(), block.Data());

  // Groups block after the values 10 and 20 (no null); each case breaks one item.
  auto groupBlock = [](int32_t count, int32_t other, int32_t members, int32_t position,
                       int32_t group) {
    core::MemoryStream s;
    const uint8_t head[] = {2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 20, 0, 0, 0, 0, 1};
    s.WriteBuffer(head, sizeof head);
    auto integer = [&s](int32_t v) { s.WriteBuffer(&v, 4); };
    integer(count);
    integer(other);
    // A negative count writes no captions at all, and the minimum caps how many a large count
    // would write.
    for (int32_t k = 0; k < std::min(count, 3); ++k) {
      const uint8_t caption[] = {1, 0, 'g'};
      s.WriteBuffer(caption, 3);
    }
    // One position and group pair follows whatever this count says, so the rows can claim a number
    // of members that the block does not hold.
    integer(members);
    integer(position);
    integer(group);
    s.SetPosition(0);
    // The lambda returns by value, so the bytes outlive the local stream.
    return s.Data();
  };
  struct BadGroups {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  // The limits come from the two values and the groups read: positions 0 and 1 are valid, so 2
  // fails, and with one group just group 0 is valid. In the last row group 0 is itself the other
  // group, which may not list members.
  const BadGroups bad[] = {
      {"negative group count", groupBlock(-1, -1, 1, 0, 0)},
      {"other index outside", groupBlock(1, 4, 1, 0, 0)},
      {"negative member count", groupBlock(1, -1, -1, 0, 0)},
      {"more members than values", groupBlock(1, -1, 3, 0, 0)},
      {"position outside the values", groupBlock(1, -1, 1, 2, 0)},
      {"negative position", groupBlock(1, -1, 1, -1, 0)},
      {"group outside the groups read", groupBlock(1, -1, 1, 0, 1)},
      {"a member of the other group", groupBlock(2, 0, 1, 0, 0)},
  };
  for (const BadGroups& c : bad) {
    core::MemoryStream s;
    s.WriteBuffer(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size()));
    s.SetPosition(0);
    // A new list for each case, so that nothing read before an exception reaches the next one.
    BaseUniqueValues target(DataType::oldt_Integer);
    EXPECT_THROW(target.LoadFromStream(s), Error) << c.What;
  }
  core::MemoryStream good;
  // The same builder with valid numbers loads, which shows that the cases above fail through the
  // changed item and not through the shared head.
  const std::vector<uint8_t> ok = groupBlock(1, -1, 1, 1, 0);
  good.WriteBuffer(ok.data(), static_cast<int64_t>(ok.size()));
  good.SetPosition(0);
  BaseUniqueValues target(DataType::oldt_Integer);
  target.LoadFromStream(good);
  EXPECT_EQ(Members(target.GroupManager(), 0), (std::vector<int32_t>{1}));
}

TEST(OlapGroups, GroupsDocumentSkipsMissingMembers) {
  const char* const xml =
      "<?xml version=\"1.0\"?><groups version=\"2\"><Field name=\"n\" ExistsOther=\"-1\" "
      "OtherCaption=\"Others\" olVarType=\"olvtOrdinal\"><groups>"
      "<group name=\"Low\"><member value=\"10\"/><member value=\"11\"/><member nullvalue=\"\"/>"
      "</group><group name=\"Others\"/></groups></Field></groups>";
  platform::storage::XMLDocument doc;
  doc.SetAsText(core::U16(xml));
  BaseUniqueValues uv(DataType::oldt_Integer);
  LoadGroupValues(uv, {10, 20}, true);
  // Grouping was not switched on by hand: loading the document does it, as GroupManager below
  // would throw otherwise.
  uv.LoadGroupsFromXML(*doc.Root().GetItems(0));
  CommonGroupManager& g = uv.GroupManager();
  // The shown other group is included: Low and Others make two.
  ASSERT_EQ(g.GroupCount(), 2);
  EXPECT_EQ(g.GetCaption(0), u"Low");
  EXPECT_EQ(g.OtherGroupIndex(), 1);                       // "Others" named the shown other group
  EXPECT_EQ(Members(g, 0), (std::vector<int32_t>{0, 1}));  // the null and 10; 11 is absent

  // What the list writes reads back to the same groups.
  platform::storage::XMLItem root;
  uv.SaveGroupsToXML(root, false);
  ASSERT_EQ(root.Count(), 1);
  BaseUniqueValues copy(DataType::oldt_Integer);
  // The members are matched to values already in the list and missing ones are skipped, so the
  // copy needs the same values before its groups are read.
  LoadGroupValues(copy, {10, 20}, true);
  copy.LoadGroupsFromXML(*root.GetItems(0));
  EXPECT_EQ(Members(copy.GroupManager(), 0), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(copy.GroupManager().ExistsOther());
  EXPECT_EQ(copy.GroupManager().OtherCaption(), u"Others");
}

}  // namespace
}  // namespace qv::olap::ranges_groups_test
