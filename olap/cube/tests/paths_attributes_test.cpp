// Date and time paths (parts, week codes, path values and blocks, path fields added and
// removed with their alerts, path groups), date, time and custom attributes, and the
// cube's groups document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/fields.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::paths_attributes_test {
namespace {

using core::String;
using core::Variant;

// kIso turns on both switches and kPlain turns both off, so week numbers and weekdays change
// together in these tests.
constexpr DateTimeConsts kIso{true, true};
constexpr DateTimeConsts kPlain{false, false};

// The date serial is shifted by kDateDayDelta to the day numbers that DecodeDateParts takes, where
// zero and below mean no date.
int32_t DayOf(int32_t y, int32_t m, int32_t d) {
  return static_cast<int32_t>(core::EncodeDate(y, m, d)) + kDateDayDelta;
}

TEST(OlapDateParts, WeekCodesWeekdaysAndLimits) {
  struct WeekCase {
    int32_t Y, M, D;
    int32_t Iso, Plain;
  };
  // A code below 100 is a week of the previous year, 100 plus the week is the date's own year, and
  // 200 is week 1 of the next. In ISO counting a week belongs to the year of its Thursday: for
  // Friday 2021-01-01 that is 2020-12-31, hence code 53. Plain counting keeps a date in its own
  // year, so the same day gives 101.
  const WeekCase weeks[] = {
      {2018, 1, 1, 101, 101},    // a Monday: week 1 in both modes
      {2021, 1, 1, 53, 101},     // a Friday: week 53 of 2020, or week 1 of its own year
      {2024, 12, 30, 200, 153},  // a Monday: week 1 of 2025, or week 53
      {2020, 12, 31, 153, 153}, {2021, 1, 4, 101, 101},
  };
  for (const WeekCase& w : weeks) {
    const int32_t day = DayOf(w.Y, w.M, w.D);
    EXPECT_EQ(WeekCode(DecodeDateParts(day, true, kIso)), w.Iso) << w.Y << "-" << w.M;
    EXPECT_EQ(WeekCode(DecodeDateParts(day, true, kPlain)), w.Plain) << w.Y << "-" << w.M;
    // The week is worked out on request; without the flag it stays 0.
    EXPECT_EQ(DecodeDateParts(day, false, kIso).Week, 0);  // no week-number path
  }
  // 2024-06-02 is a Sunday.
  EXPECT_EQ(DecodeDateParts(DayOf(2024, 6, 2), false, kIso).DayOfWeek, 7);
  // The same Sunday is day 7 in ISO numbering and day 1 in the plain one.
  EXPECT_EQ(DecodeDateParts(DayOf(2024, 6, 2), false, kPlain).DayOfWeek, 1);
  // The last date with a four-digit year, followed by the end of a leap year, checks the upper
  // limits of the parts: day 365 against 366.
  const DateParts last = DecodeDateParts(DayOf(9999, 12, 31), true, kIso);
  EXPECT_EQ(last.Year, 9999);
  EXPECT_EQ(last.DayOfYear, 365);
  EXPECT_EQ(last.Quarter, 4);
  EXPECT_EQ(last.HalfYear, 2);
  const DateParts leap = DecodeDateParts(DayOf(2024, 12, 31), false, kIso);
  EXPECT_EQ(leap.DayOfYear, 366);
  EXPECT_EQ(leap.Month, 12);
  EXPECT_EQ(leap.Day, 31);
  // Day numbers of zero and below give zero in all these parts, the value that date paths keep for
  // null.
  for (int32_t below : {0, -5}) {
    const DateParts none = DecodeDateParts(below, true, kIso);
    EXPECT_EQ(none.Year + none.Month + none.Day + none.DayOfWeek + none.Week, 0);
  }
  // The argument is the number of milliseconds since midnight: 13:07:59.998 is 47279998.
  const TimeParts t = DecodeTimeParts(((13 * 60 + 7) * 60 + 59) * 1000 + 998);
  EXPECT_EQ(t.Hour, 13);
  EXPECT_EQ(t.Minute, 7);
  EXPECT_EQ(t.Second, 59);
  EXPECT_EQ(t.Millisecond, 998);
}

TEST(OlapDateParts, IsoWeekCodesMatchPython) {
  if (test::FindProgram("python3").empty()) QV_PEER_MISSING() << "python3 is not installed";
  // One line per day of 1601-2400: the week code python's isocalendar gives.
  const std::string script =
      "import datetime\n"
      "d=datetime.date(1601,1,1); e=datetime.date(2400,12,31); one=datetime.timedelta(1)\n"
      "out=[]\n"
      "while d<=e:\n"
      "  y,w,_=d.isocalendar()\n"
      "  out.append(str(w+100 if y==d.year else (w if y<d.year else 200)))\n"
      "  d+=one\n"
      "print(' '.join(out))\n";
  // The script builds the same codes from isocalendar: the week plus 100 when the ISO year equals
  // the date's year, the bare week when it is smaller, and otherwise 200, since a date can reach
  // just week 1 of the following year.
  std::string output;
  ASSERT_EQ(test::RunProgram({"python3", "-c", script}, output), 0) << output;
  // The range is two full 400-year cycles of the Gregorian calendar, so it meets each combination
  // of leap year and starting weekday.
  const int32_t first = DayOf(1601, 1, 1);
  const int32_t last = DayOf(2400, 12, 31);
  // This position moves through the output once, in step with the day, so both sides have to list
  // the days in the same order without gaps.
  size_t at = 0;
  int32_t mismatches = 0;
  for (int32_t day = first; day <= last; ++day) {
    while (at < output.size() && output[at] == ' ') ++at;
    ASSERT_LT(at, output.size()) << "python gave too few days";
    int32_t expected = 0;
    for (; at < output.size() && output[at] >= '0' && output[at] <= '9'; ++at)
      expected = expected * 10 + (output[at] - '0');
    // The count goes up for each mismatch, but just the first four are reported, so a systematic
    // error does not flood the log.
    if (WeekCode(DecodeDateParts(day, true, kIso)) != expected && ++mismatches < 5)
      ADD_FAILURE() << "day " << day << ": python " << expected;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(OlapPathProcessors, DistinctValuesInOrder) {
  // Months 3, 1, 3 and a null date.
  CommonDatePathDTP months(nullptr, nullptr, DateType::odt_Month);
  const int32_t m[] = {3, 1, 3, 0};
  // Each call gives the path value of one base value, named by its index. CreatePathUVsArray then
  // sorts the values and drops duplicates: 3, 1, 3, 0 becomes 0, 1, 3, and base value 0, month 3,
  // points to position 2.
  for (int32_t i = 0; i < 4; ++i) months.AddPathValue(m[i], i);
  months.CreatePathUVsArray();
  ASSERT_EQ(months.Count(), 3);
  EXPECT_EQ(months.GetValueAtIndex(0), 0);
  EXPECT_EQ(months.GetValueAtIndex(1), 1);
  EXPECT_EQ(months.GetValueAtIndex(2), 3);
  EXPECT_TRUE(months.GetIsNullAtIndex(0));
  EXPECT_EQ(months.GetIndexAtBaseUVIndex(0), 2);
  int32_t at = -1;
  EXPECT_FALSE(months.FindIndexAtValue(2, at));
  // On a miss the index is the place where the value belongs: month 2 would go between 1 and 3, at
  // position 2.
  EXPECT_EQ(at, 2);
  EXPECT_TRUE(months.FindIndexAtValue(0, at));
  EXPECT_EQ(at, 0);
  // After loading a new value is inserted in order.
  months.InsertValue(4);
  // Month 2 for base value 4 goes in at position 2 and pushes month 3 up. The position kept for
  // base value 0 must follow, from 2 to 3.
  months.InsertPathValue(2, 4);
  EXPECT_EQ(months.GetIndexAtValue(2), 2);
  EXPECT_EQ(months.GetIndexAtBaseUVIndex(0), 3);

  CommonTimePathDTP hours(nullptr, nullptr, TimeType::ott_Hour);
  // Time paths mark null with -1, because 0 is a real hour, midnight. Date paths can use 0, since
  // no month, day or year in use is 0.
  const int32_t h[] = {23, 0, -1};
  for (int32_t i = 0; i < 3; ++i) hours.AddPathValue(h[i], i);
  hours.CreatePathUVsArray();
  ASSERT_EQ(hours.Count(), 3);
  EXPECT_EQ(hours.GetValueAtIndex(0), -1);
  EXPECT_EQ(hours.GetValueAtIndex(1), 0);
  EXPECT_EQ(hours.GetValueAtIndex(2), 23);
  EXPECT_TRUE(hours.AsVariant(-1).IsEmpty());
  // A null looked up as a variant finds the entry for -1, which sorts first.
  EXPECT_EQ(hours.GetUVIndex(Variant::Null()), 0);

  // A null between two years does not hide the smallest year seen; 9999 fits.
  CommonDatePathDTP years(nullptr, nullptr, DateType::odt_Year);
  const int32_t y[] = {2000, 0, 2030, 9999};
  for (int32_t i = 0; i < 4; ++i) years.AddPathValue(y[i], i);
  years.CreatePathUVsArray();
  ASSERT_EQ(years.Count(), 4);
  // Position 0 belongs to the null, so the smallest real year is at position 1.
  EXPECT_EQ(years.GetValueAtIndex(1), 2000);
  EXPECT_EQ(years.GetValueAtIndex(3), 9999);

  CommonDatePathDTP days(nullptr, nullptr, DateType::odt_DayOfYear);
  // 366 is the largest day of a year, and it is added first to show that the order of arrival does
  // not matter. There is no null here, so the list holds just the two days.
  days.AddPathValue(366, 0);
  days.AddPathValue(1, 1);
  days.CreatePathUVsArray();
  EXPECT_EQ(days.Count(), 2);
  EXPECT_EQ(days.GetValueAtIndex(1), 366);
}

// ---- a cube with one date-time field

const char* const kDayFieldXml =
    "<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
    "<Field CubeFieldName=\"Day\" CubeFieldDisplayLabel=\"Sale day\" NullStr=\"none\" "
    "DataType=\"oldt_DateTime\"/><Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
    "</Fields></CubeFields>";

// The block holds the raw bytes of the double. A null value has no block at all and is passed as
// nullptr.
ValueBuffer DateTimeBuffer(double v) {
  void* b = std::malloc(sizeof v);
  std::memcpy(b, &v, sizeof v);
  return b;
}

// Holds copies of the alert's fields, because the alert itself is just lent to the handler for the
// length of the call. Split is -2 for an alert that is not about splits.
struct AlertSeen {
  ChangesInCube Changes;
  int32_t FieldIndex;
  bool Splits;
  const void* Master;
  int32_t Split;
};

// A cube whose field "Day" holds one record per value given (NaN: null).
class DatesCube {
 public:
  // The steps build on each other: the fields come first, then the source holder whose records
  // refer to them, then the values. Values are added while loading is on and are sorted and
  // indexed before it goes off. The change handler is attached last, so the alerts of loading
  // itself are not recorded.
  explicit DatesCube(const std::vector<double>& values) {
    platform::storage::XMLDocument doc;
    doc.SetAsText(core::U16(kDayFieldXml));
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    day = static_cast<CommonUVField*>(cube.GetFields().GetItem(0));
    BaseUniqueValues& uv = *day->UniqueValues();
    cube.NewSourceHolder();
    uv.SetLoading(true);
    for (double v : values) {
      // A record is a row of cells, one per field. AddNewValue places the unique value in the cell
      // for "Day"; the cell for "Qty" is not touched.
      CommonUV** row = cube.SourceHolder().AddRecord();
      uv.AddNewValue(std::isnan(v) ? nullptr : DateTimeBuffer(v), row[0]);
    }
    uv.Sort(true);
    uv.SetIndex();
    uv.SetLoading(false);
    // The handler keeps the address of this object, so a DatesCube must stay where it was built
    // and not be copied or moved.
    cube.OnChanged = [this](Component&, const ChangeAlert& alert) {
      const auto& a = static_cast<const CubeChangeAlert&>(alert);
      const auto* s = dynamic_cast<const CubeSplitsChangeAlert*>(&alert);
      seen.push_back({a.ChangesInCube(), a.FieldIndex(), s != nullptr,
                      s ? s->MasterField() : nullptr, s ? s->SplitFieldIndex() : -2});
    };
  }
  BaseUniqueValues& Values() { return *day->UniqueValues(); }
  SplitManager& Split() { return Values().SplitManager(); }
  // The path value of every record.
  std::vector<Variant> RecordValues(const CommonField* field) {
    // Values come out in record order, the order given to the constructor, and not in the sorted
    // order of the unique values.
    std::vector<Variant> out;
    for (int32_t r = 0; r < cube.SourceHolder().RecordsCount(); ++r)
      out.push_back(cube.SourceHolder().GetUniqueValueAsVariant(r, field));
    return out;
  }

  Cube cube;
  // Points to a field owned by the cube.
  CommonUVField* day = nullptr;
  std::vector<AlertSeen> seen;
};

double DT(int32_t y, int32_t m, int32_t d, int32_t h = 0, int32_t mi = 0) {
  // A date-time is the day number plus the time as a fraction of a day.
  return core::EncodeDate(y, m, d) + core::EncodeTime(h, mi, 0, 0);
}

// NaN never equals itself, so the constructor recognizes this mark with isnan and not by
// comparison.
const double kNull = std::numeric_limits<double>::quiet_NaN();

TEST(OlapDatePaths, PathFieldsAddedAndRemovedWithTheirAlerts) {
  DatesCube c({DT(2024, 3, 5, 13, 30), DT(2023, 1, 1, 8), kNull, DT(2024, 3, 9, 23, 59)});
  using C = ChangeInCube;
  // Nothing happens before date splitting is on.
  c.cube.AddDatePath(c.day, DateType::odt_Month);
  EXPECT_TRUE(c.seen.empty());
  // Dates and times have separate switches. The AddDatePath call that did nothing before now makes
  // the path and sends one alert.
  c.Split().SetUseDateSplit(true);
  c.Split().SetUseTimeSplit(true);
  c.cube.AddDatePath(c.day, DateType::odt_Month);
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_TRUE(c.seen[0].Splits);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{C::chc_AddedOneSplit});
  EXPECT_EQ(c.seen[0].FieldIndex, 0);
  EXPECT_EQ(c.seen[0].Master, c.day);
  CommonStdPathField* month = c.Split().DatePathsManager().GetDatePathField(DateType::odt_Month);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(c.seen[0].Split, month->Index());
  // The name joins the path's name to the field name of the master, while the label uses the
  // master's label, "Sale day". The null text is taken from the master too.
  EXPECT_EQ(month->CubeFieldName(), u"#Month_Day");
  EXPECT_EQ(month->CubeFieldDisplayLabel(), u"Month_Sale day");
  EXPECT_EQ(month->GetDataType(), DataType::oldt_Word);
  EXPECT_FALSE(month->Saved());
  EXPECT_EQ(month->NullStr(), u"none");
  // In record order: March, January, the null date stored as 0, and March again.
  EXPECT_EQ(c.RecordValues(month),
            (std::vector<Variant>{Variant(3), Variant(1), Variant(0), Variant(3)}));
  // The stored 0 is not shown as a number; record 2 gives the null text.
  EXPECT_EQ(c.cube.SourceHolder().GetUniqueValueCaption(2, month), u"none");
  EXPECT_EQ(c.Split().DatePathsManager().AddPath(DateType::odt_Month), -1);  // exists

  c.cube.AddTimePath(c.day, TimeType::ott_Hour);
  CommonStdPathField* hour = c.Split().TimePathsManager().GetTimePathField(TimeType::ott_Hour);
  ASSERT_NE(hour, nullptr);
  // The null date gives -1 here, which keeps it apart from a record at midnight.
  EXPECT_EQ(c.RecordValues(hour),
            (std::vector<Variant>{Variant(13), Variant(8), Variant(-1), Variant(23)}));

  // Removing a path: one alert while it still exists, one after.
  c.seen.clear();
  // The index is read now because the field is gone once the path is removed, and the pointer must
  // not be used after that.
  const int32_t hourIndex = hour->Index();
  c.cube.RemoveTimePath(c.day, TimeType::ott_Hour);
  ASSERT_EQ(c.seen.size(), 2u);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{C::chc_DeletingOneSplit});
  EXPECT_EQ(c.seen[1].Changes, ChangesInCube{C::chc_DeletedOneSplit});
  EXPECT_EQ(c.seen[1].Split, hourIndex);
  EXPECT_EQ(c.Split().TimePathsCount(), 0);
  c.cube.RemoveTimePath(c.day, TimeType::ott_Hour);  // not in use: nothing
  EXPECT_EQ(c.seen.size(), 2u);

  // A set of paths: the week and year paths are made, the month path goes.
  c.seen.clear();
  // The set states the paths wanted afterwards. Two are added and one is removed, yet a single
  // alert covers the whole change, unlike the separate calls above.
  c.cube.SetDatePaths(0, DateTypes{DateType::odt_Year, DateType::odt_WeekNumber});
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{C::chc_ChangedSplits});
  DatePathsManager& dates = c.Split().DatePathsManager();
  EXPECT_EQ(dates.Count(), 2);
  EXPECT_FALSE(dates.GetUseDatePath(DateType::odt_Month));
  // 2024-03-05 and 2024-03-09 both lie in ISO week 10 of their own year, code 110. Sunday
  // 2023-01-01 still belongs to week 52 of 2022, so its code is the bare 52.
  EXPECT_EQ(c.RecordValues(dates.GetDatePathField(DateType::odt_WeekNumber)),
            (std::vector<Variant>{Variant(110), Variant(52), Variant(0), Variant(110)}));
  EXPECT_EQ(c.RecordValues(dates.GetDatePathField(DateType::odt_Year)),
            (std::vector<Variant>{Variant(2024), Variant(2023), Variant(0), Variant(2024)}));
  // An empty set removes the remaining paths, and their fields leave the master's field list with
  // them.
  c.cube.SetDatePaths(0, {});
  EXPECT_EQ(dates.Count(), 0);
  EXPECT_EQ(c.day->GetFields()->Count(), 0);

