// The defined-name helper and expressions.
#include "spreadsheet/model/defined_name_helper.h"

#include "platform/text/case_mapping.h"
#include "spreadsheet/formulas/formula_parser.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

String SpreadSheetDefinedNameHelper::BuildReference(SpreadSheetCustomView* sheet, const Area& area,
                                                    bool r1c1) {
  const String prefix = sheet ? SpreadSheetReferenceAsString::BuildViewReference(sheet) : String();
  return prefix + AreaToReferenceTextNoSheet(area, r1c1,
                                             SpreadSheetCellReferenceOption::croAbsoluteColumn |
                                                 SpreadSheetCellReferenceOption::croAbsoluteRow);
}

void SpreadSheetDefinedNameHelper::Enum(SpreadSheetCustomView* sheet,
                                        const std::function<void(SpreadSheetDefinedName*)>& proc) {
  if (!sheet) return;
  SpreadSheetDefinedNames& names = sheet->SpreadSheet()->DefinedNames();
  for (int32_t i = 0; i < names.Count(); ++i) {
    SpreadSheetDefinedName* name = names.GetName(i);
    if ((!name->Scope() || name->Scope() == sheet) && name->IsCellReference() &&
        !IsInternalDefinedName(*name))
      proc(name);
  }
}

bool SpreadSheetDefinedNameHelper::FindByArea(const SpreadSheetDefinedNames& names,
                                              SpreadSheetCustomView* sheet,
                                              SpreadSheetDefinedName*& name, const Area& area) {
  for (int32_t i = 0; i < names.Count(); ++i) {
    SpreadSheetDefinedName* candidate = names.GetName(i);
    if (IsInternalDefinedName(*candidate)) continue;
    LinkedObject* target = nullptr;
    const Area bounds = GetBoundingArea(*candidate, target);
    if (target == sheet && bounds == area) {
      name = candidate;
      return true;
    }
  }
  name = nullptr;
  return false;
}

std::vector<Area> SpreadSheetDefinedNameHelper::GetUsedAreas(const SpreadSheetDefinedName& name,
                                                             LinkedObject*& sheet) {
  std::vector<Area> areas;
  sheet = name.Scope();
  name.EnumReferences([&](const Area& area, LinkedObject* refSheet, SpreadSheetFormulaToken*) {
    if (!sheet) sheet = refSheet;
    if (refSheet == sheet) areas.push_back(area);
  });
  return areas;
}

Area SpreadSheetDefinedNameHelper::GetBoundingArea(const SpreadSheetDefinedName& name,
                                                   LinkedObject*& sheet) {
  const std::vector<Area> areas = GetUsedAreas(name, sheet);
  if (areas.empty()) return kInvalidArea;
  Area result = areas.front();
  for (const Area& a : areas) result = UnionAreas(result, a);
  return result;
}

Area SpreadSheetDefinedNameHelper::GetBoundingArea(const SpreadSheetDefinedName& name) {
  LinkedObject* sheet = nullptr;
  return GetBoundingArea(name, sheet);
}

namespace {

bool IsDefinedNameHeaderCell(SpreadSheetTableView* sheet, int32_t row, int32_t column) {
  SpreadSheetCell* cell = sheet->GetCell(row, column);
  if (!cell || cell->DataType() != SpreadSheetCellDataType::cdtString) return false;
  const SpreadSheetDefinedNames& names = sheet->SpreadSheet()->DefinedNames();
  const String text = cell->GetAsString();
  return names.IsValidName(text) || names.IsValidName(text + u"_") ||
         names.IsValidName(
             SpreadSheetDefinedNameHelper::ReplaceIllegalChars(text, sheet->SpreadSheet()));
}

}  // namespace

