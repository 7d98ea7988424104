// Defined names and external links.
#include "spreadsheet/model/defined_names.h"

#include <algorithm>
#include <typeinfo>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_name_token.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Whether the text reads as an A1 cell of the sheet (column letters, then a row number).
bool DefinedNameReadsAsCell(core::StringView text) {
  // Letters are read as a base-26 number with A as 1: in "AB12" the column is 1*26+2 = 28 and the
  // row 12, so the text is a cell. "Rate" has no digits and is not.
  size_t i = 0;
  int64_t column = 0;
  while (i < text.size() &&
         ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z'))) {
    column = column * 26 + ((text[i] | 0x20) - u'a' + 1);
    // The limit is an index counted from 0, hence the + 1. Testing it at each letter also keeps a
    // long caption from overflowing the number.
    if (column > kMaxColumnIndex + 1) return false;
    ++i;
  }
  if (i == 0 || i == text.size()) return false;
  int64_t row = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    row = row * 10 + (text[i] - u'0');
    if (row > kMaxRowIndex + 1) return false;
  }
  // Rows count from 1, so "A0" is not a cell.
  return row >= 1;
}

// Comment text: line breaks as spaces, trimmed of characters below 33.
core::String NormalizeDefinedNameComment(core::StringView text) {
  core::String s;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair is one break and gives one space: "a\r\nb" becomes "a b".
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      s += u' ';
      ++i;
    } else if (text[i] == u'\r' || text[i] == u'\n') {
      s += u' ';
    } else {
      s += text[i];
    }
  }
  // Breaks at either end have become spaces by now, so this trims them as well.
  size_t b = 0, e = s.size();
  while (b < e && s[b] < 33) ++b;
  while (e > b && s[e - 1] < 33) --e;
  return s.substr(b, e - b);
}

bool SameCaption(core::StringView a, core::StringView b) {
  return platform::text::ToLower(a) == platform::text::ToLower(b);
}

}  // namespace

// ---- Name formula ---------------------------------------------------------------------

SpreadSheetDefinedNameFormula::SpreadSheetDefinedNameFormula(SpreadSheetDefinedName* owner)
    : SpreadSheetFormula(nullptr), owner_(owner) {
  // The owner must already belong to a list, because its SpreadSheet() is reached through that
  // list.
  owner->SpreadSheet()->FormulaController().Add(this);
}

SpreadSheetCustomFormulaController* SpreadSheetDefinedNameFormula::Controller() const {
  return &owner_->SpreadSheet()->FormulaController();
}

// The cached text goes with the result; otherwise GetResultValueAsText would keep returning the
// text of the old value.
void SpreadSheetDefinedNameFormula::ResetResult() {
  SpreadSheetCustomFormula::ResetResult();
  valueAsText_ = core::Variant::Null();
}

void SpreadSheetDefinedNameFormula::CalculateResult() {
  valueAsText_ = core::Variant::Null();
  SpreadSheetCustomFormula::CalculateResult();
  // The text is kept only outside iteration and when there is a result. In the other cases it
  // stays null, and GetResultValueAsText builds it on demand.
  if (Iteration() == 0 && HasResult()) valueAsText_ = core::Variant(ResultValue()->ValueAsText());
}

core::String SpreadSheetDefinedNameFormula::GetResultValueAsText() {
  // Null means not yet computed, while an empty string counts as a computed text.
  if (valueAsText_.IsNull()) {
    valueAsText_ = core::Variant(core::String());  // a name that uses itself reads as empty
    valueAsText_ = core::Variant(SpreadSheetCustomFormula::GetResultValueAsText());
  }
  return valueAsText_.AsString();
}

// ---- Name -----------------------------------------------------------------------------

SpreadSheetDefinedName::SpreadSheetDefinedName(SpreadSheetDefinedNames* owner, core::String caption,
                                               SpreadSheetCustomView* scope)
    : SpreadSheetObjectListItem(owner), caption_(std::move(caption)), scope_(scope) {}

