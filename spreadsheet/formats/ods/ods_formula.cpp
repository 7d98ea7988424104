/*
 * Reads the bracketed references of OpenFormula by hand on top of the engine's own formula parser
 * and gives the result back as engine text. Convert pairs a parser with a helper formula: the
 * parser fills the helper's tokens and the helper writes them out. At an opening bracket the state
 * machine calls CreateODSReference, which has ReadCorner read one or two corners, and that takes
 * names and cell parts through ReadNamePart. They share one 1-based position in the source text,
 * each moving it past what it took. SetKeepRelative has to be called before parsing to have any
 * effect. WithoutNamePrefixes and ExtractParams work on plain text without a parser.
 */
#include "spreadsheet/formats/ods/ods_formula.h"

#include <algorithm>

#include "core/strings.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/object_link.h"

namespace qv::sheet {

namespace {

using Pec = SpreadSheetFormulaParserErrorCode;

// The state the start state enters at an opening square bracket.
constexpr int32_t kODSReferenceState = 1000;

bool IsODSNameQuote(char16_t c) {
  return c == u'"' || c == u'\'';
}

// These end an unquoted part only; a quoted sheet or file name may contain any of them.
bool EndsODSNamePart(char16_t c) {
  return c == u'#' || c == u'$' || c == u'.' || c == u':' || c == u']';
}

// A row number of the text: its index, -1 when it is no row of a sheet.
int32_t ODSRowIndex(core::StringView text) {
  // Seven digits at most keep the value below 10,000,000, so the sum cannot overflow before the
  // range check. "1" gives 0; "0" and an empty text give -1.
  if (text.empty() || text.size() > 7) return -1;
  int32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value >= 1 && value - 1 <= kMaxRowIndex ? value - 1 : -1;
}

// An index of -1, from a row or column that could not be read, turns into an invalid reference
// here, so the rest of the formula can still be parsed.
SpreadSheetReference ODSAbsolute(int32_t index) {
  return index < 0 ? SpreadSheetReference::Invalid() : SpreadSheetReference(index, true);
}

}  // namespace

// ---- Settings --------------------------------------------------------------------------

SpreadSheetODSFormatSettings::SpreadSheetODSFormatSettings() {
  ApplyTo(*this);
}

void SpreadSheetODSFormatSettings::UpdateSettings() {
  SpreadSheetFormatSettings::UpdateSettings();
  // Applied again after the base class, so that the three separators hold whatever the base has
  // set.
  ApplyTo(*this);
}

void SpreadSheetODSFormatSettings::ApplyTo(SpreadSheetFormatSettings& settings) {
  settings.ArraySeparator = u':';
  settings.SetListSeparator(u';');
  settings.SetDecimalSeparator(u'.');
  settings.RebuildBreakChars();
}

// ---- Parser ----------------------------------------------------------------------------

SpreadSheetODSFormulaParser::SpreadSheetODSFormulaParser(CustomSpreadSheet* spreadSheet)
    : SpreadSheetFormulaParser(spreadSheet) {
  // This has the break characters rebuilt, so it comes before the "~" is added to them below.
  SpreadSheetODSFormatSettings::ApplyTo(formatSettings_);
  // Bracketed references are always A1, whatever the workbook shows.
  formatSettings_.R1C1Reference = false;
  // Until SetKeepRelative, every reference is absolute: texts that differ in one share no
  // tokens.
  relativeReferenceForm_ = SpreadSheetRelativeReferenceForm::None;
  // "~" (the union) ends a name as the engine's own operators do: "Name1~Name2".
  formatSettings_.BreakChars.push_back(u'~');
}

bool SpreadSheetODSFormulaParser::CheckFormulaPrefix(core::StringView text) {
  for (core::StringView prefix :
       {core::StringView(u"of:="), core::StringView(u"oooc:="), core::StringView(u"msoxl:=")}) {
    if (core::StartsWith(text, prefix)) {
      // The offset covers the whole prefix with its "=": 4 for "of:=", 6 for "oooc:=", 7 for
      // "msoxl:=".
      formulaOffset_ = static_cast<int32_t>(prefix.size());
      return true;
    }
  }
  return false;
}

void SpreadSheetODSFormulaParser::InitializeStateMachine() {
  // The base builds the machine first: state 0, changed on the next line, has to exist by then.
  SpreadSheetFormulaParser::InitializeStateMachine();
  stateMachine_->GetState(0)->SetNextState(parser_token_kind::kBracket, kODSReferenceState);
  stateMachine_->CreateState(kODSReferenceState)
      ->SetTokenCreator(
          [this](SpreadSheetFormulaParserTokenList& stack) { return CreateODSReference(stack); });
}

void SpreadSheetODSFormulaParser::InitializeKnownOperations() {
  SpreadSheetFormulaParser::InitializeKnownOperations();
  // Gives "~" its meaning as an operator; the break character added in the constructor is what
  // separates it from a name before it.
  knownOperations_.Add(u"~", static_cast<int32_t>(SpreadSheetFormulaOperation::opUnion));
}

// A quoted part loses its quotes and has doubled ones made single ('It''s' gives It's), with the
// position left after the closing quote. An unquoted part runs up to a delimiter and may be empty:
// at ".B2" nothing is taken and the position stays on the dot. Only a missing closing quote fails.
bool SpreadSheetODSFormulaParser::ReadNamePart(int32_t& position, int32_t finish,
                                               core::String& part) {
  part.clear();
  const core::String& text = formulaSourceText_;
  const auto at = [&text](int32_t p) { return text[static_cast<size_t>(p - 1)]; };
  if (position <= finish && IsODSNameQuote(at(position))) {
    const char16_t quote = at(position);
    for (int32_t p = position + 1; p <= finish; ++p) {
      if (at(p) != quote) {
        part += at(p);
        continue;
      }
      if (p + 1 <= finish && at(p + 1) == quote) {
        part += quote;
        ++p;
        continue;
      }
      position = p + 1;
      return true;
    }
    SetError(position, Pec::pecUnexpectedEndOfString);
    return false;
  }
  const int32_t start = position;
  while (position <= finish && !EndsODSNamePart(at(position))) ++position;
  part = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(position - start));
  return true;
}

