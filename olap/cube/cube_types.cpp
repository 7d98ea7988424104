// The engine's constant tables and shared small routines.
#include "olap/cube/cube_types.h"

#include <chrono>

#include "platform/components/persistent.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/paths.h"

namespace qv::olap {

const char16_t* const DatePathCaptionKeys[9] = {u"",
                                                u"SYearPrefix",
                                                u"SMonthPrefix",
                                                u"SDayPrefix",
                                                u"SDayOfWeekPrefix",
                                                u"SQuarterPrefix",
                                                u"SWeekNumberPrefix",
                                                u"SDayOfYearPrefix",
                                                u"SHalfYearPrefix"};
const char16_t* const DatePathNamePrefixes[9] = {
    u"",          u"#Year_",       u"#Month_",     u"#Day_",     u"#DayOfWeeek_",
    u"#Quarter_", u"#WeekNumber_", u"#DayOfYear_", u"#HalfYear_"};
const char16_t* const TimePathCaptionKeys[5] = {u"", u"SHourPrefix", u"SMinutePrefix",
                                                u"SSecondPrefix", u"SMillisecondPrefix"};
const char16_t* const TimePathNamePrefixes[5] = {u"", u"#Hour_", u"#Minute_", u"#Second_",
                                                 u"#Millisecond_"};
const char16_t* const AgrFuncCaptionKeys[19] = {u"",
                                                u"sSumCaption",
                                                u"sCountCaption",
                                                u"sMinCaption",
                                                u"sMaxCaption",
                                                u"sAvgCaption",
                                                u"sMulCaption",
                                                u"sVarianceCaption",
                                                u"sStdDevCaption",
                                                u"sVarianceSCaption",
                                                u"sStdDevSCaption",
                                                u"sFuncCaption",
                                                u"sCountOfUniqueCaption",
                                                u"sFirstValue",
                                                u"sListOfUniqueCaption",
                                                u"sLastValue",
                                                u"sFuncDetCaption",
                                                u"sMedianCaption",
                                                u"sWeightedMeanCaption"};
const char16_t* const AgrFuncPrefixKeys[19] = {u"",
                                               u"sSumPrefix",
                                               u"sCountPrefix",
                                               u"sMinPrefix",
                                               u"sMaxPrefix",
                                               u"sAvgPrefix",
                                               u"sMulPrefix",
                                               u"sVariancePrefix",
                                               u"sStdDevPrefix",
                                               u"sVarianceSPrefix",
                                               u"sStdDevSPrefix",
                                               u"sFuncPrefix",
                                               u"sCountOfUniquePrefix",
                                               u"sFirstValuePrefix",
                                               u"sListOfUniquePrefix",
                                               u"sLastValuePrefix",
                                               u"sFuncDetPrefix",
                                               u"sMedianPrefix",
                                               u"sWeightedMeanPrefix"};

const uint16_t DataTypeVarTypes[kDataTypeCount] = {
    10,  10,     // Error, NotImplemented
    3,           // Integer
    17,          // Byte
    18,          // Word
    7,   7,  7,  // DateTime, Date, Time
    2,           // SmallInteger
    20,          // LargeInteger
    5,   5,      // Double, BCD
    256,         // String
    8,           // WideString
    11,          // Boolean
    5,           // Currency
    7,           // TimeStamp
    4,           // Single
    16,          // ShortInteger
};

int32_t CompareTextLocale(StringView a, StringView b) {
  const int r = platform::text::CompareText(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool FindSortedText(const platform::components::StringList& list, StringView text, int32_t& index) {
  int32_t low = 0, high = list.Count() - 1;
  bool found = false;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t c = CompareTextLocale(list.Get(mid), text);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = low;
  return found;
}

void CopyTextToBuffer(char16_t* buffer, StringView text) {
  if (!buffer) return;
  for (size_t i = 0; i < text.size(); ++i) buffer[i] = text[i];
  buffer[text.size()] = u'\0';
}

int32_t CompareInteger(int32_t a, int32_t b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

bool InheritsFromClassName(const platform::components::Object* object, StringView name) {
  if (!object) return false;
  if (object->ClassName() == name) return true;
  const auto* persistent = dynamic_cast<const platform::components::Persistent*>(object);
  if (!persistent) return false;
  for (const auto* info = &persistent->GetClassInfo(); info; info = info->Parent())
    if (info->Name() == name) return true;
  return false;
}

String VariantToText(const core::Variant& value) {
  return core::VariantToText(value);
}

DataRect MakeDataRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return DataRect{left, top, right, bottom};
}

DataPoint MakeDataPoint(int32_t x, int32_t y) {
  return DataPoint{x, y};
}

bool SameDataPoint(const DataPoint& a, const DataPoint& b) {
  return a.x == b.x && a.y == b.y;
}

String ApplicationExeName() {
  return platform::ui::ProgramFileName();
}

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace qv::olap
