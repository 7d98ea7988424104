// Date, time and workday functions in both date systems: the 1900 system's serials 1 to
// 60, month arithmetic, day counts, week numbers, weekend codes and masks, holidays.
#include <gtest/gtest.h>

#include "platform/text/date_format.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

// A result: a number, or the text of an error.
struct DateCase {
  const char16_t* Formula;
  // Not compared when Error is set; the error rows of the tables put 0 here.
  double Value;
  // Null means that a number is expected, and any error then fails the case.
  const char16_t* Error = nullptr;
};

// Keeps one workbook per test, so a test can switch the date system or fill cells without
// affecting the others. Check puts every formula into A1, which is why helper data goes into
// columns B and C.
class DateFunctionsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSpreadSheetFunctions();
    // Date texts in the month/day/year order.
    const auto dates = platform::text::DateFormatSettingsForLocale("en_US");
    // The user settings live outside the fixture, so TearDown has to reset them or later tests
    // would inherit the month/day/year order. The workbook gets the same settings, so both agree
    // on texts like 1/8/2024.
    platform::text::SetUserDateFormatSettings(dates);
    book_.Settings().Dates = dates;
    sheet_ = book_.AddSheet(u"Sheet1");
  }
  void TearDown() override { platform::text::ResetUserDateFormatSettings(); }

  // Takes one of two paths: an expected error is compared by its text and ends the check,
  // otherwise the formula must be free of errors before its number is compared.
  void Check(const DateCase& c) {
    auto* f = sheet_->SetFormula(u"A1", c.Formula);
    book_.Controller().Calculate();
    if (c.Error) {
      EXPECT_EQ(core::U8(ErrorCodeToText(f->ActualErrorCode())), core::U8(c.Error))
          << core::U8(c.Formula);
      return;
    }
    // A failure here leaves only Check, so the calling loop still runs the remaining cases.
    ASSERT_EQ(f->ActualErrorCode(), FormulaError::ecNone)
        << core::U8(c.Formula) << " " << core::U8(ErrorCodeToText(f->ActualErrorCode()));
    double d = -1;
    f->ActualValue().TryAsDouble(d);
    // Neighbouring doubles near 45292 are about 7e-12 apart, so whole serials must match exactly.
    // The tolerance only absorbs rounding in small fractions such as 1/24.
    EXPECT_NEAR(d, c.Value, 1e-12) << core::U8(c.Formula);
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

// 2024-01-01 is serial 45292 (a Monday).
TEST_F(DateFunctionsBook, DatesAndTimesIn1900System) {
  // Months and days outside their range carry over: February 30 is 45292 + 31 + 29 = 45352, March
  // 1, and month 14 is February of the next year. Year 24 counts from 1900 and gives 1924. EDATE
  // instead clamps to the month's end, so January 31 plus one month is 45351, February 29. Serial
  // 2958465 is 9999-12-31, and a step beyond it is #NUM!.
  const DateCase cases[] = {
      {u"=DATE(2024,2,30)", 45352},
      {u"=DATE(2024,14,1)", 45689},
      {u"=DATE(2024,1,0)", 45291},
      {u"=DATE(2024,-1,1)", 45231},
      {u"=DATE(24,1,1)", 8767},
      {u"=DATE(1900,1,-5)", 0, u"#NUM!"},
      {u"=DATE(10000,1,1)", 0, u"#NUM!"},
      {u"=DATE(9999,12,32)", 0, u"#NUM!"},
      {u"=DATE(1E300,1,1)", 0, u"#NUM!"},
      {u"=TIME(25,0,0)", 1.0 / 24},
      {u"=TIME(12,30,0)", 0.5 + 30.0 / 1440},
      {u"=TIME(0,0,-1)", 0, u"#NUM!"},
      {u"=DATEVALUE(\"1/15/1900\")", 15},
      {u"=DATEVALUE(\"1/1/2024\")", 45292},
      {u"=DATEVALUE(\"2024-03-15\")", 45366},  // ISO
      {u"=DATEVALUE(\"2024-03-15 10:30\")", 45366},
      {u"=DATEVALUE(\"2024-02-30\")", 0, u"#VALUE!"},
      {u"=DATEVALUE(\"42\")", 0, u"#VALUE!"},
      {u"=DATEVALUE(45292)", 0, u"#VALUE!"},
      // Months by name, in the forms Excel reads.
      {u"=DATEVALUE(\"June 9, 1969\")", 25363},
      {u"=DATEVALUE(\"jun 9 1969\")", 25363},
      {u"=DATEVALUE(\"9-Jun-1969\")", 25363},
      {u"=DATEVALUE(\"9-Jun-24\")", 45452},
      {u"=DATEVALUE(\"9 June 1969\")", 25363},
      {u"=DATEVALUE(\"1969-Jun-9\")", 25363},
      {u"=DATEVALUE(\"June 1969\")", 25355},
      {u"=DATEVALUE(\"June 31, 1969\")", 0, u"#VALUE!"},
      {u"=DATEVALUE(\"Juno 9, 1969\")", 0, u"#VALUE!"},
      {u"=DATEVALUE(\"June 9 June\")", 0, u"#VALUE!"},
      {u"=DAY(\"June 9, 1969\")", 9},
      {u"=TIMEVALUE(\"18:00\")", 0.75},
      // Serials 1 to 60 run to the 1900-02-29 of the convention.
      {u"=DAY(60)", 29},
      {u"=DAY(59)", 28},
      {u"=DAY(15.5)", 15},
      {u"=DAY(32)", 1},
      {u"=DAY(61)", 1},
      {u"=DAY(0)", 0},
      {u"=DAY(TRUE)", 1},
      {u"=DAY(45351)", 29},
      {u"=DAY(\"2/29/2024\")", 29},
      {u"=DAY(-1)", 0, u"#NUM!"},
      {u"=DAY(\"x\")", 0, u"#VALUE!"},
      {u"=MONTH(1)", 1},
      {u"=MONTH(45351)", 2},
      {u"=MONTH(-1)", 0, u"#NUM!"},
      {u"=YEAR(0)", 1900},
      {u"=YEAR(45292)", 2024},
      {u"=YEAR(3000000)", 0, u"#NUM!"},
      {u"=HOUR(0.75)", 18},
      {u"=MINUTE(TIME(1,5,30))", 5},
      {u"=SECOND(TIME(1,5,30))", 30},
      {u"=HOUR(45292.999999999)", 23},
      {u"=HOUR(-0.5)", 0, u"#NUM!"},
      {u"=EDATE(45322,1)", 45351},
      {u"=EDATE(45322,-13)", 44926},
      {u"=EOMONTH(45306,-1)", 45291},
      {u"=EOMONTH(45306,1.9)", 45351},
      {u"=EDATE(,1)", 0, u"#N/A"},
      {u"=EDATE(45322,TRUE)", 0, u"#VALUE!"},
      {u"=EDATE(2958465,1)", 0, u"#NUM!"},
      {u"=DAYS(45382,45292)", 90},
      {u"=DAYS(\"3/31/2024\",\"1/1/2024\")", 90},
      {u"=DAYS360(45322,45382)", 60},
      {u"=DAYS360(45351,45382)", 30},
      {u"=DAYS360(45306,45382)", 76},
      {u"=DAYS360(45322,45382,TRUE)", 60},
      {u"=DAYS360(TRUE,FALSE)", -1},
      {u"=DAYS360(\"x\",1)", 0, u"#VALUE!"},
      {u"=DAYS360(1/0,1)", 0, u"#DIV/0!"},
      {u"=YEARFRAC(45292,45474,1)", 182.0 / 366},
      {u"=YEARFRAC(45474,45292,1)", 182.0 / 366},
      {u"=YEARFRAC(45292,45474)", 0.5},
      {u"=YEARFRAC(45292,45474,3)", 182.0 / 365},
      {u"=YEARFRAC(45292,46023,1)", 731.0 / (366 + 365 + 365) * 3},
      {u"=YEARFRAC(45292,45474,5)", 0, u"#NUM!"},
      {u"=YEARFRAC(TRUE,45474)", 0, u"#VALUE!"},
      {u"=WEEKDAY(45305)", 1},
      {u"=WEEKDAY(45305,2)", 7},
      {u"=WEEKDAY(45305,3)", 6},
      {u"=WEEKDAY(45292,12)", 7},
      {u"=WEEKDAY(45292,16)", 3},
      {u"=WEEKDAY(45305,4)", 0, u"#NUM!"},
      {u"=WEEKDAY(45305,)", 0, u"#NUM!"},
      {u"=WEEKNUM(45292,1)", 1},
      {u"=WEEKNUM(45292,2)", 1},
      {u"=WEEKNUM(45298,1)", 2},
      {u"=WEEKNUM(45298,2)", 1},
      {u"=WEEKNUM(45298,21)", 1},
      {u"=WEEKNUM(45292,3)", 0, u"#NUM!"},
      {u"=WEEKNUM(TRUE)", 0, u"#VALUE!"},
      {u"=ISOWEEKNUM(44199)", 53},
      {u"=ISOWEEKNUM(45656)", 1},
  };
  // YEARFRAC with basis 1 divides by the mean length of the years touched: 731 days over (366 +
  // 365 + 365) / 3. In DAYS360 January 15 to March 31 is 76, because a start before the 30th moves
  // the end to April 1. Serial 45298 is a Sunday, so it opens week 2 when weeks start on Sunday
  // but still closes week 1 when they start on Monday.
  for (const DateCase& c : cases) Check(c);
}

TEST_F(DateFunctionsBook, DatesIn1904System) {
  // Set before the first formula is calculated, so all cases below use the same system.
  book_.Settings().DateTimeSystem = SpreadSheetDateTimeSystem::dts1904;
  // The systems lie 1462 days apart, so 2024-01-01 becomes 43830. Serial 0 is now a real date, day
  // 1 of January, where the 1900 system gives day 0. A date before the start is #NUM! from DATE
  // but #VALUE! from DATEVALUE.
  const DateCase cases[] = {
      {u"=DATE(1904,1,1)", 0},
      {u"=DATE(1903,12,31)", 0, u"#NUM!"},
      {u"=DATE(2024,1,1)", 45292 - 1462},
      {u"=YEAR(0)", 1904},
      {u"=DAY(0)", 1},
      {u"=DAY(59)", 29},  // 1904-02-29 exists
      {u"=DATEVALUE(\"1/2/1904\")", 1},
      {u"=DATEVALUE(\"12/31/1903\")", 0, u"#VALUE!"},
      {u"=EDATE(0,1)", 31},
      {u"=WEEKDAY(0)", 6},  // 1904-01-01 was a Friday
      {u"=WORKDAY(0,1)", 3},
  };
  for (const DateCase& c : cases) Check(c);
}

TEST_F(DateFunctionsBook, WorkdaysWithWeekendsAndHolidays) {
  // 45299 is Monday, January 8, the first workday after Friday 45296. As a holiday it pushes
  // WORKDAY(45296,1) on to 45300.
  sheet_->SetValue(u"B1", core::Variant(45299.0));
  // A boolean among the holidays makes the whole call #VALUE!, in NETWORKDAYS and in WORKDAY
  // alike.
  sheet_->SetValue(u"B2", core::Variant(true));
  sheet_->SetValue(u"C1", core::Variant(core::String(u"1/8/2024")));
  // C2 between the two holidays stays empty and must not count as a date. C1 and C3 block Monday
  // and Tuesday, so the result is Wednesday, 45301.
  sheet_->SetValue(u"C3", core::Variant(45300.0));
  // 45292 to 45305 is two full weeks from Monday to Sunday, so 10 workdays. Swapped ends negate
  // the count. A mask has seven characters, Monday first, with 1 for a day off. With all seven off
  // NETWORKDAYS.INTL counts 0, while WORKDAY.INTL has no day to land on and gives #VALUE!. A
  // fractional step is rounded down, so -0.5 moves back one day, and a step of 0 returns even a
  // Saturday unchanged.
  const DateCase cases[] = {
      {u"=NETWORKDAYS(45292,45305)", 10},
      {u"=NETWORKDAYS(45292,45305,{45292,45297})", 9},  // the Saturday is not counted twice
      {u"=NETWORKDAYS(45292,45305,{45292,45292})", 9},
      {u"=NETWORKDAYS(45305,45292)", -10},
      {u"=NETWORKDAYS(45305,45292,45299)", -9},
      {u"=NETWORKDAYS(1,2958465)", 2113190},
      {u"=NETWORKDAYS(45292,45305,B2)", 0, u"#VALUE!"},
      {u"=NETWORKDAYS(-1,45305)", 0, u"#NUM!"},
      {u"=NETWORKDAYS.INTL(45292,45298,11)", 6},
      {u"=NETWORKDAYS.INTL(45292,45305,\"0000011\")", 10},
      {u"=NETWORKDAYS.INTL(45292,45305,\"1111111\")", 0},
      {u"=NETWORKDAYS.INTL(45000,46000,\"0101010\",{45100,45101,45102})", 570},
      {u"=NETWORKDAYS.INTL(45292,45305,8)", 0, u"#NUM!"},
      {u"=NETWORKDAYS.INTL(45292,45305,\"000001\")", 0, u"#VALUE!"},
      {u"=NETWORKDAYS.INTL(45292,45305,\"0000021\")", 0, u"#VALUE!"},
      {u"=WORKDAY(45296,1)", 45299},
      {u"=WORKDAY(45299,-1)", 45296},
      {u"=WORKDAY(45297,0)", 45297},
      {u"=WORKDAY(45296,1,45299)", 45300},
      {u"=WORKDAY(45296,1,B1)", 45300},
      {u"=WORKDAY(45296,1,C1:C3)", 45301},  // a date text and a serial
      {u"=WORKDAY(45296,1,B1:B2)", 0, u"#VALUE!"},
      {u"=WORKDAY(45296,-0.5)", 45295},
      {u"=WORKDAY(45292,260)", 45656},
      {u"=WORKDAY(45296,100,{45299,45300,45310})", 45441},
      {u"=WORKDAY(45292,1000000)", 1445292},
      {u"=WORKDAY(45292,1E9)", 0, u"#NUM!"},
      {u"=WORKDAY(2958460,10)", 0, u"#NUM!"},
      {u"=WORKDAY(1,-5)", 0, u"#NUM!"},
      {u"=WORKDAY(,1)", 0, u"#N/A"},
      {u"=WORKDAY(45296,TRUE)", 0, u"#VALUE!"},
      {u"=WORKDAY.INTL(45296,-37,7,{45280,45250})", 45243},
      {u"=WORKDAY.INTL(45292,-16000,13,45000)", 26625},
      {u"=WORKDAY.INTL(45296,1,\"1111111\")", 0, u"#VALUE!"},
      {u"=WORKDAY.INTL(45296,1,11)", 45297},
  };
  for (const DateCase& c : cases) Check(c);
}

TEST_F(DateFunctionsBook, RegistrationOfTheFamily) {
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  int32_t dates = 0, withoutBiff = 0, prefixed = 0;
  // Walks the whole repository and filters by category, so a function registered under another
  // category is missing from the totals below.
  for (int32_t i = 0; i < repository.Count(); ++i) {
    const SpreadSheetFunctionInfo* info = repository.Item(i);
    if (info->TypeID != SpreadSheetFunctionType::ftDateTime) continue;
    ++dates;
    EXPECT_TRUE(info->IsValid()) << core::U8(info->Name);
    withoutBiff += info->Token == kNoBiffFunctionToken ? 1 : 0;
    // Adds the IDs themselves, so the total depends on their values as well as on how many entries
    // have one.
    prefixed += info->PrefixID;
  }
  // Exact totals: adding or removing a date function means updating them together with the
  // registration.
  EXPECT_EQ(dates, 24);
  EXPECT_EQ(withoutBiff, 10);
  EXPECT_EQ(prefixed, 2);
  // The lookup accepts the name with its file prefix.
  ASSERT_NE(repository.GetInfoByName(u"_xlfn.ISOWEEKNUM"), nullptr);
  // Ties the number 220 to its function, so renumbering the entry fails here.
  EXPECT_EQ(repository.GetInfoByID(220)->Name, u"DAYS360");
}

}  // namespace
}  // namespace qv::sheet
