// Cell formulas, the workbook-bound parser, the formula controller and its settings.
#include "spreadsheet/model/formula_controller.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/text/locale_format.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {

// Ties formulas to the cells of a workbook: text is parsed for a cell, the resulting formula is
// bound to it and added to the controller, and the controller recalculates it and rewrites its
// references. During parsing a formula is merely lent its cell, so dropping it then leaves the
// cell alone; binding makes the two answer for each other. The parser can also give a cell the
// tokens kept from an earlier formula of the same relative form, which works because relative
// references are offsets from the formula's anchor. Separators and reference style come from the
// settings, which are filled at construction and on every UpdateSettings.
SpreadSheetControlFormatSettings::SpreadSheetControlFormatSettings(CustomSpreadSheet* owner)
    : owner_(owner) {
  UpdateSettings();
}

uint32_t SpreadSheetControlFormatSettings::GetLocaleID() const {
  return platform::text::UserLocaleId();
}

void SpreadSheetControlFormatSettings::UpdateSettings() {
  SpreadSheetFormatSettings::UpdateSettings();
  const platform::text::FormatSettings user = platform::text::UserFormatSettings();
  // The user's settings as they stand (a program may have replaced them).
  Data = user;
  Dates = platform::text::UserDateFormatSettings();
  CurrencyFormat = user.CurrencyString;
  Data.ListSeparator = user.ListSeparator;
  Data.DecimalSeparator = user.DecimalSeparator;
  // The two must differ, or "1,5" could be one number or two arguments. With a comma for both, the
  // list separator becomes ";" and the array separator below then ":".
  if (Data.ListSeparator == Data.DecimalSeparator)
    Data.ListSeparator = Data.DecimalSeparator == u',' ? u';' : u',';
  ArraySeparator = Data.ListSeparator == u';' ? u':' : u';';
  ExpandLinks = true;
  if (owner_) {  // the workbook makes its view options first
    R1C1Reference = owner_->OptionsView().R1C1Reference();
    DateTimeSystem = owner_->OptionsView().ActualDateTimeSystem();
  }
  ResetOperations();
}

// ---- Cell formula ---------------------------------------------------------------------

SpreadSheetFormula::SpreadSheetFormula(SpreadSheetCell* cell)
    : SpreadSheetCustomFormula(nullptr), cell_(cell) {
  // A formula made without a cell stays unbound and out of the controller; Clone and the parser
  // make theirs this way.
  if (cell_) {
    bound_ = true;
    SetKeepsValueResults(true);
    UpdateAnchorAndBounds();
    cell_->SpreadSheet()->FormulaController().Add(this);
  }
}

SpreadSheetFormula::~SpreadSheetFormula() {
  // A formula that was only lent its cell for parsing was never the cell's own, so the cell is not
  // told of its end.
  if (cell_ && bound_) cell_->FormulaDetached(this);
}

void SpreadSheetFormula::Bind(SpreadSheetCell* cell) {
  cell_ = cell;
  bound_ = true;
  // A cell's formula keeps a result of one value as that value alone.
  SetKeepsValueResults(true);
  // The anchor comes before the steps below: ordering area corners and printing the text both
  // depend on where the relative offsets start.
  UpdateAnchorAndBounds();
  // Tokens copied from another cell's formula are ordered for this one.
  if (!tokensWithoutAreas_) OrderAreaCorners();
  // The mark holds for one binding only, so that tokens set later have their corners ordered
  // again.
  tokensWithoutAreas_ = false;
  cell->SpreadSheet()->FormulaController().Add(this);
  PrintSourceText();
}

// Moves a bound formula along with its cell. The tokens stay as they are, so relative references
// shift: an offset of -2 rows means row 2 at anchor row 4 and row 7 at anchor row 9. The old
// result no longer fits and is dropped. The formula is in the controller already and is not added
// again.
void SpreadSheetFormula::Rebind(SpreadSheetCell* cell) {
  cell_ = cell;
  UpdateAnchorAndBounds();
  ResetResult();
}

// Lends the cell so that the anchor, the view and the controller can be found while parsing. Call
// it again with null before the formula is handed on; that leaves the anchor in place.
void SpreadSheetFormula::AttachForParsing(SpreadSheetCell* cell) {
  cell_ = cell;
  bound_ = false;
  if (cell_) UpdateAnchorAndBounds();
}