// Reads an optional file, an optional sheet, a dot that must be there, then column and row.
// "$Sheet1.A$3" gives a link to Sheet1, column 0 and an absolute row 2; ".B2" gives no link,
// column 1 and row 1. False means the syntax is broken, while a cell that cannot be understood
// returns true with indexes of -1.
bool SpreadSheetODSFormulaParser::ReadCorner(int32_t& position, int32_t finish, Corner& corner) {
  const core::String& text = formulaSourceText_;
  const auto is = [&text, finish](int32_t p, char16_t c) {
    return p <= finish && text[static_cast<size_t>(p - 1)] == c;
  };
  core::String name;
  if (!ReadNamePart(position, finish, name)) return false;
  core::String externalFile;
  bool external = false;
  if (is(position, u'#')) {
    external = true;
    // The part just read was the file's name; the sheet's name follows and takes its place in
    // `name`.
    externalFile = std::move(name);
    ++position;
    if (!is(position, u'$')) return false;
    ++position;
    if (!ReadNamePart(position, finish, name)) return false;
  } else if (is(position, u'$')) {
    ++position;
    if (!ReadNamePart(position, finish, name)) return false;
  }
  if (!is(position, u'.')) return false;
  ++position;
  if (is(position, u'$')) {
    corner.ColumnAbsolute = true;
    ++position;
  }
  if (external) {
    // The link is made only once the reference is known to be well formed.
    SpreadSheetExternalLinks& links = SpreadSheet()->ExternalLinks();
    SpreadSheetExternalLink* link = links.GetLinkByTarget(externalFile);
    if (!link) link = links.Add(externalFile);
    corner.Link = std::make_unique<SpreadSheet3DExternalReferenceLink>(
        link, name, &SpreadSheet()->DefinedNames());
  } else if (!name.empty()) {
    LinkedObject* sheet = nullptr;
    // A sheet the workbook does not have links to the invalid object instead of failing the parse.
    if (!TryGetSheetByName(name, sheet) || !sheet) sheet = SpreadSheetInvalidObject::Instance();
    corner.Link = std::make_unique<SpreadSheet3DReferenceLink>(sheet);
  }
  core::String part;
  if (!ReadNamePart(position, finish, part)) return false;
  if (is(position, u'$')) {
    // A "$" after the first part means that part was the column alone, so the row is read as a
    // part of its own. Without it, "B2" comes as one piece and is split below.
    corner.RowAbsolute = true;
    ++position;
    corner.Column = SpreadSheetColumnReferences::IndexByName(part, false);
    if (!ReadNamePart(position, finish, part)) return false;
    corner.Row = ODSRowIndex(part);
  } else {
    int32_t row = -1, column = -1;
    if (part.empty() || !TryStrToCellReference(part, false, row, column) || row < 0 || column < 0 ||
        row > kMaxRowIndex || column > kMaxColumnIndex) {
      // Both are reset, so that no half-read cell is left when only one of them is out of range.
      row = -1;
      column = -1;
    }
    corner.Row = row;
    corner.Column = column;
  }
  // Needed for the column read by name above, which has not been checked against the sheet's last
  // column; the row has been, in ODSRowIndex.
  if (corner.Column > kMaxColumnIndex) corner.Column = -1;
  return true;
}

