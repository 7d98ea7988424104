// The references-only parser and the references of a formula being typed.
#include "spreadsheet/model/formula_references.h"

#include <iterator>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

namespace {

// The characters that end a text run (and stand alone as one).
bool IsReferencesTextDelimiter(char16_t c) {
  // The list starts with a NUL, so its length comes from the array size less the terminator; a
  // length found by scanning for the end would be zero.
  static constexpr char16_t kDelimiters[] = u"\0\t\n\v\r .,<>=!*^&%#@?:;\"()[]{}+|-/\\\u201C\u201D";
  return core::StringView(kDelimiters, std::size(kDelimiters) - 1).find(c) !=
         core::StringView::npos;
}

}  // namespace

void SpreadSheetFormulaReferencesParser::InitializeStateMachine() {
  // Runs first because the steps below fetch and rewrite state 0 of the machine it sets up.
  SpreadSheetFormulaParser::InitializeStateMachine();
  using P = SpreadSheetFormulaReferencesParser;  // the base's controllers, named through this class
  using Token = SpreadSheetFormulaParserToken;
  SpreadSheetFormulaParserState* s0 = stateMachine_->GetState(0);
  s0->ClearTokenControllers();
  for (auto method : {&P::NumberController, &P::QuotedTextController, &P::ErrorController,
                      &P::BracketController, &P::ReferenceController, &P::NameController})
    s0->AddTokenController(
        [this, method](int32_t& p, int32_t f, Token& t) { return (this->*method)(p, f, t); });
  // Added after the others because it accepts any character, including those that begin a
  // reference or a name.
  s0->AddTokenController(
      [this](int32_t& p, int32_t f, Token& t) { return TextRunController(p, f, t); });
  s0->SetNextState(parser_token_kind::kTextRun, 19);
  stateMachine_->CreateState(19)->SetTokenCreator([this](SpreadSheetFormulaParserTokenList& stack) {
    return new SpreadSheetFormulaTextValueToken(SourceString(stack.back()));
  });
}

// Both ends are inclusive, and a run takes at least one character. For "ab+c" at positions 5 to 8
// the runs are 5-6, 7-7 and 8-8, with position left one past each.
bool SpreadSheetFormulaReferencesParser::TextRunController(int32_t& position, int32_t finish,
                                                           SpreadSheetFormulaParserToken& token) {
  if (position > finish) return false;
  const int32_t start = position;
  if (IsReferencesTextDelimiter(CharAt(position))) {
    ++position;
  } else {
    while (position <= finish && !IsReferencesTextDelimiter(CharAt(position))) ++position;
  }
  token.Initialize(parser_token_kind::kTextRun, start, position - 1);
  return true;
}

// Links the tokens as siblings in text order, with no operator precedence and without using the
// check function. An empty range gives null.
SpreadSheetFormulaToken* SpreadSheetFormulaReferencesParser::ParseSequence(
    int32_t& position, int32_t& finish, const SpreadSheetFormulaParserCheckFunc&) {
  SpreadSheetFormulaToken* head = nullptr;
  SpreadSheetFormulaToken* last = nullptr;
  while (position <= finish) {
    const int32_t before = position;
    SpreadSheetFormulaToken* token = ParseNextToken(position, finish);
    if (!token) {
      if (position == before) ++position;  // nothing read: step over the character
      continue;
    }
    if (last)
      SpreadSheetFormulaToken::Add(last, token);
    else
      head = token;
    last = token;
  }
  return head;
}

// Parses into a local formula that the cell never takes, so the cell's content stays as it is.
// With a null cell or a failed parse the list is left empty.
void SpreadSheetFormulaReferences::Initialize(SpreadSheetCell* cell, core::StringView text) {
  items_.clear();
  if (!cell) return;
  SpreadSheetFormula formula(nullptr);
  // Relative references resolve from this anchor, so it is set before parsing.
  formula.SetAnchor(cell->RowIndex(), cell->ColumnIndex());
  formula.AttachForParsing(cell);
  SpreadSheetFormulaReferencesParser parser(cell->SpreadSheet());
  if (parser.ParseFormula(text, &formula)) {
    SpreadSheetTableView* view = cell->View();
    formula.EnumReferences(
        [&](const Area& area, LinkedObject* sheet, SpreadSheetFormulaToken* token) {
          // A null sheet counts as the cell's own.
          if (sheet && sheet != view) return;
          SpreadSheetFormulaReferenceInfo info;
          info.Area = area;
          info.PositionInText = token->SourceStart();
          // SourceFinish is inclusive: a token from 4 to 8 has length 5.
          info.Length = token->SourceFinish() - token->SourceStart() + 1;
          items_.push_back(info);
        },
        false);
  }
  // Lets go of the cell before the local formula is destroyed, as its destructor acts on a cell
  // that holds it.
  formula.AttachForParsing(nullptr);
}

}  // namespace qv::sheet