// Tries three ways, cheapest first: take part in a shared chain, copy the tokens, or parse the
// text anew. The result has the anchor but no cell, and it is not in the controller until it is
// bound.
std::unique_ptr<SpreadSheetFormula> SpreadSheetFormula::Clone() const {
  auto* self = const_cast<SpreadSheetFormula*>(this);
  auto clone = std::make_unique<SpreadSheetFormula>(nullptr);
  clone->SetAnchor(AnchorRow(), AnchorColumn());
  // The tokens keep relative references as offsets from the anchor, so a copy of them
  // means what the formula means wherever the copy goes.
  if (SpreadSheetFormulaToken* shared = const_cast<SpreadSheetFormulaToken*>(SharedTokens())) {
    // A chain shared with like formulas is shared with the copy too.
    clone->SetSharedTokens(shared);
    clone->SetSourceText(self->SourceText());
    clone->SetError(ErrorCode(), ErrorIndex());
    return clone;
  }
  // No copy comes back when the chain holds a kind of token that cannot be copied; the text is
  // parsed instead.
  if (SpreadSheetFormulaToken* copy = SpreadSheetFormulaToken::CopyChain(Tokens())) {
    clone->SetSourceText(self->SourceText());
    clone->SetTokens(copy);
    clone->SetError(ErrorCode(), ErrorIndex());
    return clone;
  }
  clone->AttachForParsing(cell_);
  // Other copies are read from the formula's text by the workbook's one kept parser.
  if (SpreadSheetCustomFormulaController* controller = Controller())
    controller->ParseWithKeptParser(self->AsText(), clone.get());
  clone->AttachForParsing(nullptr);
  // Set after the parse, so that the original's error replaces whatever the parse left on the
  // clone.
  clone->SetError(ErrorCode(), ErrorIndex());
  return clone;
}

void SpreadSheetFormula::ResetResult() {
  SpreadSheetCustomFormula::ResetResult();
  // The cell keeps a display value made from the result, which would otherwise outlive it.
  if (cell_ && bound_) cell_->DropDisplayValue();
}

void SpreadSheetFormula::UpdateAnchorAndBounds() {
  if (cell_) {
    const int32_t row = cell_->RowIndex(), column = cell_->ColumnIndex();
    // SetAnchor calls this method again. The second pass finds the anchor equal and goes on to the
    // base; without the comparison the two would call each other without end.
    if (row != AnchorRow() || column != AnchorColumn()) {
      SetAnchor(row, column);  // comes back here with the anchor in place
      return;
    }
  }
  SpreadSheetCustomFormula::UpdateAnchorAndBounds();
}

SpreadSheetCustomFormulaController* SpreadSheetFormula::Controller() const {
  // A cell that is only lent counts too, so a formula reaches its controller while it is still
  // being parsed.
  if (cell_) return &cell_->SpreadSheet()->FormulaController();
  return SpreadSheetCustomFormula::Controller();
}

LinkedObject* SpreadSheetFormula::GetView() const {
  return cell_ ? cell_->View() : nullptr;
}

void SpreadSheetFormula::DropByHolder() {
  if (!cell_ || !bound_) {
    SpreadSheetCustomFormula::DropByHolder();
    return;
  }
  SpreadSheetCell* cell = cell_;
  cell->FormulaDetached(this);
  // Cleared before the delete, or the destructor would tell the cell a second time. Nothing may
  // touch this object after the call.
  cell_ = nullptr;
  delete this;
}

// ---- Parser ---------------------------------------------------------------------------

SpreadSheetFormulaParser::SpreadSheetFormulaParser(CustomSpreadSheet* spreadSheet)
    : SpreadSheetCustomFormulaParser(&spreadSheet->FormatSettings()), spreadSheet_(spreadSheet) {}

