// The engine's message table and string repository.
#include "olap/cube/cube_errors.h"

#include "core/strings.h"

namespace qv::olap {

namespace {
void RegisterCubeTexts(core::ResourceStringRepository& r) {
  r.Register({
      {u"CubeError0", u"VadeVavo error: %s"},
      {u"CubeError1", u"Custom Caption is not supported"},
      {u"CubeError2", u"Group is not supported"},
      {u"CubeError3", u"You can not add a value in the OTHER group"},
      {u"CubeError4", u"This is not a splitting path"},
      {u"CubeError5", u"Path can not be splited"},
      {u"CubeError6", u"Date splitting is not supported"},
      {u"CubeError7", u"Time splitting is not supported"},
      {u"CubeError8", u"Custom spliting is not supported"},
      {u"CubeError9", u"Reference spliting is not supported"},
      {u"CubeError10", u"Function is only for data loading"},
      {u"CubeError11", u"Function is not supported during data loading"},
      {u"CubeError12", u"Type %s can not be splitted as %s"},
      {u"CubeError13", u"Caption is not supported"},
      {u"CubeError14", u"Order is not supported"},
      {u"CubeError15", u"Transaction is already started"},
      {u"SCubeStreamEnd", u"the cube stream ends early"},
      {u"SCubeStreamCount", u"the cube stream holds an impossible count"},
      {u"SCubeOutputLimit", u"the unpacked data exceeds its limit"},
      {u"SCubeBlockPosition", u"a value block refers to a value it does not hold"},
      {u"SCubeUnknownName", u"the field item \"%s\" names no %s"},
      {u"SCubeFilesNotSupported", u"cube files cannot be read here"},
      {u"SNoDataSourceLoading", u"no data source loading is available"},
      {u"sNull", u"Null"},
      {u"SUnknownCubeFormat", u"Unknown cube file format"},
      {u"SMainDataSetNotAssigned", u"Main DataSet is not assigned;"},
      {u"SReferenceDataSetNotAssigned", u"Reference DataSet for field %s is not assigned;"},
      {u"SReferenceDataSetName", u"Reference DataSet for field %s"},
      {u"SFactTable", u"Fact table"},
      {u"SDuplicateFieldName", u"Duplicate Field Name: %s;"},
      {u"SDuplicateFieldLabel", u"Duplicate Field Label: %s;"},
      {u"SDataFieldNameEmpty", u"DataFieldName is empty;"},
      {u"SCubeFieldNameEmpty", u"CubeFieldName is empty;"},
      {u"SFieldNotExists", u"Field %s not exists in %sDataSet %s;"},
      {u"SQuarter_1", u"Quarter 1"},
      {u"SQuarter_2", u"Quarter 2"},
      {u"SQuarter_3", u"Quarter 3"},
      {u"SQuarter_4", u"Quarter 4"},
      {u"SCustomFormatNotAssigned", u"Custom format not assigned"},
      {u"SNotImplementedUniqueValue", u"NotImplementedUniqueValue"},
      {u"SPrevYear", u" (Prev Year)"},
      {u"SNextYearWeek", u"1 (Next Year)"},
      {u"SYearPrefix", u"Year_"},
      {u"SMonthPrefix", u"Month_"},
      {u"SDayPrefix", u"Day_"},
      {u"SDayOfWeekPrefix", u"Day_of_week_"},
      {u"SQuarterPrefix", u"Quarter_"},
      {u"SWeekNumberPrefix", u"Week_number"},
      {u"SDayOfYearPrefix", u"Day_of_year_"},
      {u"SHalfYearPrefix", u"Half_year_"},
      {u"SHourPrefix", u"Hour_"},
      {u"SMinutePrefix", u"Minute_"},
      {u"SSecondPrefix", u"Second_"},
      {u"SMillisecondPrefix", u"Millisecond_"},
      {u"sDateAttributeLabelPrefix", u"Date_"},
      {u"sTimeAttributeLabelPrefix", u"Time_"},
      {u"SOtherGroupCaption", u"Other"},
      {u"SNoGroupCaption", u"No Caption"},
      {u"SCubeGroupIndex", u"a group block refers to a group it does not hold"},
      {u"SCubePathValue", u"a path block holds a value outside its path"},
      {u"sCellValueBetween", u"Cell value between %f and %f"},
      {u"sCellValueBeyond", u"Cell value beyond %f and %f"},
      {u"sCellValueEqual", u"Cell value = %f"},
      {u"sCellValueNotEqual", u"Cell value <> %f"},
      {u"sCellValueGreater", u"Cell value > %f"},
      {u"sCellValueLess", u"Cell value < %f"},
      {u"sCellValueGreaterOrEqual", u"Cell value >= %f"},
      {u"sCellValueLessOrEqual", u"Cell value <= %f"},
      {u"sCellTextContains", u"Cell text contains '%s'"},
      {u"sCellTextNotContains", u"Cell text not contains '%s'"},
      {u"sCellTextStartsWith", u"Cell text starts with '%s'"},
      {u"sCellTextEndsWith", u"Cell text ends with '%s'"},
      {u"sCellValueIsNull", u"Cell value is null"},
      {u"sCellValueIsNotNull", u"Cell value is not null"},
      {u"dsCantFindProc", u"Could not locate the main proc"},
      {u"TolDiraruRizazu",
       u"proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\" assign=\":=\""},
      {u"TolR++Ivozor", u"proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\" assign=\"=\""},
      {u"TolRurazAzazoz", u"proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\" assign=\"=\""},
      {u"TolJScript", u"proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\" assign=\"=\""},
      {u"TolGetValue",
       u"DiraruRizazu=(var Result: Variant);\r\nR++Ivozor=(Variant &Result)\r\n"
       u"RurazAzazoz=(Result)\r\nJScript=(Result)"},
      {u"TolGetValue2",
       u"DiraruRizazu=(var Result: Variant; const Final: Boolean);\r\n"
       u"R++Ivozor=(Variant &Result, bool Final)\r\nRurazAzazoz=(Result, Final)\r\n"
       u"JScript=(Result, Final)"},
  });
}
}  // namespace

core::ResourceStringRepository& CubeResources() {
  static core::ResourceStringRepository* repository = [] {
    auto* r = new core::ResourceStringRepository();
    RegisterCubeTexts(*r);
    return r;
  }();
  return *repository;
}

core::String CubeText(core::StringView name) {
  core::String text = CubeResources().Get(name);
  if (!text.empty() && text[0] == u'!') text.erase(0, 1);
  return text;
}

void RaiseCubeError(int32_t code, std::initializer_list<core::StringView> args) {
  const core::String pattern = CubeText(u"CubeError" + core::IntToStr(code));
  throw Error(code, core::Format(pattern, args));
}

void RaiseCubeStreamError(core::StringView resourceName) {
  const core::String detail = CubeText(resourceName);
  RaiseCubeError(0, {detail});
}

}  // namespace qv::olap