SpreadSheetDefinedName::~SpreadSheetDefinedName() {
  // A name whose owner is not a SpreadSheetDefinedNames list touches neither history nor index.
  if (auto* names = dynamic_cast<SpreadSheetDefinedNames*>(Owner())) {
    CustomSpreadSheet* book = names->SpreadSheet();
    // The delete command is made from this name, so it has to come while caption, scope and
    // formula are still in place.
    if (book && book->History().CanAddCommand())
      book->History().AddCommand(
          std::make_unique<SpreadSheetHistoryDeleteDefinedNameCommand>(this));
    names->IndexRemove(this);
  }
  // The formula finds its controller through this name, so it is destroyed while the name is still
  // whole.
  formula_.reset();
}

SpreadSheetDefinedNames& SpreadSheetDefinedName::Names() const {
  // The cast is unchecked, so this may be called only while the name has a list.
  return *static_cast<SpreadSheetDefinedNames*>(Owner());
}

CustomSpreadSheet* SpreadSheetDefinedName::SpreadSheet() const {
  return Names().SpreadSheet();
}

// The property setters run their changes through here, so that history and notification stay in
// step. If the change throws, no command is added and Changed() is not called.
void SpreadSheetDefinedName::ChangeProtocol(const std::function<void()>& change) {
  SpreadSheetHistory& history = SpreadSheet()->History();
  if (!history.CanAddCommand()) {
    change();
    Names().Changed();
    return;
  }
  // The command is created before the change and its New fields are filled after it, so it spans
  // both states of the name.
  auto command = std::make_unique<SpreadSheetHistoryChangeDefinedNameCommand>(this);
  change();
  command->NewCaption = caption_;
  command->NewComment = comment_;
  command->NewReference = Reference();
  command->NewScope = scope_;
  history.BeginAction(&SpreadSheetHistoryChangeDefinedNameAction::Create);
  history.AddCommand(std::move(command));
  history.EndAction(false);
  Names().Changed();
}

void SpreadSheetDefinedName::SetFormula(std::unique_ptr<SpreadSheetDefinedNameFormula> formula) {
  formula_ = std::move(formula);
}

void SpreadSheetDefinedName::SetCaption(core::StringView value) {
  // Captions are compared without case, so setting RATE on a name called Rate leaves it as Rate.
  if (SameCaption(value, caption_)) return;
  // An invalid or duplicate caption throws from CheckCaption inside the change, before anything is
  // recorded.
  ChangeProtocol([&] { Names().DoChangeCaption(this, value); });
}

void SpreadSheetDefinedName::SetComment(core::StringView value) {
  if (value == comment_) return;
  ChangeProtocol([&] { comment_ = NormalizeDefinedNameComment(value); });
}

core::String SpreadSheetDefinedName::Reference() const {
  if (!formula_) return core::String();
  // The token tree is walked with an explicit stack: siblings through Next(), children pushed for
  // later. One invalid reference anywhere makes the whole text the ecRefErr text.
  std::vector<SpreadSheetFormulaToken*> stack{formula_->Tokens()};
  while (!stack.empty()) {
    SpreadSheetFormulaToken* t = stack.back();
    stack.pop_back();
    for (; t; t = t->Next()) {
      if (auto* ref = dynamic_cast<SpreadSheetFormulaReferenceToken*>(t))
        if (!ref->IsValid()) return ErrorCodeToText(SpreadSheetFormulaErrorCode::ecRefErr);
      if (t->FirstChild()) stack.push_back(t->FirstChild());
    }
  }
  return formula_->AsText();
}

void SpreadSheetDefinedName::SetReference(core::StringView value) {
  if (SameCaption(value, Reference()) && (formula_ || value.empty())) return;
  std::unique_ptr<SpreadSheetDefinedNameFormula> formula;
  core::String text = core::String(value);
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  text = text.substr(b, e - b);
  // Blank text leaves the new formula null, which removes the name's definition.
  if (!text.empty()) {
    // The equals sign is optional for the caller: " Sheet1!A1 " is parsed as "=Sheet1!A1".
    if (text[0] != u'=') text.insert(text.begin(), u'=');
    // The text is parsed into a separate formula and swapped in only at the end, so a text that
    // fails to parse and throws leaves the present definition untouched.
    formula = std::make_unique<SpreadSheetDefinedNameFormula>(this);
    SpreadSheetFormulaParser parser(SpreadSheet());
    const bool parsed = parser.ParseFormula(text, formula.get());
    if (!parsed || parser.ErrorCode() != SpreadSheetFormulaParserErrorCode::pecNone) {
      formula.reset();
      // While the history is replaying, a text that does not parse raises nothing; the name is
      // left without a formula and the replay goes on.
      if (!SpreadSheet()->History().InProcess())
        throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetReferenceIsInvalid"),
                                            {text, core::IntToStr(parser.ErrorIndex())}));
    } else {
      formula->SetSourceText(formula->AsText());
    }
  }
  ChangeProtocol([&] { SetFormula(std::move(formula)); });
}