bool SpreadSheetFormulaParser::ParseFormula(core::StringView text, SpreadSheetCell* cell) {
  auto formula = std::make_unique<SpreadSheetFormula>(nullptr);
  formula->SetAnchor(cell->RowIndex(), cell->ColumnIndex());
  // References without a sheet name are read against the lent cell, so it has to be in place
  // before the parse.
  formula->AttachForParsing(cell);
  bool parsed;
  try {
    parsed = ParseFormula(text, formula.get());
  } catch (...) {
    // Whatever is thrown counts as a failed parse placed at the end of the text, with pecNone as
    // its code. The return value, not the code, tells a caller of the failure. The cell keeps what
    // it had.
    SetError(static_cast<int32_t>(text.size()), SpreadSheetFormulaParserErrorCode::pecNone);
    return false;
  }
  formula->AttachForParsing(nullptr);
  if (!parsed) return false;
  cell->SetAsFormula(formula.release());
  return true;
}

SpreadSheetFormulaParser::~SpreadSheetFormulaParser() {
  // The slots own their tokens, copies and shared chains alike, and give them up with the parser.
  for (ReusedParse& slot : reused_) SpreadSheetFormulaToken::DestroyTokens(slot.Tokens);
}

namespace {

// Whether a chain (its arguments included) holds a token whose corners are ordered for
// the anchor of each formula that takes a copy (an area).
bool HoldsArea(const SpreadSheetFormulaToken* chain) {
  for (const SpreadSheetFormulaToken* t = chain; t; t = t->Next())
    if (t->OrdersForAnchor() || HoldsArea(t->FirstChild())) return true;
  return false;
}

}  // namespace

// A defined name such as "AB12" reads like a reference. Like formulas are matched by their
// relative references, so taking such a name for one could give a cell the tokens of a formula
// that means something else. One such name turns reuse off altogether.
bool SpreadSheetFormulaParser::HasReferenceLikeName() const {
  SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
  for (int32_t i = 0; i < names.Count(); ++i) {
    const core::String& caption = names.GetName(i)->Caption();
    // A cheap first test: names without a digit skip the reference parse.
    const bool digit = std::any_of(caption.begin(), caption.end(),
                                   [](char16_t c) { return c >= u'0' && c <= u'9'; });
    SpreadSheetReference row, column;
    if (digit && TryStrToReference(caption, false, row, column)) return true;
  }
  return false;
}