  // A value inserted later gets its path values at once.
  c.cube.AddDatePath(c.day, DateType::odt_Quarter);
  CommonUV* r = nullptr;
  // No record uses this value. Being earlier than the other dates it sorts before them and shifts
  // their indexes, so the path positions must shift as well; the record check below shows that
  // they still read 1, 1, 0, 1.
  c.Values().AddNewValue(DateTimeBuffer(DT(2022, 11, 1)), r);
  CommonStdPathField* quarter = dates.GetDatePathField(DateType::odt_Quarter);
  // The lookup has two steps: from the base value's index to its position in the path, then from
  // that position to the path value. November gives quarter 4.
  EXPECT_EQ(quarter->GetValueAsVariantAtIndex(
                quarter->PathValues()->DataTypeProcessor().GetIndexAtBaseUVIndex(r->Index)),
            Variant(4));
  EXPECT_EQ(c.RecordValues(quarter),
            (std::vector<Variant>{Variant(1), Variant(1), Variant(0), Variant(1)}));

  // Splitting by date is refused for a type that holds no dates.
  auto* qty = static_cast<CommonUVField*>(c.cube.GetFields().GetItem(1));
  try {
    qty->UniqueValues()->SplitManager().SetUseDateSplit(true);
    // ADD_FAILURE records the missing error and lets the rest of the test run.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.ErrorCode(), 12);
    EXPECT_EQ(e.Message(), u"Type Integer can not be splitted as Date");
  }
  // Asking such a field for its date paths manager is an error as well, whereas SetDatePaths on
  // the cube passes over the field in silence.
  EXPECT_THROW(qty->UniqueValues()->SplitManager().DatePathsManager(), Error);
  c.seen.clear();
  c.cube.SetDatePaths(1, DateTypes{DateType::odt_Year});  // no date splitting: nothing
  EXPECT_TRUE(c.seen.empty());
}

