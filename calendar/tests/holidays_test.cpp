// Holidays: the holiday file, other calendars against python3-convertdate, recurring
// holidays, names of a day, descriptions, stored settings and the storage's use of them.
#include <gtest/gtest.h>

#include <sstream>

#include "calendar/holidays/holidays.h"
#include "calendar/tests/calendar_fixtures.h"
#include "calendar/time/scheduler_exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/date_format.h"
#include "platform/text/encoding.h"
#include "tests/support/peers.h"

namespace qv::cal {
namespace {

using test::Date;

// Builds the byte form of a holiday file: the mark FF FE, then the text as UTF-16 with the low
// byte first. The tests feed it to the loader and also compare it with what SaveToStream writes,
// so the mark has to come first in both directions.
std::vector<uint8_t> Utf16File(StringView text) {
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  const auto body = platform::text::Encoding::Unicode().GetBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

void LoadText(SchedulerHolidays& h, StringView text) {
  core::MemoryStream m(Utf16File(text));
  h.LoadFromStream(m);
}

TEST(HolidaysTest, FileRoundTripsByteForByte) {
  // The number after the location name matches the two lines below it. It has to be right here,
  // because the saved bytes are compared with this text and the header is part of them.
  const String text = u"[Test] 2\r\nA,2024/01/01\r\nB,2024/12/25\r\n";
  SchedulerHolidays h;
  LoadText(h, text);
  ASSERT_EQ(h.LocationCount(), 1);
  EXPECT_FALSE(h.Location(0)->Visible());
  ASSERT_EQ(h.Count(), 2);
  EXPECT_TRUE(h.Item(1)->Visible());
  EXPECT_EQ(h.Item(1)->Date(), Date(2024, 12, 25));
  core::MemoryStream out;
  h.SaveToStream(out);
  EXPECT_EQ(out.Data(), Utf16File(text));
  // Nothing to write gives an empty file, without a byte-order mark.
  SchedulerHolidays empty;
  empty.AddLocation(u"None");
  core::MemoryStream none;
  empty.SaveToStream(none);
  EXPECT_TRUE(none.Data().empty());
}

TEST(HolidaysTest, MismatchKeepsTheOldHolidays) {
  SchedulerHolidays h;
  LoadText(h, u"[Old] 1\r\nKeep,2020/05/05\r\n");
  // Three ways to fail: a holiday line before any location header, a date that is no date, and a
  // well-formed date with month 13 and day 40. The first text also has a valid section after the
  // stray line, so good lines later on do not rescue the load.
  for (const char16_t* bad : {u"Stray,2024/01/01\r\n[New] 1\r\nA,2024/01/01\r\n",
                              u"[New] 1\r\nA,notadate,x\r\n", u"[New] 1\r\nA,2024/13/40\r\n"}) {
    try {
      LoadText(h, bad);
      ADD_FAILURE() << core::U8(bad);
    } catch (const SchedulerException& e) {
      EXPECT_EQ(e.Message(), u"Holiday format mismatch");
    }
    // The same object is used for all three texts, so the old content has to survive each failed
    // load, not just the first.
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Item(0)->Name(), u"Keep");
  }
}

TEST(HolidaysTest, UnknownCalendarsAskTheHandler) {
  SchedulerHolidays h;
  // The third field is the calendar number. With no handler set, a number the loader cannot
  // convert does not fail the load: the holiday stays, with kNullDate as its date.
  LoadText(h, u"[X] 1\r\nOdd,2024/01/01,3\r\n");
  ASSERT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Item(0)->Date(), kNullDate);
  int calls = 0;
  h.OnImportUnknownDate = [&](SchedulerHolidays*, uint16_t& y, uint16_t& m, uint16_t& d,
                              uint16_t calendar, bool& accept) {
    ++calls;
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(calendar, 3);
    // The parts are passed by reference, so the handler can rewrite them. Day 1 becomes 2, and
    // with accept set the holiday is stored as 2024-01-02.
    d = 2;
    accept = true;
  };
  h.OnImportHoliday = [](SchedulerHolidays*, SchedulerHolidaysLocationHoliday* holiday,
                         bool& accept) { accept = holiday->Name() != u"Skip"; };
  LoadText(h, u"[X] 2\r\nOdd,2024/01/01,3\r\nSkip,2024/02/02\r\n");
  // The Skip line has no calendar field, so the date handler is called for Odd alone. Skip is then
  // turned down by OnImportHoliday, which leaves one holiday although the header says 2.
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(h.Count(), 1);
  EXPECT_EQ(h.Item(0)->Date(), Date(2024, 1, 2));
  // Left without a date, or dated before the year 100 (the Hebrew year 402), a holiday is
  // not written, and what is written reads again.
  SchedulerHolidays undated;
  LoadText(undated, u"[X] 3\r\nOdd,2024/01/01,3\r\nOld,402/2/2,8\r\nEven,2024/01/02\r\n");
  core::MemoryStream saved;
  undated.SaveToStream(saved);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  saved.SetPosition(0);
  SchedulerHolidays again;
  again.LoadFromStream(saved);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Item(0)->Name(), u"Even");
}