// Parses a text, or reuses the tokens of a like one. The first text of a form is parsed and its
// key noted, the second is parsed and its tokens kept, and later ones take those. With "=A1+1" in
// B1, "=A2+1" in B2 and "=A3+1" in B3, all three point one column left in their own row, so B3
// needs no parse. Each way out that succeeds leaves the formula set on the cell.
bool SpreadSheetFormulaParser::ParseFormulaReusing(core::StringView text, SpreadSheetCell* cell,
                                                   const SpreadSheetLikeFormulaKey* given) {
  // A negative value means not asked yet. The names are searched once and the answer kept, so that
  // filling many cells does not repeat the search.
  if (reuseAllowed_ < 0) reuseAllowed_ = HasReferenceLikeName() ? 0 : 1;
  const int32_t row = cell->RowIndex(), column = cell->ColumnIndex();
  if (!reuseAllowed_) return ParseFormula(text, cell);
  const SpreadSheetRelativeReferenceForm form = KeyForm();
  const std::shared_ptr<const core::String>* key;
  // A given key is taken only where it was made for this form and this cell: its offsets
  // are from its own cell.
  if (given && given->Form != SpreadSheetRelativeReferenceForm::None && given->Form == form &&
      given->Row == row && given->Column == column) {
    key = &given->Text;
  } else {
    // Keys of one form say nothing about another, so a change of form starts them afresh.
    if (keys_.Form() != form) keys_ = SpreadSheetLikeFormulaKeys(form);
    key = &keys_.KeyOf(text, row, column);
  }
  // A text for which no key can be made is simply parsed.
  if (!*key) return ParseFormula(text, cell);
  // Formulas filled down a column tend to share one key, so the last key and its slot are
  // remembered by column. Columns whose numbers leave the same remainder share an entry, which
  // costs a new hash but cannot give a wrong slot.
  KeySlot& keyed = keySlots_[static_cast<size_t>(column) % kKeySlotColumns];
  if (keyed.Key != *key) {
    keyed.Key = *key;
    keyed.Slot = std::hash<core::StringView>()(**key) % kReusedParseSlots;
  }
  if (reused_.empty()) reused_.resize(kReusedParseSlots);
  LinkedObject* view = cell->View();
  ReusedParse& slot = reused_[keyed.Slot];
  // Different keys can hash to one slot, so the key itself is compared, by pointer first and then
  // by text. The view must match as well: the same text on another sheet is not reused.
  const bool seen =
      slot.View == view && (slot.Key == keyed.Key || (slot.Key && *slot.Key == *keyed.Key));
  if (seen && !slot.Copyable) return ParseFormula(text, cell);
  if (seen && slot.Tokens && slot.Tokens->IsShared()) {
    // The like formulas hold the slot's chain together.
    auto formula = std::make_unique<SpreadSheetFormula>(nullptr);
    formula->SetAnchor(row, column);
    formula->SetSharedTokens(slot.Tokens);
    // Tells Bind to skip ordering the corners. That would write to tokens which other formulas are
    // using.
    formula->SetTokensWithoutAreas();
    // Callers may look at the parser's error after a success, so an error left by an earlier text
    // has to go.
    errorCode_ = SpreadSheetFormulaParserErrorCode::pecNone;
    errorIndex_ = 0;
    cell->SetAsFormula(formula.release());
    return true;
  }
  // When the copy fails, control falls through to the parse, which then renews the slot's tokens.
  if (seen && slot.Tokens)
    if (SpreadSheetFormulaToken* copy =
            SpreadSheetFormulaToken::CopyChain(slot.Tokens, slot.Measure)) {
      // What a parse without error leaves on the formula and the parser.
      // No source text: the cell's binding prints it from the tokens, as it does for a
      // parse without error.
      auto formula = std::make_unique<SpreadSheetFormula>(nullptr);
      formula->SetAnchor(row, column);
      formula->SetTokens(copy);
      if (!slot.Areas) formula->SetTokensWithoutAreas();
      errorCode_ = SpreadSheetFormulaParserErrorCode::pecNone;
      errorIndex_ = 0;
      cell->SetAsFormula(formula.release());
      return true;
    }
  // A failed parse leaves the slot as it was, so one bad text does not cost the like formulas
  // their tokens.
  if (!ParseFormula(text, cell)) return false;
  if (seen) {
    // The second text of the form: its tokens are kept for the next ones.
    SpreadSheetFormula* formula = cell->GetAsFormula();
    // Only the tokens of a parse without error are kept, because the reuse paths above set no
    // error on the formula.
    if (!HasError() && formula && formula->ErrorCode() == FormulaError::ecNone &&
        formula->ErrorIndex() == 0) {
      // Held tokens that would not copy above give way to these.
      SpreadSheetFormulaToken::DestroyTokens(slot.Tokens);
      const SpreadSheetFormulaToken* tokens = formula->Tokens();
      slot.Measure = SpreadSheetFormulaToken::MeasureChain(tokens);
      slot.Areas = HoldsArea(tokens);
      // A chain without areas means the same at every formula as it stands: the next
      // like formulas share one copy of it rather than taking one each.
      slot.Tokens =
          slot.Areas ? nullptr : SpreadSheetFormulaToken::ShareChain(tokens, slot.Measure);
      // Taken for chains with areas, whose corners each formula orders for itself, and also where
      // sharing gave nothing.
      if (!slot.Tokens) slot.Tokens = SpreadSheetFormulaToken::CopyChain(tokens, slot.Measure);
    }
    // Tokens of a kind not copied (defined names, say) are parsed each time.
    slot.Copyable = slot.Tokens != nullptr;
  } else {
    // A new key, or the same key on another view, takes the slot over and the former tokens are
    // given up.
    SpreadSheetFormulaToken::DestroyTokens(slot.Tokens);
    slot.Measure = {};
    // Until a chain has been looked through it counts as holding areas, so the ordering of corners
    // is not skipped by mistake.
    slot.Areas = true;
    slot.Copyable = true;
    slot.View = view;
    slot.Key = keyed.Key;
  }
  return true;
}