void SpreadSheetDefinedName::SetScope(SpreadSheetCustomView* scope) {
  if (scope == scope_) return;
  ChangeProtocol([&] { Names().DoChangeScope(this, scope); });
}

core::String SpreadSheetDefinedName::ValueAsText() const {
  return formula_ ? formula_->GetResultValueAsText() : core::String();
}

core::String SpreadSheetDefinedName::ToString() const {
  core::String text = scope_ ? scope_->GetCaption() + u"!" + caption_ : caption_;
  // The quotes enclose the whole text, caption included: sheet "My Sheet" and name Rate give 'My
  // Sheet!Rate'.
  if (text.find(u' ') != core::String::npos) text = u"'" + text + u"'";
  return text;
}

void SpreadSheetDefinedName::EnumReferences(
    const SpreadSheetFormulaEnumReferenceTokensProc& proc) const {
  // Passing true follows names used in the definition, so their references are reported as well.
  if (formula_) formula_->EnumReferences(proc, true);
}

bool SpreadSheetDefinedName::IsCellReference() const {
  if (!formula_ || !formula_->Tokens()) return false;
  std::vector<SpreadSheetFormulaToken*> stack{formula_->Tokens()};
  while (!stack.empty()) {
    SpreadSheetFormulaToken* t = stack.back();
    stack.pop_back();
    for (; t; t = t->Next()) {
      // Every token derives from SpreadSheetFormulaToken, so a dynamic_cast would accept them all;
      // typeid matches only the plain base type. Apart from that type, only parentheses and
      // references may occur, and one token of another kind makes the answer false.
      const bool plain = typeid(*t) == typeid(SpreadSheetFormulaToken);
      if (!plain && !dynamic_cast<SpreadSheetFormulaParenthesesToken*>(t) &&
          !dynamic_cast<SpreadSheetFormulaReferenceToken*>(t))
        return false;
      if (t->FirstChild()) stack.push_back(t->FirstChild());
    }
  }
  return true;
}

bool SpreadSheetDefinedName::IsCellReference(Area& area, LinkedObject*& sheet) const {
  // Both outputs are reset first, so a false answer leaves area 0,0,0,0 and a null sheet.
  area = Area{0, 0, 0, 0};
  sheet = nullptr;
  if (!IsCellReference()) return false;
  Area last = kInvalidArea;
  LinkedObject* lastSheet = nullptr;
  // With several references, the last one visited is the one reported.
  EnumReferences([&](const Area& a, LinkedObject* s, SpreadSheetFormulaToken*) {
    last = a;
    lastSheet = s;
  });
  if (!lastSheet || !IsValidArea(last)) return false;
  area = last;
  sheet = lastSheet;
  return true;
}

// AddFromStream reads the fields in this order, so the two must change together. The scope is
// stored as a sheet index, with -1 for the workbook, and the flag tells the reader whether a
// reference text follows.
void SpreadSheetDefinedName::SaveToStream(Writer& writer) const {
  writer.WriteWideString(caption_);
  writer.WriteInteger(scope_ ? scope_->Index() : -1);
  writer.WriteBoolean(formula_ != nullptr);
  if (formula_) writer.WriteWideString(Reference());
  writer.WriteWideString(comment_);
}

// ---- Names ----------------------------------------------------------------------------