TEST(HolidaysTest, HijriAndHebrewMatchConvertdate) {
  // The header says 0 while hundreds of lines follow. All of them are expected to load, so the
  // count does not limit reading.
  String text = u"[Other] 0\r\n";
  std::ostringstream script;
  // Each print gives the days since 1899-12-30, the same count that Date() returns, so the two
  // compare as plain integers. In heb, month 1 (Tishri) becomes 7 in the peer's count; Nisan is
  // month 8 in a leap year and 7 otherwise, and becomes 1 in both cases.
  script << "from convertdate import islamic, hebrew\n"
            "from datetime import date\n"
            "base = date(1899, 12, 30).toordinal()\n"
            "def heb(y, m, d):\n"
            "    # Months counted from Tishri (1 to 13) to the peer's count from Nisan.\n"
            "    if hebrew.leap(y):\n"
            "        n = m + 6 if m <= 7 else m - 7\n"
            "    else:\n"
            "        n = m + 6 if m <= 6 else m - 6\n"
            "    return hebrew.to_gregorian(y, n, d)\n";
  int lines = 0;
  // Days 1, 15 and 29 exist in every month of both calendars, whose months have 29 or 30 days.
  // This part adds 11 * 12 * 3 = 396 lines.
  for (int y = 1440; y <= 1450; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d : {1, 15, 29}) {
        text += u"H," + core::IntToStr(y) + u"/" + core::IntToStr(m) + u"/" + core::IntToStr(d) +
                u",6\r\n";
        script << "print(date(*islamic.to_gregorian(" << y << "," << m << "," << d
               << ")).toordinal() - base)\n";
        ++lines;
      }
  // Seven years in each cycle of 19 have a 13th month. For 5784, 7 * 5784 + 1 = 40489 leaves 0
  // when divided by 19, so it is a leap year; 5783 leaves 12 and is not.
  auto hebrewLeap = [](int y) { return (7 * y + 1) % 19 < 7; };
  for (int y = 5780; y <= 5790; ++y)
    for (int m = 1; m <= (hebrewLeap(y) ? 13 : 12); ++m)
      for (int d : {1, 15, 29}) {
        text += u"J," + core::IntToStr(y) + u"/" + core::IntToStr(m) + u"/" + core::IntToStr(d) +
                u",8\r\n";
        script << "print(date(*heb(" << y << "," << m << "," << d << ")).toordinal() - base)\n";
        ++lines;
      }
  SchedulerHolidays h;
  LoadText(h, text);
  ASSERT_EQ(h.Count(), lines);
  std::string output;
  if (!test::RunPython("convertdate", script.str(), output))
    QV_PEER_MISSING() << "python3-convertdate missing";
  std::istringstream in(output);
  // Text and script were extended in step, so item i belongs to the i-th printed number. Output
  // that ends early stops the test at the read.
  for (int i = 0; i < lines; ++i) {
    int expected = 0;
    ASSERT_TRUE(in >> expected);
    EXPECT_EQ(h.Item(i)->Date(), expected) << i;
  }
}

TEST(HolidaysTest, RecurringHolidaysNamesAndDescriptions) {
  // The descriptions below print dates in the user's format, so it is fixed to day/month/year here
  // and reset at the end for the tests that follow.
  platform::text::SetUserDateFormatSettings(platform::text::DateFormatSettingsForLocale("en_GB"));
  SchedulerHolidays h;
  SchedulerHolidaysLocation* a = h.AddLocation(u"A");
  SchedulerHolidaysLocation* b = h.AddLocation(u"B");
  a->SetVisible(true);
  b->SetVisible(true);
  SchedulerHolidaysLocationHoliday* christmas = a->AddHoliday(u"Christmas", Date(2024, 12, 25));
  // This is a reference into the holiday, so the setters below change the holiday itself. A count
  // of 3 gives December 25 in 2024, 2025 and 2026.
  auto& r = christmas->RecurrenceInfo();
  r.SetRecurrence(Recurrence::qcreYearly);
  r.SetDayType(DayType::qcdtDay);
  r.SetPeriodicity(12);
  r.SetDayNumber(25);
  r.SetYearPeriodicity(1);
  r.SetCount(3);
  EXPECT_TRUE(christmas->IsRecurring());
  EXPECT_EQ(christmas->RecurrenceData().size(), 80u);
  b->AddHoliday(u"Boxing", Date(2025, 12, 25));
  // A holiday without a name still adds its date to the list, but nothing to the names of the day.
  b->AddHoliday(u"", Date(2025, 12, 25));
  DateList list;
  h.PopulateHolidayDates(list, Date(2024, 1, 1), Date(2026, 12, 31), true, true);
  // Three Christmases and the two holidays of B (equal days stay separate items).
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Item(0), Date(2024, 12, 25));
  // The list is sorted by date: indexes 1 to 3 hold the three entries for 2025, so index 3 is the
  // last of them.
  EXPECT_EQ(list.Item(3), Date(2025, 12, 25));
  EXPECT_EQ(list.Item(4), Date(2026, 12, 25));
  String names;
  EXPECT_TRUE(h.GetHolidayNamesByDate(Date(2025, 12, 25), names, true));
  EXPECT_EQ(names, u"Christmas (A)\r\nBoxing (B)");
  EXPECT_EQ(HolidayRecurrenceDescription(r),
            u"Occurs every December 25 effective 25/12/2024 until 25/12/2026.");
  // A count of -1 means no end, so the description loses its "until" part.
  r.SetCount(-1);
  EXPECT_EQ(HolidayRecurrenceDescription(r), u"Occurs every December 25 effective 25/12/2024.");
  // Its line carries its own date only.
  core::MemoryStream out;
  h.SaveToStream(out);
  // The first two bytes are the byte-order mark and are cut off before decoding.
  const String text = platform::text::Encoding::Unicode().GetString(
      std::span<const uint8_t>(out.Data()).subspan(2));
  EXPECT_NE(text.find(u"Christmas,2024/12/25\r\n"), String::npos);
  platform::text::ResetUserDateFormatSettings();
}