// The token on top of the stack is the bracket, and its bounds limit the reading.
// "[$Sheet1.A1:.B2]" gives an area from row 0, column 0 to row 1, column 1, with a link on the
// first corner only. Broken syntax sets an error and gives no token.
SpreadSheetFormulaToken* SpreadSheetODSFormulaParser::CreateODSReference(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken bracket = stack.back();
  const int32_t finish = bracket.FinishPosition;
  int32_t position = bracket.StartPosition;
  Corner first;
  if (!ReadCorner(position, finish, first)) {
    SetError(position, Pec::pecInvalidReference);
    return nullptr;
  }
  Corner second;
  bool hasSecond = false;
  if (position <= finish && formulaSourceText_[static_cast<size_t>(position - 1)] == u':') {
    ++position;
    if (!ReadCorner(position, finish, second)) {
      SetError(position, Pec::pecInvalidReference);
      return nullptr;
    }
    hasSecond = second.Row >= 0 && second.Column >= 0;
  }
  SpreadSheetReference row = CornerPart(first.Row, first.RowAbsolute);
  SpreadSheetReference column = CornerPart(first.Column, first.ColumnAbsolute);
  AdjustToAnchor(row, column);
  if (!hasSecond) return MakeReference(row, column, std::move(first.Link));
  SpreadSheetReference row2 = CornerPart(second.Row, second.RowAbsolute);
  SpreadSheetReference column2 = CornerPart(second.Column, second.ColumnAbsolute);
  AdjustToAnchor(row2, column2);
  return MakeArea(row, column, row2, column2, std::move(first.Link), std::move(second.Link));
}

SpreadSheetReference SpreadSheetODSFormulaParser::CornerPart(int32_t index, bool isAbsolute) const {
  // A corner stays relative only when SetKeepRelative is on, the text has no "$" there and the
  // index is valid.
  if (!keepRelative_ || isAbsolute || index < 0) return ODSAbsolute(index);
  return SpreadSheetReference(index, false);
}

// `a,"b,c",(d,e)` gives three pieces, with quotes and parentheses kept in them. An empty text
// gives one empty piece.
std::vector<core::String> SpreadSheetODSFormulaParser::ExtractParams(core::StringView text) {
  std::vector<core::String> result;
  core::String piece;
  char16_t quote = 0;
  int32_t depth = 0;
  for (char16_t c : text) {
    if (quote) {
      // A doubled quote closes and opens again at once, so it needs no case of its own.
      if (c == quote) quote = 0;
    } else if (IsODSNameQuote(c)) {
      quote = c;
    } else if (c == u'(' || c == u'{') {
      ++depth;
    } else if ((c == u')' || c == u'}') && depth > 0) {
      --depth;
    } else if (c == u',' && depth == 0) {
      result.push_back(std::move(piece));
      // A moved-from string has no promised content, so it is emptied before the next piece.
      piece.clear();
      continue;
    }
    piece += c;
  }
  result.push_back(std::move(piece));
  return result;
}

