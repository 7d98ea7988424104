// A worksheet's conditional formatting in SpreadsheetML: "conditionalFormatting" with its
// "cfRule" elements, and the extension list that carries data bars and the icon sets the
// main schema lacks ("x14:conditionalFormatting"), in both directions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/values/areas_and_vectors.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class SpreadSheetCellStyleHandle;
class SpreadSheetCustomConditionalFormattingRule;
class SpreadSheetXLSXReader;
class SpreadSheetTableView;

// Reads the rules of one worksheet part; the extension list joins the rules the main part
// named by their extension id, and Finish puts all of the part's rules in priority order.
class XlsxConditionalFormattingReader {
 public:
  // `dxf` gives the differential style of a "dxfId" (none outside the styles' list).
  using DxfLookup = std::function<SpreadSheetCellStyleHandle*(int32_t)>;
  XlsxConditionalFormattingReader(SpreadSheetXLSXReader& owner, SpreadSheetTableView& sheet,
                                  DxfLookup dxf);
  ~XlsxConditionalFormattingReader();

  // A "conditionalFormatting" (or "x14:conditionalFormatting") element at the walker.
  void ReadConditionalFormatting(XlsxPartWalker& w, bool extension);
  // An "extLst" element: every "x14:conditionalFormatting" inside it.
  void ReadExtensionList(XlsxPartWalker& w);
  void Finish();

  struct RuleRead;

 private:
  void ReadRule(XlsxPartWalker& w, bool extension);
  void ReadAreas(StringView text);
  SpreadSheetCustomConditionalFormattingRule* CreateRule(RuleRead& read);
  void ApplyToRule(RuleRead& read, SpreadSheetCustomConditionalFormattingRule& rule);

  SpreadSheetXLSXReader& owner_;
  SpreadSheetTableView& sheet_;
  DxfLookup dxf_;
  SpreadSheetAreaList currentAreas_;
  std::vector<SpreadSheetCustomConditionalFormattingRule*> currentRules_;
  std::map<String, SpreadSheetCustomConditionalFormattingRule*> ruleMap_;  // by extension id
  std::vector<SpreadSheetCustomConditionalFormattingRule*> rulePriorityList_;
};

// The main part's "conditionalFormatting" elements; `dxfIndex` numbers a rule's style in the
// styles part's "dxfs".
void XlsxWriteConditionalFormatting(
    platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet,
    const std::function<int32_t(SpreadSheetCellStyleHandle*)>& dxfIndex);
// Whether the sheet has rules only the extension list can hold.
bool XlsxHasConditionalFormattingExtensions(SpreadSheetTableView& sheet);
// The "ext" element of the extension list with those rules (inside an open "extLst").
void XlsxWriteConditionalFormattingExtensions(platform::storage::XmlStreamWriter& w,
                                              SpreadSheetTableView& sheet);

}  // namespace qv::sheet