// Compares captions ignoring the case of ASCII letters: "Sheet1" finds "SHEET1", while other
// letters must match exactly. The first match in sheet order wins, and sheet is null when there is
// none.
bool SpreadSheetFormulaParser::TryGetSheetByName(const core::String& name, LinkedObject*& sheet) {
  sheet = nullptr;
  for (int32_t i = 0; i < spreadSheet_->SheetCount(); ++i) {
    SpreadSheetCustomView* view = spreadSheet_->Sheets(i);
    const core::String& caption = view->GetCaption();
    if (caption.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      char16_t a = caption[k], b = name[k];
      if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
      if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
      same = a == b;
    }
    if (same) {
      sheet = view;
      return true;
    }
  }
  return false;
}

// Chooses the sheet for references that name none. Null means the formula's own sheet is
// understood and needs no link, as for a formula with a cell, even one lent for parsing. Other
// formulas get a link to the table of their view, or else to the active table; with neither there
// is no link.
std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheetFormulaParser::GetDefaultLink() {
  if (!formula_) return nullptr;
  auto* cellFormula = dynamic_cast<SpreadSheetFormula*>(formula_);
  if (cellFormula && cellFormula->Cell()) return nullptr;
  // Rule formulas belong to their sheet as cell formulas do: references without a sheet
  // name read it, and their text names no sheet.
  if (dynamic_cast<SpreadSheetConditionalFormattingExpression*>(formula_)) return nullptr;
  LinkedObject* sheet = dynamic_cast<SpreadSheetTableView*>(formula_->GetView());
  if (!sheet) sheet = spreadSheet_->ActiveSheetAsTable();
  if (!sheet) return nullptr;
  return std::make_unique<SpreadSheet3DReferenceAutoLink>(sheet);
}

std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheetFormulaParser::CreateExternalLink(
    int32_t bookIndex, const core::String& sheetName) {
  SpreadSheetExternalLinks& links = spreadSheet_->ExternalLinks();
  // Book numbers in formula text start at 1, so 1 reads item 0. A number of 0 or past the count
  // gets the invalid object as its target, and a link is still made.
  LinkedObject* target = bookIndex >= 1 && bookIndex <= links.Count()
                             ? static_cast<LinkedObject*>(links.GetItem(bookIndex - 1))
                             : SpreadSheetInvalidObject::Instance();
  return std::make_unique<SpreadSheet3DExternalReferenceLink>(target, sheetName,
                                                              &spreadSheet_->DefinedNames());
}

SpreadSheetFormulaToken* SpreadSheetFormulaParser::TryCreateDefinedNameToken(
    const core::String& name, std::unique_ptr<SpreadSheet3DReferenceCustomLink>& link) {
  SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
  // After a sheet prefix the name must belong to that very sheet; a workbook-wide name is not
  // accepted. The link is moved only on success, so on null the caller still owns it.
  if (link) {
    auto* scope = dynamic_cast<SpreadSheetCustomView*>(link->ActualData());
    if (!scope || !dynamic_cast<SpreadSheet3DReferenceLink*>(link.get()) ||
        !names.Contains(name, scope))
      return nullptr;
    return new SpreadSheetFormulaDefinedNameToken(name, &names, std::move(link));
  }
  auto* sheet = formula_ ? dynamic_cast<SpreadSheetCustomView*>(formula_->GetView()) : nullptr;
  // Without a prefix, a name of the formula's own sheet or a workbook-wide one will do.
  if (!(sheet && names.Contains(name, sheet)) && !names.Contains(name, nullptr)) return nullptr;
  return new SpreadSheetFormulaDefinedNameToken(name, &names, nullptr);
}

// ---- Controller -----------------------------------------------------------------------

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
  // Set before every run, since the options may have changed in between. A maximum count of 100
  // gives 101 here, and 1 is used when iteration is off.
  SetMaxIterationCount(behavior.IterativeCalculation ? behavior.IterativeCalculationMaxCount() + 1
                                                     : 1);
  SpreadSheetCustomFormulaController::Calculate();
  if (Count() > 0) NotifyCalculated();
}

void SpreadSheetFormulaController::CalculateChanges() {
  const SpreadSheetOptionsBehavior& behavior = spreadSheet_->OptionsBehavior();
  SetMaxIterationCount(behavior.IterativeCalculation ? behavior.IterativeCalculationMaxCount() + 1
                                                     : 1);
  SpreadSheetCustomFormulaController::CalculateChanges();
  if (Count() > 0) NotifyCalculated();
}