SpreadSheetDefinedNames::~SpreadSheetDefinedNames() {
  // Clearing has to happen here: once this destructor is done the list is no longer a
  // SpreadSheetDefinedNames, and the dynamic_cast in a name's destructor would fail.
  Clear();
}

void SpreadSheetDefinedNames::BeginUpdate() {
  if (CustomSpreadSheet* book = SpreadSheet()) book->BeginUpdate();
}

void SpreadSheetDefinedNames::EndUpdate() {
  if (CustomSpreadSheet* book = SpreadSheet()) book->EndUpdate();
}

core::String SpreadSheetDefinedNames::IndexKey(core::StringView caption) {
  // The key ignores case and scope, so Rate and RATE share one entry, and names of different
  // scopes stand side by side in its list.
  return platform::text::ToLower(caption);
}

void SpreadSheetDefinedNames::IndexAdd(SpreadSheetDefinedName* name) {
  index_[IndexKey(name->Caption())].push_back(name);
}

void SpreadSheetDefinedNames::IndexRemove(SpreadSheetDefinedName* name) {
  // The key comes from the current caption, so a name must be removed before its caption changes,
  // or a stale pointer stays under the old key. Removing a name twice does no harm.
  auto it = index_.find(IndexKey(name->Caption()));
  if (it == index_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
  // Empty lists are dropped, so an empty index_ means there are no names; GetItemByName relies on
  // that for its early return.
  if (list.empty()) index_.erase(it);
}

bool SpreadSheetDefinedNames::IsValidName(core::StringView caption) const {
  if (caption.empty()) return false;
  // A single control character passes without the tests below.
  if (caption.size() == 1 && caption[0] < 32) return true;
  const char16_t first = caption[0];
  if (first != u'_' && !platform::text::IsAlphaChar(first)) return false;
  // The break characters come from the workbook's settings, so the same caption can be valid under
  // one set and invalid under another.
  const core::String& breaks = SpreadSheet()->FormatSettings().BreakChars;
  for (char16_t c : caption)
    if (breaks.find(c) != core::String::npos) return false;
  // A caption such as AB12 is refused because a formula could not tell it from the cell.
  return !DefinedNameReadsAsCell(caption);
}

void SpreadSheetDefinedNames::CheckCaption(core::StringView caption, SpreadSheetCustomView* scope,
                                           const SpreadSheetDefinedName* except) const {
  if (!IsValidName(caption))
    throw SpreadSheetDefinedNameError(SpreadSheetText(u"sqeSpreadSheetDefinedNameIsInvalid"));
  // Uniqueness holds within one scope, so a sheet and the workbook may both define Rate. The name
  // being renamed is passed as the exception, so that it does not clash with itself.
  SpreadSheetDefinedName* existing = GetItemByName(caption, scope);
  if (existing && existing != except)
    throw SpreadSheetDefinedNameError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetDuplicateDefinedName"), {caption}));
}

SpreadSheetDefinedName* SpreadSheetDefinedNames::Add(core::StringView caption,
                                                     core::StringView reference,
                                                     SpreadSheetCustomView* scope) {
  // Checked before anything is created, so a bad caption leaves list, index and history as they
  // were.
  CheckCaption(caption, scope, nullptr);
  auto* name = new SpreadSheetDefinedName(this, core::String(caption), scope);
  IndexAdd(name);
  SpreadSheetHistory& history = SpreadSheet()->History();
  history.Lock();  // the name's first reference is part of its creation
  try {
    name->SetReference(reference);
  } catch (...) {
    // Deleted while the history is still locked; otherwise the destructor could record the
    // deletion of a name whose creation was never recorded.
    delete name;
    history.UnlockKeeping();
    throw;
  }
  history.UnlockKeeping();
  // Recorded only now, when the name already has its reference.
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryCreateDefinedNameCommand>(name));
  Changed();
  return name;
}

SpreadSheetDefinedName* SpreadSheetDefinedNames::AddOrSet(core::StringView caption,
                                                          core::StringView reference,
                                                          SpreadSheetCustomView* scope) {
  // Unlike Add, this does not validate the caption, and a name already in that scope is reused
  // instead of being reported as a duplicate.
  SpreadSheetDefinedName* name = GetItemByName(caption, scope);
  if (!name) {
    name = new SpreadSheetDefinedName(this, core::String(caption), scope);
    IndexAdd(name);
    Changed();
  }
  name->SetReference(reference);
  name->SetScope(scope);
  return name;
}

