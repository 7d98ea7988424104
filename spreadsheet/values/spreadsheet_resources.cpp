// Default texts of the spreadsheet engine's resource strings.
#include "spreadsheet/values/spreadsheet_resources.h"

#include <iterator>

namespace qv::sheet {

namespace spreadsheet_resources_detail {

const core::ResourceStringEntry kDefaults[] = {
    // Error values.
    {u"serNullError", u"#NULL!"},
    {u"serDivZeroError", u"#DIV/0!"},
    {u"serValueError", u"#VALUE!"},
    {u"serRefError", u"#REF!"},
    {u"serNameError", u"#NAME?"},
    {u"serNumError", u"#NUM!"},
    {u"serNAError", u"#N/A"},
    // The words of typed Booleans.
    {u"sqeSpreadSheetTrue", u"True"},
    {u"sqeSpreadSheetFalse", u"False"},
    // Messages.
    {u"sqeSpreadSheetInternalError", u"Internal error: "},
    {u"sqeSpreadSheetCannotFormatVariant", u"cannot format variant"},
    {u"sqeSpreadSheetVarCompareError", u"Internal error in qeSpreadSheetVarCompareCore"},
};

}  // namespace spreadsheet_resources_detail

core::ResourceStringRepository& SpreadSheetResources() {
  static core::ResourceStringRepository* repository = [] {
    auto* r = new core::ResourceStringRepository;  // lives as long as the process
    r->Register(spreadsheet_resources_detail::kDefaults,
                std::size(spreadsheet_resources_detail::kDefaults));
    return r;
  }();
  return *repository;
}

core::String SpreadSheetText(core::StringView name) {
  return SpreadSheetResources().Get(name);
}

}  // namespace qv::sheet