SpreadSheetHeaderSides SpreadSheetDefinedNameHelper::GetHeaders(SpreadSheetTableView* sheet,
                                                                const Area& area) {
  const int32_t w = area.Right - area.Left + 1, h = area.Bottom - area.Top + 1;
  SpreadSheetHeaderSides sides = 0;
  if (w <= 1 && h <= 1) return sides;
  auto add = [&](SpreadSheetHeaderSide s) {
    sides = static_cast<uint8_t>(sides | static_cast<uint8_t>(s));
  };
  if (h > 1) {
    const int32_t column = w > 1 ? area.Left + 1 : area.Left;
    if (IsDefinedNameHeaderCell(sheet, area.Top, column))
      add(SpreadSheetHeaderSide::bTop);
    else if (IsDefinedNameHeaderCell(sheet, area.Bottom, column))
      add(SpreadSheetHeaderSide::bBottom);
  }
  if (w > 1) {
    const bool top = HasSide(sides, SpreadSheetHeaderSide::bTop);
    const bool bottom = HasSide(sides, SpreadSheetHeaderSide::bBottom);
    if (IsDefinedNameHeaderCell(sheet, h > 1 ? area.Top + 1 : area.Top, area.Left)) {
      if (!(bottom && h == 2)) add(SpreadSheetHeaderSide::bLeft);
    } else if (IsDefinedNameHeaderCell(sheet, h > 1 ? area.Bottom - 1 : area.Bottom, area.Right)) {
      if (!(top && h == 2)) add(SpreadSheetHeaderSide::bRight);
    }
  }
  return sides;
}

SpreadSheetHeaderSides SpreadSheetDefinedNameHelper::GetHeaders(SpreadSheetTableView* sheet,
                                                                const std::vector<Area>& areas) {
  if (areas.empty()) return 0;
  SpreadSheetHeaderSides sides = GetHeaders(sheet, areas.front());
  for (size_t i = 1; i < areas.size() && sides; ++i)
    sides = static_cast<uint8_t>(sides & GetHeaders(sheet, areas[i]));
  return sides;
}

bool SpreadSheetDefinedNameHelper::IsInternalDefinedName(StringView caption) {
  static constexpr StringView kPrefix = u"_xlnm._";
  return caption.size() >= kPrefix.size() &&
         platform::text::ToLower(caption.substr(0, kPrefix.size())) == kPrefix;
}

String SpreadSheetDefinedNameHelper::ReplaceIllegalChars(StringView caption,
                                                         CustomSpreadSheet* spreadSheet) {
  String result(caption);
  const String& breaks = spreadSheet->FormatSettings().BreakChars;
  for (char16_t& c : result)
    if (breaks.find(c) != String::npos) c = u'_';
  return result;
}

// ---- Expressions ----------------------------------------------------------------------

std::unique_ptr<SpreadSheetAbstractFormulaParser> SpreadSheetExpressionController::CreateParser() {
  return std::make_unique<SpreadSheetFormulaParser>(spreadSheet_);
}

SpreadSheetFormatSettings& SpreadSheetExpressionController::FormatSettings() {
  return spreadSheet_->FormulaController().FormatSettings();
}

SpreadSheetExpression::SpreadSheetExpression(SpreadSheetTableView* view)
    : controller_(std::make_unique<SpreadSheetExpressionController>(view->SpreadSheet())),
      view_(view) {}

SpreadSheetExpression::~SpreadSheetExpression() {
  controller_->Remove(this);
  SetController(nullptr);
}

LinkedObject* SpreadSheetExpression::GetView() const {
  return view_;
}

bool SpreadSheetExpression::Calculate(StringView text) {
  std::unique_ptr<SpreadSheetAbstractFormulaParser> parser = controller_->CreateParser();
  const String formulaText = AddFormulaPrefix(text);
  if (!parser->ParseFormula(formulaText, this) ||
      parser->ErrorCode() != SpreadSheetFormulaParserErrorCode::pecNone)
    return false;
  controller_->Add(this);
  try {
    controller_->Calculate();
  } catch (...) {
    controller_->Remove(this);
    throw;
  }
  controller_->Remove(this);
  return true;
}

}  // namespace qv::sheet