SpreadSheetDefinedName* SpreadSheetDefinedNames::AddFromStream(Reader& reader) {
  const core::String caption = reader.ReadWideString();
  const int32_t scopeIndex = reader.ReadInteger();
  const bool hasFormula = reader.ReadBoolean();
  const core::String reference = hasFormula ? reader.ReadWideString() : core::String();
  // Streams before version 14 hold no comment; reading one there would consume the data that
  // follows.
  const core::String comment = reader.Version() >= 14 ? reader.ReadWideString() : core::String();
  SpreadSheetCustomView* scope = nullptr;
  if (scopeIndex >= 0) {
    // The index refers to the sheets present now, so the sheets have to be loaded before the
    // names. The test comes before Add, so a bad index leaves no name behind.
    if (scopeIndex >= SpreadSheet()->SheetCount())
      throw SpreadSheetFormatError(core::Format(
          SpreadSheetText(u"sqeSpreadSheetDefinedNameSheetIndexIsInvalid"), {caption}));
    scope = SpreadSheet()->Sheets(scopeIndex);
  }
  SpreadSheetDefinedName* name = Add(caption, {}, scope);
  if (hasFormula) name->SetReference(reference);
  name->SetComment(comment);
  return name;
}

bool SpreadSheetDefinedNames::Contains(SpreadSheetCustomView* scope) const {
  // A null scope asks whether the workbook itself has names.
  for (int32_t i = 0; i < Count(); ++i)
    if (GetName(i)->Scope() == scope) return true;
  return false;
}

bool SpreadSheetDefinedNames::Contains(core::StringView caption,
                                       SpreadSheetCustomView* scope) const {
  return GetItemByName(caption, scope) != nullptr;
}

SpreadSheetDefinedName* SpreadSheetDefinedNames::GetItemByName(core::StringView caption,
                                                               SpreadSheetCustomView* scope) const {
  // Most workbooks define no names, and the key costs an upper-casing.
  if (index_.empty()) return nullptr;
  // The scope must match exactly. Falling back from a sheet to the workbook is left to the caller,
  // as ResolveDefinedName does.
  auto it = index_.find(IndexKey(caption));
  if (it == index_.end()) return nullptr;
  for (SpreadSheetDefinedName* name : it->second)
    if (name->Scope() == scope) return name;
  return nullptr;
}

int32_t SpreadSheetDefinedNames::IndexOf(core::StringView caption) const {
  auto it = index_.find(IndexKey(caption));
  if (it == index_.end() || it->second.empty()) return -1;
  // The workbook's name is preferred. If there is none, the name indexed first under this caption
  // is taken; a rename puts a name at the end of its list.
  for (SpreadSheetDefinedName* name : it->second)
    if (!name->Scope()) return IndexOf(name);
  return IndexOf(it->second.front());
}

int32_t SpreadSheetDefinedNames::IndexOf(core::StringView caption,
                                         SpreadSheetCustomView* scope) const {
  SpreadSheetDefinedName* name = GetItemByName(caption, scope);
  return name ? IndexOf(name) : -1;
}

void SpreadSheetDefinedNames::Remove(SpreadSheetObjectListItem* item) {
  // The entry goes while the item is still a complete name. For an item already reduced to its
  // base part the cast gives null, and the name's destructor has removed the entry itself.
  if (auto* name = dynamic_cast<SpreadSheetDefinedName*>(item)) IndexRemove(name);
  SpreadSheetObjectList::Remove(item);
}

void SpreadSheetDefinedNames::ClearCore() {
  SpreadSheetObjectList::ClearCore();
  // Cleared last, because a name destroyed during the base call still looks itself up in the
  // index.
  index_.clear();
}

