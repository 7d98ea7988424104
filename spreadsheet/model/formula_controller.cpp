// The workbook's formula controller, parser and format settings so far.
#include "spreadsheet/model/formula_controller.h"

#include "platform/text/locale_format.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {

SpreadSheetControlFormatSettings::SpreadSheetControlFormatSettings(CustomSpreadSheet* owner)
    : owner_(owner) {
  UpdateSettings();
}

void SpreadSheetControlFormatSettings::UpdateSettings() {
  SpreadSheetFormatSettings::UpdateSettings();
  const platform::text::FormatSettings user = platform::text::UserFormatSettings();
  CurrencyFormat = user.CurrencyString;
  Data.ListSeparator = user.ListSeparator;
  Data.DecimalSeparator = user.DecimalSeparator;
  if (Data.ListSeparator == Data.DecimalSeparator)
    Data.ListSeparator = Data.DecimalSeparator == u',' ? u';' : u',';
  ArraySeparator = Data.ListSeparator == u';' ? u':' : u';';
  if (owner_) {  // the workbook makes its view options first
    R1C1Reference = owner_->OptionsView().R1C1Reference();
    DateTimeSystem = owner_->OptionsView().ActualDateTimeSystem();
  }
  ResetOperations();
}

SpreadSheetFormulaParser::SpreadSheetFormulaParser(CustomSpreadSheet* spreadSheet)
    : SpreadSheetCustomFormulaParser(&spreadSheet->FormatSettings()), spreadSheet_(spreadSheet) {}

bool SpreadSheetFormulaParser::TryGetSheetByName(const core::String& name, LinkedObject*& sheet) {
  sheet = spreadSheet_->GetSheetByName(name);
  return sheet != nullptr;
}

std::unique_ptr<SpreadSheetAbstractFormulaParser> SpreadSheetFormulaController::CreateParser() {
  return std::make_unique<SpreadSheetFormulaParser>(spreadSheet_);
}

SpreadSheetFormatSettings& SpreadSheetFormulaController::FormatSettings() {
  return spreadSheet_->FormatSettings();
}

bool SpreadSheetFormulaController::IsWriting() const {
  return spreadSheet_->HasState(SpreadSheetState::sssWriting);
}

void SpreadSheetFormulaController::Calculate() {
  const SpreadSheetOptionsBehavior& behavior = spreadSheet_->OptionsBehavior();
  SetMaxIterationCount(behavior.IterativeCalculation ? behavior.IterativeCalculationMaxCount() + 1
                                                     : 1);
  SpreadSheetCustomFormulaController::Calculate();
  if (Count() > 0) spreadSheet_->AddChanges({SpreadSheetChange::sscData});
}

}  // namespace qv::sheet