void SpreadSheetFormulaController::NotifyCalculated() {
  // The results' own notice: no change a later calculation has to follow.
  BeginNotedDataChange();
  try {
    spreadSheet_->AddChanges({SpreadSheetChange::sscData});
  } catch (...) {
    // Begin and end have to pair up even on a throw, or later edits would pass for the
    // calculation's own notice and not be followed.
    EndNotedDataChange();
    throw;
  }
  EndNotedDataChange();
}

void SpreadSheetFormulaController::AutomaticCalculate() {
  if (!spreadSheet_->OptionsBehavior().AutomaticCalculation) return;
  // The calculation runs inside one workbook update, which must be closed on a throw as well; the
  // exception then goes on to the caller.
  spreadSheet_->BeginUpdate();
  try {
    Calculate();
  } catch (...) {
    spreadSheet_->EndUpdate();
    throw;
  }
  spreadSheet_->EndUpdate();
}

bool SpreadSheetFormulaController::UpdateReferences(SpreadSheetCustomFormula* formula,
                                                    LinkedObject* sheet,
                                                    SpreadSheetFormulaUpdateReferencesMode mode,
                                                    const core::Point& target, const Area& area) {
  if (!formula) return false;
  SpreadSheetHistory& history = spreadSheet_->History();
  auto* cellFormula = dynamic_cast<SpreadSheetFormula*>(formula);
  // These cases change the formula without an undo record: insertions, formulas that are not a
  // cell's, and times when the history takes no command.
  if (mode == SpreadSheetFormulaUpdateReferencesMode::urmInsert || !cellFormula ||
      !history.CanAddCommand())
    return formula->UpdateReferences(sheet, area, mode, target);
  // The old text has to be taken first, as the update rewrites the tokens it is printed from. A
  // formula that turns out unchanged adds no command.
  const String text = formula->AsText();
  if (!formula->UpdateReferences(sheet, area, mode, target)) return false;
  history.AddCommand(std::make_unique<SpreadSheetHistoryFormulaChangedCommand>(cellFormula, text));
  return true;
}

bool SpreadSheetFormulaController::UpdateReferences(LinkedObject* sheet, const Area& area,
                                                    SpreadSheetFormulaUpdateReferencesMode mode,
                                                    const core::Point& target) {
  bool any = false;
  // The texts are rebuilt from the tokens when asked: the anchors of moved cells follow
  // only after this.
  for (int32_t i = 0; i < Count(); ++i) {
    SpreadSheetCustomFormula* formula = GetItem(i);
    if (!formula || !UpdateReferences(formula, sheet, mode, target, area)) continue;
    any = true;
    // The result shown in the cell was made with the old references.
    if (auto* cellFormula = dynamic_cast<SpreadSheetFormula*>(formula))
      if (SpreadSheetCell* cell = cellFormula->Cell()) cell->DropDisplayValue();
  }
  return any;
}

// Walks the tokens of every formula, arguments included, with a stack of its own instead of
// recursion. The visitor returns true for a token it changed; this does not stop the walk.
void SpreadSheetFormulaController::VisitTokens(
    const std::function<bool(SpreadSheetFormulaToken*)>& visitor) {
  std::vector<SpreadSheetFormulaToken*> stack;
  for (int32_t i = 0; i < Count(); ++i) {
    SpreadSheetCustomFormula* formula = GetItem(i);
    if (!formula || !formula->Tokens()) continue;
    bool changed = false;
    stack.assign(1, formula->Tokens());
    while (!stack.empty()) {
      SpreadSheetFormulaToken* t = stack.back();
      stack.pop_back();
      for (; t; t = t->Next()) {
        // Children and successor are read after the visitor returns, so it may replace them but
        // must not free the token it was given.
        if (visitor(t)) changed = true;
        if (t->FirstChild()) stack.push_back(t->FirstChild());
      }
    }
    if (!changed) continue;
    // Printed once after the whole walk, so several changed tokens in a formula cost one new text.
    formula->PrintSourceText();
    if (auto* cellFormula = dynamic_cast<SpreadSheetFormula*>(formula))
      if (SpreadSheetCell* cell = cellFormula->Cell()) cell->DropDisplayValue();
  }
}

}  // namespace qv::sheet