void SpreadSheetDefinedNames::Reparse() {
  CustomSpreadSheet* book = SpreadSheet();
  BeginUpdate();
  SpreadSheetFormatSettings& settings = book->FormatSettings();
  const SpreadSheetFormatSettings saved = settings;
  try {
    // Texts are written and parsed again under the same default settings, so the workbook's own
    // settings cannot make a reference unreadable halfway. They are put back on both ways out.
    static_cast<SpreadSheetFormatSettings&>(settings) = SpreadSheetFormatSettings();
    for (int32_t i = 0; i < Count(); ++i) {
      SpreadSheetDefinedName* name = GetName(i);
      const core::String text = name->Reference();
      // The old formula is dropped after its text is taken; otherwise SetReference would find the
      // same text and return without parsing.
      name->formula_.reset();
      name->SetReference(text);
    }
  } catch (...) {
    static_cast<SpreadSheetFormatSettings&>(settings) = saved;
    EndUpdate();
    throw;
  }
  static_cast<SpreadSheetFormatSettings&>(settings) = saved;
  EndUpdate();
}

void SpreadSheetDefinedNames::ResetScope(SpreadSheetCustomView* sheet) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (GetName(i)->Scope() == sheet) GetName(i)->SetScope(nullptr);
}

void SpreadSheetDefinedNames::Changed() {
  if (CustomSpreadSheet* book = SpreadSheet()) book->DefinedNamesChanged();
}

void SpreadSheetDefinedNames::DoChangeCaption(SpreadSheetDefinedName* name,
                                              core::StringView caption) {
  // This may throw, so it comes before the index is touched.
  CheckCaption(caption, name->Scope(), name);
  const core::String old = name->Caption();
  // The entry is taken out under the old caption and put back under the new one. If visiting the
  // tokens throws, the name is indexed again under the caption it still has.
  IndexRemove(name);
  try {
    SpreadSheet()->FormulaController().VisitTokens([&](SpreadSheetFormulaToken* token) {
      auto* t = dynamic_cast<SpreadSheetFormulaDefinedNameToken*>(token);
      // True reports to the visitor that this token was changed.
      return t && t->UpdateValue(old, caption, name->Scope());
    });
    name->caption_ = core::String(caption);
  } catch (...) {
    IndexAdd(name);
    throw;
  }
  IndexAdd(name);
}

void SpreadSheetDefinedNames::DoChangeScope(SpreadSheetDefinedName* name,
                                            SpreadSheetCustomView* scope) {
  SpreadSheetCustomView* old = name->Scope();
  // Tokens are matched against the old scope, so scope_ is replaced only afterwards. The index
  // needs no update: it is keyed by caption alone, and lookups read each name's current scope.
  SpreadSheet()->FormulaController().VisitTokens([&](SpreadSheetFormulaToken* token) {
    auto* t = dynamic_cast<SpreadSheetFormulaDefinedNameToken*>(token);
    return t && t->UpdateScope(name->Caption(), old, scope);
  });
  name->scope_ = scope;
}

void SpreadSheetDefinedNames::AddFromHeaderCell(SpreadSheetTableView* sheet, int32_t row,
                                                int32_t column, const Area& target) {
  if (!IsValidArea(target)) return;
  SpreadSheetCell* cell = sheet->GetCell(row, column);
  // Only text cells can name an area; a header holding a number or nothing is skipped.
  if (!cell || cell->DataType() != SpreadSheetCellDataType::cdtString) return;
  core::String caption = cell->GetAsString();
  // The caption is tried as it stands, then with break characters replaced, then with "_"
  // appended. AB12, which reads as a cell, ends up as AB12_.
  if (!IsValidName(caption))
    caption = SpreadSheetDefinedNameHelper::ReplaceIllegalChars(caption, SpreadSheet());
  if (!IsValidName(caption)) caption += u'_';
  // A workbook name that already exists is kept and the header skipped, so among equal headers the
  // first one wins and Add does not throw for a duplicate.
  if (!IsValidName(caption) || Contains(caption, nullptr)) return;
  Add(caption,
      SpreadSheetDefinedNameHelper::BuildReference(sheet, target,
                                                   SpreadSheet()->OptionsView().R1C1Reference()),
      nullptr);
}