// ---- Conversion ------------------------------------------------------------------------

SpreadSheetODSFormulaHelper::SpreadSheetODSFormulaHelper(CustomSpreadSheet* spreadSheet)
    : SpreadSheetCustomFormula(&spreadSheet->FormulaController()), spreadSheet_(spreadSheet) {}

core::String SpreadSheetODSFormula::WithoutNamePrefixes(core::String formula) {
  // Most formulas name no name: they are given back as they came, uncopied.
  if (formula.find(u"$$") == core::String::npos) return formula;
  const core::StringView text(formula);
  const auto nameChar = [](char16_t c) {
    // Everything past ASCII counts as a name character, surrogate halves included, so letters of
    // other scripts pass.
    return c == u'_' || c == u'.' || c == u'\\' || (c >= u'0' && c <= u'9') ||
           (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80;
  };
  core::String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c == u'"' || c == u'[') {
      // A text (quotes doubled inside) or a reference (sheet names quoted inside) as it is.
      const char16_t close = c == u'"' ? u'"' : u']';
      size_t j = i + 1;
      char16_t quote = 0;
      for (; j < text.size(); ++j) {
        // Inside a reference, apostrophes switch quoting on and off, so a "]" in a sheet's name
        // does not end it.
        if (c == u'[' && text[j] == u'\'') quote = quote ? 0 : u'\'';
        if (!quote && text[j] == close) {
          if (c == u'"' && j + 1 < text.size() && text[j + 1] == u'"') {
            ++j;
            continue;
          }
          break;
        }
      }
      // With no closing character j stops at the text's size; the limit then copies the rest as it
      // is.
      const size_t end = std::min(j + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == u'$' && i + 2 < text.size() && text[i + 1] == u'$') {
      if (nameChar(text[i + 2])) {
        // Only the two signs are skipped; the name follows through the loop, so "$$Rate*2" becomes
        // "Rate*2".
        i += 2;
        continue;
      }
      if (text[i + 2] == u'\'') {
        // A quoted name: plain when it needs no quotes.
        const size_t close = text.find(u'\'', i + 3);
        if (close != core::StringView::npos && close > i + 3) {
          const core::StringView name = text.substr(i + 3, close - i - 3);
          // "$$'Rate'" becomes "Rate", but "$$'My Rate'" has a blank in it and is copied
          // unchanged, signs and quotes included.
          if (std::all_of(name.begin(), name.end(), nameChar)) {
            out.append(name);
            i = close + 1;
            continue;
          }
        }
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

core::String SpreadSheetODSFormula::Convert(CustomSpreadSheet* spreadSheet, core::StringView text) {
  // The -1 values stand for no anchor, which leaves every reference absolute.
  return Convert(spreadSheet, text, -1, -1, -1, -1);
}

core::String SpreadSheetODSFormula::Convert(CustomSpreadSheet* spreadSheet, core::StringView text,
                                            int32_t row, int32_t column, int32_t textRow,
                                            int32_t textColumn) {
  if (!spreadSheet) return {};
  SpreadSheetODSFormulaParser parser(spreadSheet);
  SpreadSheetODSFormulaHelper helper(spreadSheet);
  if (row >= 0 && column >= 0) {
    // The anchor and the relative mode are both set before parsing, as the corners are adjusted
    // while they are read.
    helper.SetAnchor(row, column);
    parser.SetKeepRelative(true);
  }
  try {
    if (!parser.ParseFormula(text, &helper)) return {};
  } catch (...) {
    // Any exception counts as text that cannot be read, so callers only have to test for an empty
    // result.
    return {};
  }
  if (parser.ErrorCode() != SpreadSheetFormulaParserErrorCode::pecNone || !helper.Tokens())
    return {};
  if (row >= 0 && column >= 0 && textRow >= 0 && textColumn >= 0)
    helper.SetAnchor(textRow, textColumn);
  return helper.AsText();
}

}  // namespace qv::sheet