TEST(OlapDatePaths, PathBlocksRoundTripAndRefuseWhatNoPathHolds) {
  DatesCube c({DT(2024, 3, 5), DT(2023, 7, 1), kNull});
  c.Split().SetUseDateSplit(true);
  c.cube.AddDatePath(c.day, DateType::odt_Month);
  CommonStdPathField* month = c.Split().DatePathsManager().GetDatePathField(DateType::odt_Month);
  CommonStdPathDTP& p = month->PathValues()->DataTypeProcessor();
  // Grouping is turned on before the group manager is used.
  month->PathValues()->SetWithGroup(true);
  CommonGroupManager& g = month->PathValues()->GroupManager();
  // July is found by value and added by its position. The distinct months are 0, 3 and 7, so that
  // position is 2.
  g.AddUVInGroup(p.GetIndexAtValue(7), g.CreateGroup(u"Summer"));
  core::MemoryStream block;
  p.SaveToStream(block);
  // Count 3, values 0 1 3... as bytes, then one byte per base value and the groups.
  const std::vector<uint8_t> bytes = block.Data();
  // The count takes 4 bytes, followed by 3 path values, one path value for each of the 3 base
  // values, and a flag for groups. The flag is therefore at 4 + 3 + 3 = 10.
  ASSERT_GE(bytes.size(), 4u + 3 + 3 + 1);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 3);
  EXPECT_EQ(bytes[6], 7);
  EXPECT_EQ(bytes[10], 1);  // groups follow

  // The block has one entry per base value, so the receiving cube is built with the same three
  // dates. What was loaded is saved again and returned, so a match with the input shows that
  // nothing was lost, the group included.
  auto readInto = [&](const std::vector<uint8_t>& data, DateType type) {
    DatesCube other({DT(2024, 3, 5), DT(2023, 7, 1), kNull});
    other.Split().SetUseDateSplit(true);
    other.cube.AddDatePath(other.day, type);
    CommonStdPathDTP& q =
        other.Split().DatePathsManager().GetDatePathField(type)->PathValues()->DataTypeProcessor();
    core::MemoryStream in;
    in.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    // Writing leaves the position at the end, and loading starts from the current position.
    in.SetPosition(0);
    q.LoadFromStream(in);
    core::MemoryStream out;
    q.SaveToStream(out);
    return out.Data();
  };
  EXPECT_EQ(readInto(bytes, DateType::odt_Month), bytes);

  struct BadPath {
    const char* What;
    DateType Type;
    std::vector<uint8_t> Bytes;
  };
  // The first four bytes are the count, low byte first. Then come the path values, the values of
  // the three base dates and the group flag. In the sixth row the values are 1 and 3 but a base
  // date claims 2. Four bytes of 0xFF read as a count of -1. A quarter path has at most five
  // values, null and 1 to 4, so a count of 9 is already too high.
  const BadPath bad[] = {
      {"month 13", DateType::odt_Month, {2, 0, 0, 0, 1, 13, 1, 13, 1, 0}},
      {"weekday 9", DateType::odt_DayOfWeek, {1, 0, 0, 0, 9, 9, 9, 9, 0}},
      {"more values than the path has", DateType::odt_Quarter, {9, 0, 0, 0, 0, 1, 2, 3, 4}},
      {"negative count", DateType::odt_Month, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"values out of order", DateType::odt_Month, {2, 0, 0, 0, 5, 3, 5, 3, 5, 0}},
      {"a path value not among the values", DateType::odt_Month, {2, 0, 0, 0, 1, 3, 1, 2, 3, 0}},
      {"week code 60", DateType::odt_WeekNumber, {1, 0, 0, 0, 60, 60, 60, 60, 0}},
  };
  for (const BadPath& b : bad) EXPECT_THROW(readInto(b.Bytes, b.Type), Error) << b.What;
  // A path without values writes its count alone.
  CommonDatePathDTP empty(nullptr, nullptr, DateType::odt_Day);
  core::MemoryStream nothing;
  empty.SaveToStream(nothing);
  // Neither base values nor a group flag follow a count of zero.
  EXPECT_EQ(nothing.Data(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(OlapAttributes, DateTimeAndCustomAttributes) {
  // Records 0 and 1 share a day and differ in time; records 1 and 3 share a time and differ in
  // day. This lets the two attributes show that each keeps just its own part.
  DatesCube c({DT(2024, 3, 5, 13, 30), DT(2024, 3, 5, 8), kNull, DT(2023, 1, 1, 8)});
  AttributesManager& attributes = c.Split().AttributesManager();
  // Turning the switch on creates the attribute, fills it and sends one alert.
  c.Split().AttributesManager().SetExistsDateAttribute(true);
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{ChangeInCube::chc_AddedOneSplit});
  ASSERT_EQ(attributes.Count(), 1);
  AttributeUniqueValues* date = attributes.GetAttribute(0);
  EXPECT_EQ(date->AttributeName(), u"#Date_Day");
  EXPECT_EQ(date->AttributeDisplayLabel(), u"Date_Sale day");
  // Attribute names are found without regard to case.
  EXPECT_EQ(attributes.FindAttribute(u"#DATE_DAY"), 0);
  EXPECT_EQ(date->Count(), 3);  // null, 2023-01-01, 2024-03-05
  CommonField* dateField = attributes.Attribute(0);
  const std::vector<Variant> dates = c.RecordValues(dateField);
  EXPECT_EQ(dates[0], Variant::FromDate(core::EncodeDate(2024, 3, 5)));
  // Two different date-times of one day become a single date, so four records give three distinct
  // values.
  EXPECT_EQ(dates[1], dates[0]);
  EXPECT_TRUE(dates[2].IsNull());
  c.Split().AttributesManager().SetExistsDateAttribute(true);  // again: nothing
  EXPECT_EQ(attributes.Count(), 1);

  attributes.SetExistsTimeAttribute(true);
  ASSERT_EQ(attributes.Count(), 2);
  const std::vector<Variant> times = c.RecordValues(attributes.Attribute(1));
  EXPECT_EQ(times[0], Variant::FromDate(core::EncodeTime(13, 30, 0, 0)));
  // 08:00 on two different days is the same time value.
  EXPECT_EQ(times[1], times[3]);
  EXPECT_TRUE(times[2].IsNull());

  c.seen.clear();
  attributes.SetExistsDateAttribute(false);
  ASSERT_EQ(c.seen.size(), 2u);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{ChangeInCube::chc_DeletingOneSplit});
  EXPECT_EQ(c.seen[1].Changes, ChangesInCube{ChangeInCube::chc_DeletedOneSplit});
  ASSERT_EQ(attributes.Count(), 1);
  // The date attribute was at index 0. When it goes, the time attribute moves down and its stored
  // index must be renewed.
  EXPECT_EQ(attributes.Attribute(0)->AttributeIndex(), 0);
  // The removed attribute's field also leaves the master's field list, so one field remains.
  EXPECT_EQ(c.day->GetFields()->Count(), 1);

  // A custom attribute asks the cube's event for each master value.
  FieldProperties p;
  p.CubeFieldName = u"Season";
  p.DataType = DataType::oldt_WideString;
  int asked = 0;
  // The handler returns true when it has filled the output and false when there is no value. The
  // 2023 date takes the second way and ends up null.
  c.cube.OnGetCustomAttributeValue = [&asked](platform::components::Component&,
                                              const String& master, const String& path,
                                              const Variant& value, Variant& out) {
    ++asked;
    EXPECT_EQ(master, u"Day");
    EXPECT_EQ(path, u"Season");
    if (core::DecodeDateTime(value.AsDate()).Year == 2023) return false;  // no value: null
    out = Variant(u"spring");
    return true;
  };
  // This registers the attribute, and AddSplitValues below is given its index to build the values
  // for it.
  AttributeUniqueValues* season = attributes.AddStreamAttribute(p, AttributeType::olsft_Custom);
  c.Values().AddSplitValues({attributes.FindAttribute(u"season")}, {}, {});
  // The master has four distinct values, and one of them is null. Records 0 and 1 have different
  // times, so the handler is asked for each of them.
  EXPECT_EQ(asked, 3);  // the null master value is not asked for
  const std::vector<Variant> seasons = c.RecordValues(season->fcField());
  EXPECT_EQ(seasons[0], Variant(u"spring"));
  // Both are null for different reasons: record 2 has no master value, and for record 3 the
  // handler returned false.
  EXPECT_TRUE(seasons[2].IsNull());
  EXPECT_TRUE(seasons[3].IsNull());

  // Removing an attribute by name.
  c.seen.clear();
  c.cube.RemoveAttribute(c.day, u"SEASON");
  EXPECT_EQ(attributes.FindAttribute(u"Season"), -1);
  // Removal by name sends one alert, where switching the date attribute off sent one before and
  // one after.
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_EQ(c.seen[0].Changes, ChangesInCube{ChangeInCube::chc_ChangedSplits});
}

