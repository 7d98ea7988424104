// What the date and time functions and the workday functions share: the workbook's date
// system, calendar days of the week, and the workday procedures the date family registers.
#pragma once

#include <cstdint>

#include "spreadsheet/formulas/formula_result.h"

namespace qv::sheet::date_time {

// The last calendar day the calendar routines reach (9999-12-31).
inline constexpr double kLastCalendarDay = 2958465;

bool Is1904(const SpreadSheetFormulaResult& sender);
// Calendar date-time to the workbook's serial (1462 less in the 1904 system).
double ToSerial(const SpreadSheetFormulaResult& sender, double date);
// Monday 1 ... Sunday 7.
int32_t IsoWeekday(double date);

}  // namespace qv::sheet::date_time

namespace qv::sheet {

// NETWORKDAYS and NETWORKDAYS.INTL, WORKDAY and WORKDAY.INTL (workday_functions.cpp).
void fnNetworkDays(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnNetworkDaysIntl(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnWorkDay(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnWorkDayIntl(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);

}  // namespace qv::sheet