void SpreadSheetDefinedNames::AddFromSelection(SpreadSheetTableView* sheet, const Area& area,
                                               SpreadSheetHeaderSides headers) {
  if (!headers || !sheet) return;
  const bool left = HasSide(headers, SpreadSheetHeaderSide::bLeft);
  const bool top = HasSide(headers, SpreadSheetHeaderSide::bTop);
  const bool right = HasSide(headers, SpreadSheetHeaderSide::bRight);
  const bool bottom = HasSide(headers, SpreadSheetHeaderSide::bBottom);
  // Header rows and columns are cut off the selection. For Left 0, Top 0, Right 3, Bottom 4 with
  // top and left headers, inner is 1, 1, 3, 4: the corner cell names all of it, the top cell of
  // column 2 names 2, 1, 2, 4, and the left cell of row 3 names 1, 3, 3, 3.
  const Area inner{area.Left + (left ? 1 : 0), area.Top + (top ? 1 : 0),
                   area.Right - (right ? 1 : 0), area.Bottom - (bottom ? 1 : 0)};
  // A one-row selection with a top header leaves Top below Bottom, so there is nothing to name.
  if (!IsValidArea(inner)) return;
  BeginUpdate();
  try {
    // Corners come first, so a corner caption that also heads a row or column goes to the whole
    // block.
    if (top && left) AddFromHeaderCell(sheet, area.Top, area.Left, inner);
    if (top && right) AddFromHeaderCell(sheet, area.Top, area.Right, inner);
    if (bottom && left) AddFromHeaderCell(sheet, area.Bottom, area.Left, inner);
    if (bottom && right) AddFromHeaderCell(sheet, area.Bottom, area.Right, inner);
    // The loops run over the inner range only, so corner cells are not taken as row or column
    // headers.
    for (int32_t c = inner.Left; top && c <= inner.Right; ++c)
      AddFromHeaderCell(sheet, area.Top, c, Area{c, inner.Top, c, inner.Bottom});
    for (int32_t c = inner.Left; bottom && c <= inner.Right; ++c)
      AddFromHeaderCell(sheet, area.Bottom, c, Area{c, inner.Top, c, inner.Bottom});
    for (int32_t r = inner.Top; left && r <= inner.Bottom; ++r)
      AddFromHeaderCell(sheet, r, area.Left, Area{inner.Left, r, inner.Right, r});
    for (int32_t r = inner.Top; right && r <= inner.Bottom; ++r)
      AddFromHeaderCell(sheet, r, area.Right, Area{inner.Left, r, inner.Right, r});
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetDefinedNames::AddFromSelection(SpreadSheetTableView* sheet,
                                               const std::vector<Area>& areas,
                                               SpreadSheetHeaderSides headers) {
  for (const Area& a : areas) AddFromSelection(sheet, a, headers);
}

// ---- External links and their caches -------------------------------------------------------

void SpreadSheetExternalSheetCache::SetValue(int32_t row, int32_t column,
                                             const core::Variant& value) {
  SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtFloat;
  core::Variant kept = value;
  switch (value.Type()) {
    case core::VariantType::Null:
    case core::VariantType::Empty:
      // Storing an empty value removes the cell, so the cache holds only cells with content, and
      // neighbour searches and cell counts can rely on that.
      cells_.erase({row, column});
      return;
    case core::VariantType::Boolean:
      type = SpreadSheetCellDataType::cdtBoolean;
      break;
    case core::VariantType::String:
      type = SpreadSheetCellDataType::cdtString;
      break;
    default: {
      // Any remaining type is reduced to a double, so a cdtFloat cell always holds one.
      double number = 0;
      value.TryAsDouble(number);
      kept = core::Variant(number);
      break;
    }
  }
  cells_.insert_or_assign({row, column}, Cell(type, SpreadSheetFormulaErrorCode::ecNone, kept));
}

void SpreadSheetExternalSheetCache::SetError(int32_t row, int32_t column,
                                             SpreadSheetFormulaErrorCode error) {
  // Both the code and its text are stored, so the cell can be read either way.
  cells_.insert_or_assign({row, column}, Cell(SpreadSheetCellDataType::cdtError, error,
                                              core::Variant(ErrorCodeToText(error))));
}

double SpreadSheetExternalSheetCache::Cell::AsFloat() const {
  double number = 0;
  // A value that does not convert to a number, such as ordinary text, reads as 0.
  return value_.TryAsDouble(number) ? number : 0;
}

const ISpreadSheetCellData* SpreadSheetExternalSheetCache::GetCellData(int32_t row,
                                                                       int32_t column) {
  const auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it->second;
}

int32_t SpreadSheetExternalSheetCache::GetNextColumnWithNonEmptyCell(int32_t row, int32_t column,
                                                                     bool forward) {
  if (forward) {
    // Cells are ordered by row, then column, so the next entry is the neighbour if it lies in the
    // same row. With cells (2,1), (2,5) and (3,0), going forward from (2,1) gives 5; from (2,5)
    // the next entry is in row 3, so the answer is kMaxColumnIndex + 1.
    const auto it = cells_.upper_bound({row, column});
    return it != cells_.end() && it->first.first == row ? it->first.second : kMaxColumnIndex + 1;
  }
  // lower_bound finds the first entry at or after the position, so the one before it is the left
  // neighbour; -1 means there is none in this row.
  auto it = cells_.lower_bound({row, column});
  if (it == cells_.begin()) return -1;
  --it;
  return it->first.first == row ? it->first.second : -1;
}

int32_t SpreadSheetExternalSheetCache::GetNextRowWithNonEmptyCell(int32_t row, int32_t column,
                                                                  bool forward) {
  int32_t found = forward ? kMaxRowIndex + 1 : -1;
  // The order is by row first, so a column has no contiguous range and the whole cache is scanned.
  // A result of kMaxRowIndex + 1 or -1 means no cell was found.
  for (const auto& [at, cell] : cells_) {
    if (at.second != column) continue;
    if (forward && at.first > row && at.first < found) found = at.first;
    if (!forward && at.first < row && at.first > found) found = at.first;
  }
  return found;
}

void SpreadSheetExternalSheetCache::ForEachCell(
    const Area& area,
    const std::function<void(int32_t row, int32_t column, const ISpreadSheetCellData&)>& proc,
    bool forward) {
  // Matches are collected first so that they can be reversed. The list holds pointers into the
  // cache, so proc must not remove cells.
  std::vector<std::pair<std::pair<int32_t, int32_t>, const Cell*>> inside;
  // The walk starts at the area's top left cell and ends after its bottom row; cells of the rows
  // between that lie outside the columns are filtered out.
  for (auto it = cells_.lower_bound({area.Top, area.Left});
       it != cells_.end() && it->first.first <= area.Bottom; ++it)
    if (it->first.second >= area.Left && it->first.second <= area.Right)
      inside.emplace_back(it->first, &it->second);
  if (!forward) std::reverse(inside.begin(), inside.end());
  for (const auto& [at, cell] : inside) proc(at.first, at.second, *cell);
}

SpreadSheetExternalSheetCache* SpreadSheetExternalLink::CachedSheet(core::StringView name) const {
  for (const auto& sheet : cachedSheets_)
    if (SameTextInLocale(sheet->Name(), name)) return sheet.get();
  return nullptr;
}

SpreadSheetExternalSheetCache& SpreadSheetExternalLink::AddCachedSheet(core::StringView name) {
  // Asking again for a sheet returns the existing cache, so its cells are kept and no second sheet
  // of that name appears.
  if (SpreadSheetExternalSheetCache* sheet = CachedSheet(name)) return *sheet;
  cachedSheets_.push_back(std::make_unique<SpreadSheetExternalSheetCache>(core::String(name)));
  // Each cache is held by its own pointer, so the returned reference stays good when the vector
  // grows.
  return *cachedSheets_.back();
}

SpreadSheetExternalLink* SpreadSheetExternalLinks::Add(core::String target) {
  auto* link = new SpreadSheetExternalLink(this, std::move(target));
  Changed();
  return link;
}

SpreadSheetExternalLink* SpreadSheetExternalLinks::GetLinkByTarget(core::StringView target) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameTextInLocale(GetItem(i)->Target(), target)) return GetItem(i);
  return nullptr;
}

}  // namespace qv::sheet