TEST(OlapGroupsDocument, SavedWellFormedReloadedAndKeptThroughAFailedSave) {
  test::TempDir dir;
  DatesCube c({DT(2024, 3, 5), DT(2023, 7, 1), kNull});
  c.Split().SetUseDateSplit(true);
  c.cube.AddDatePath(c.day, DateType::odt_Month);
  c.Values().SetWithGroup(true);
  CommonGroupManager& days = c.Values().GroupManager();
  // Values are sorted with the null first, so index 1 is 2023-07-01. The angle brackets in the
  // name have to be escaped in the file and come back unchanged.
  days.AddUVInGroup(1, days.CreateGroup(u"Old <days>"));
  CommonStdPathField* month = c.Split().DatePathsManager().GetDatePathField(DateType::odt_Month);
  // The path field is allowed to have groups before its group manager is used.
  month->SetCanGroup(true);
  CommonGroupManager& months = *month->GroupManager();
  const int32_t summer = months.CreateGroup(u"Summer");
  // Members are given here by value and not by index; an empty variant finds the null month.
  months.AddUVValueInGroup(Variant(7), summer);
  months.AddUVValueInGroup(Variant(), summer);  // the null month
  months.CreateOtherGroup();
  const String path = dir.File(u"groups.xml");
  c.cube.SaveGroupsToFile(path);
  // The outside check runs if xmllint is installed. The reload below tests the file in any case.
  if (!test::FindProgram("xmllint").empty()) {
    std::string output;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(path)}, output), 0) << output;
  }

  // The second cube has the same values and the same month path, so the loaded groups find the
  // members they name. It has no groups of its own before loading.
  DatesCube d({DT(2024, 3, 5), DT(2023, 7, 1), kNull});
  d.Split().SetUseDateSplit(true);
  d.cube.AddDatePath(d.day, DateType::odt_Month);
  ASSERT_TRUE(d.cube.LoadGroupsFromFile(path));
  // Grouping was never turned on for this cube, so loading must do it.
  ASSERT_TRUE(d.Values().WithGroup());
  EXPECT_EQ(d.Values().GroupManager().GetCaption(0), u"Old <days>");
  EXPECT_EQ(d.Values().GroupManager().GetUVIndexInGroup(0, 0), 1);
  CommonStdPathField* dm = d.Split().DatePathsManager().GetDatePathField(DateType::odt_Month);
  ASSERT_TRUE(dm->HasGroups());
  EXPECT_EQ(dm->GetGroupCaption(0), u"Summer");
  EXPECT_EQ(dm->GetGroupUVCount(0), 2);  // the null month and July
  EXPECT_TRUE(dm->GroupManager()->ExistsOther());
  // March was put in no named group, so it is the first member of the other group, at group index
  // 1 after Summer.
  EXPECT_EQ(dm->GetUVCaptionInGroup(1, 0), u"March");

  // Not an XML stream: refused without change.
  core::MemoryStream text;
  // Two bytes are too few for an XML document. Loading reports this by returning false and does
  // not throw.
  text.WriteBuffer("no", 2);
  text.SetPosition(0);
  EXPECT_FALSE(d.cube.LoadGroupsFromStream(text));

  // A save that fails while writing leaves the previous file as it was.
  const std::string before = test::ReadFile(path);
  // The fixed part of each name has 13 characters, so 400 groups need over 5200 bytes, more than
  // the limit set below, and the save must break off partway.
  for (int32_t g = 0; g < 400; ++g) days.CreateGroup(u"Group number " + core::IntToStr(g));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Just the soft limit is lowered. The hard one stays as it was, so the old limit can be set
  // again afterwards.
  small.rlim_cur = 4096;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the save can report.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    c.cube.SaveGroupsToFile(path);
  } catch (const std::exception&) {
    // The result is noted and checked later, because the limit holds for the whole process and has
    // to be lifted before anything else writes a file.
    failed = true;
  }
  // The limit is lifted before the signal handler returns, so no write in between can end the
  // process.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  // The old content must survive byte for byte, so a save may not touch the existing file until
  // the new content is complete.
  EXPECT_EQ(test::ReadFile(path), before);
}

}  // namespace
}  // namespace qv::olap::paths_attributes_test