TEST(HolidaysTest, StoredSettingsAndTheStorage) {
  qv::test::TempDir dir;
  SchedulerHolidays h;
  h.SetName(u"Holidays1");
  SchedulerHolidaysLocation* a = h.AddLocation(u"Serbia");
  a->SetVisible(true);
  // Lines of the holiday file carry no visibility, but the ini file does, so a hidden holiday in a
  // visible location checks that both levels come back.
  a->AddHoliday(u"New Year", Date(2024, 1, 1))->SetVisible(false);
  a->AddHoliday(u"Statehood", Date(2024, 2, 15));
  h.StoreToIniFile(dir.File(u"h.ini"));
  SchedulerHolidays back;
  back.SetName(u"Holidays1");
  back.RestoreFromIniFile(dir.File(u"h.ini"));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Location(0)->Name(), u"Serbia");
  EXPECT_TRUE(back.Location(0)->Visible());
  EXPECT_FALSE(back.Item(0)->Visible());
  EXPECT_EQ(back.Item(1)->Date(), Date(2024, 2, 15));

  SchedulerStorage s;
  // The storage gets a plain pointer to a local object, which must outlive its use there. It is
  // declared before the storage and detached again below.
  s.SetHolidays(&back);
  DateList list;
  s.PopulateHolidayDates(list, Date(2024, 1, 1), Date(2024, 12, 31));
  // New Year is hidden, so only Statehood counts, and it alone becomes an event.
  EXPECT_EQ(list.Count(), 1);
  s.GenerateHolidayEvents(core::Variant(1));
  ASSERT_EQ(s.EventCount(), 1);
  SchedulerEvent* e = s.GetEvent(0);
  EXPECT_EQ(e->Caption(), u"Statehood");
  EXPECT_TRUE(e->AllDayEvent());
  EXPECT_EQ(e->State(), 0);
  // Times are counted in days, so 1.0 is one whole day.
  EXPECT_EQ(e->Finish() - e->Start(), 1.0);
  String names;
  EXPECT_TRUE(s.GetHolidayNamesByDate(Date(2024, 2, 15), names));
  EXPECT_EQ(names, u"Statehood (Serbia)");
  s.SetHolidays(nullptr);
  EXPECT_FALSE(s.GetHolidayNamesByDate(Date(2024, 2, 15), names));
}

TEST(HolidaysTest, FailedSaveKeepsTheOldFile) {
  qv::test::TempDir dir;
  const core::String path = dir.File(u"x.hol");
  SchedulerHolidays h;
  h.AddLocation(u"L")->AddHoliday(u"A", Date(2024, 1, 1));
  h.SaveToFile(path);
  const std::string before = qv::test::ReadFile(path);
  // This holiday exists in memory only; the file at path was saved before it was added.
  h.AddHoliday(u"L", u"B", Date(2024, 2, 2));
  // A folder in the file's place cannot be replaced.
  const core::String folder = dir.File(u"folder.hol");
  // The inner folder keeps the outer one from being empty, so it cannot simply be removed to make
  // room for the file.
  core::ForceDirectories(folder + u"/inside");
  EXPECT_THROW(h.SaveToFile(folder), core::Exception);
  EXPECT_EQ(qv::test::ReadFile(path), before);
  SchedulerHolidays back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Count(), 1);
}

}  // namespace
}  // namespace qv::cal
