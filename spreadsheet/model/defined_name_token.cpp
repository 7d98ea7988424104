// Defined-name tokens and external-workbook links.
#include "spreadsheet/model/defined_name_token.h"

#include "platform/text/case_mapping.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/sheet.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

bool SameNameIgnoringCase(core::StringView a, core::StringView b) {
  return platform::text::ToLower(a) == platform::text::ToLower(b);
}

}  // namespace

SpreadSheetFormulaDefinedNameToken::SpreadSheetFormulaDefinedNameToken(
    core::String name, SpreadSheetDefinedNames* names,
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link)
    : SpreadSheetFormulaCustomDefinedNameToken(std::move(name)),
      names_(names),
      link_(std::move(link)) {
  // The link reaches the formula's settings through its owner; without one,
  // SpreadSheet3DExternalReferenceLink::ToString writes the full target.
  if (link_) link_->SetOwner(this);
}

SpreadSheetFormulaDefinedNameToken::~SpreadSheetFormulaDefinedNameToken() = default;

SpreadSheetDefinedName* SpreadSheetFormulaDefinedNameToken::ResolveDefinedName() const {
  if (!names_) return nullptr;
  // A link fixes the scope: the caption is sought among that sheet's names alone, with no fallback
  // to the workbook's. Linked data that is not a sheet resolves to null.
  if (link_) {
    auto* scope = dynamic_cast<SpreadSheetCustomView*>(link_->ActualData());
    return scope ? names_->GetItemByName(value_, scope) : nullptr;
  }
  SpreadSheetCustomView* sheet =
      Owner() ? dynamic_cast<SpreadSheetCustomView*>(Owner()->GetView()) : nullptr;
  if (sheet)
    if (SpreadSheetDefinedName* name = names_->GetItemByName(value_, sheet)) return name;
  // A null scope stands for the workbook. Coming last, it lets a sheet's own name hide a workbook
  // name with the same caption.
  return names_->GetItemByName(value_, nullptr);
}

bool SpreadSheetFormulaDefinedNameToken::UpdateValue(core::StringView oldName,
                                                     core::StringView newName,
                                                     LinkedObject* scope) {
  // A linked token follows a rename only when its link points at the renamed name's own scope.
  if (link_ && link_->Data() != scope) return false;
  if (!SameNameIgnoringCase(value_, oldName)) return false;
  value_ = core::String(newName);
  return true;
}

// Only a linked token has a scope to follow. When the name moves to the workbook the link is
// dropped, so the text Sheet1!Rate becomes Rate.
bool SpreadSheetFormulaDefinedNameToken::UpdateScope(core::StringView name, LinkedObject* oldScope,
                                                     LinkedObject* newScope) {
  if (!link_ || link_->Data() != oldScope || !SameNameIgnoringCase(value_, name)) return false;
  if (newScope)
    link_->SetData(newScope);
  else
    link_.reset();
  return true;
}

void SpreadSheetFormulaDefinedNameToken::BuildText(SpreadSheetFormulaTextStack& stack) {
  core::String prefix = link_ ? link_->ToString() : core::String();
  // Some links already end in "!": the prefix "[1]Data!" gives "[1]Data!Rate", while a link
  // without a sheet name, "[1]", gets the mark here and gives "[1]!Rate".
  if (!prefix.empty() && prefix.back() != u'!') prefix += u'!';
  stack.push_back(prefix + value_);
}

std::unique_ptr<SpreadSheetFormulaResult> SpreadSheetFormulaDefinedNameToken::Evaluate() {
  SpreadSheetDefinedName* name = ResolveDefinedName();
  SpreadSheetCustomFormula* formula = name ? name->Formula() : nullptr;
  auto result = std::make_unique<SpreadSheetFormulaResult>(Owner());
  // An unknown name, a name without a formula and a definition that itself carries an error all
  // read as ecName.
  if (!formula || !formula->Tokens() || formula->ErrorCode() != FormulaError::ecNone) {
    result->SetError(FormulaError::ecName);
    return result;
  }
  if (name->Evaluating()) {  // the name's definition uses the name itself
    result->SetError(FormulaError::ecRefErr);
    return result;
  }
  // The flag lives on the name, so it also stops indirect circles. With A defined as B+1 and B as
  // A, evaluating A flags A, then B, and the inner token for A finds the flag and returns
  // ecRefErr. It has to be cleared on a throw too, or the name would read as circular from then
  // on.
  name->SetEvaluating(true);
  try {
    result->AddResultValue(formula->EvaluateChain(formula->Tokens()));
  } catch (...) {
    name->SetEvaluating(false);
    throw;
  }
  name->SetEvaluating(false);
  return result;
}

bool SpreadSheetFormulaDefinedNameToken::IsCalculable() {
  SpreadSheetDefinedName* name = ResolveDefinedName();
  SpreadSheetCustomFormula* formula = name ? name->Formula() : nullptr;
  if (!formula || !formula->Tokens() || formula->ErrorCode() != FormulaError::ecNone) return false;
  // Answering true lets the calculation go ahead, and Evaluate then yields ecRefErr for the
  // circle.
  if (name->Evaluating()) return true;  // its own circle shows as such
  name->SetEvaluating(true);
  const bool calculable = formula->IsCalculable();
  name->SetEvaluating(false);
  return calculable;
}

// The nested result is handed over whole as one value, errors included, so the name's operands do
// not mix with those of the calling formula.
void SpreadSheetFormulaDefinedNameToken::Calculate(SpreadSheetFormulaResult& result) {
  result.AddResultValue(Evaluate());
}

void SpreadSheetFormulaDefinedNameToken::CalculateDimension(
    SpreadSheetFormulaTokenDimension& dimension, FormulaError& error) {
  std::unique_ptr<SpreadSheetFormulaResult> r = Evaluate();
  // ExtractColumn, ExtractRow and GetValue follow the same pattern: a valid result passes the
  // request to its first item, a valid but empty one gives ecValue, and an invalid one gives its
  // own error code. Each call evaluates the name again.
  if (r->Validate() && r->Count() > 0)
    r->FirstItem()->CalculateDimension(dimension, error);
  else
    error = r->Validate() ? FormulaError::ecValue : r->ErrorCode();
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaDefinedNameToken::ExtractColumn(
    int32_t index, FormulaError& error) {
  std::unique_ptr<SpreadSheetFormulaResult> r = Evaluate();
  if (r->Validate() && r->Count() > 0) return r->FirstItem()->ExtractColumn(index, error);
  error = r->Validate() ? FormulaError::ecValue : r->ErrorCode();
  // A null vector comes with the error set on the line before.
  return nullptr;
}

std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaDefinedNameToken::ExtractRow(
    int32_t index, FormulaError& error) {
  std::unique_ptr<SpreadSheetFormulaResult> r = Evaluate();
  if (r->Validate() && r->Count() > 0) return r->FirstItem()->ExtractRow(index, error);
  error = r->Validate() ? FormulaError::ecValue : r->ErrorCode();
  return nullptr;
}

void SpreadSheetFormulaDefinedNameToken::GetValue(core::Variant& value, FormulaError& error) {
  std::unique_ptr<SpreadSheetFormulaResult> r = Evaluate();
  if (r->Validate() && r->Count() > 0) {
    r->FirstItem()->GetValue(value, error);
    return;
  }
  // The caller's variant is emptied so that no earlier value stands beside the error.
  value = core::Variant();
  error = r->Validate() ? FormulaError::ecValue : r->ErrorCode();
}

void SpreadSheetFormulaDefinedNameToken::EnumReferences(
    const SpreadSheetFormulaEnumReferenceTokensProc& proc, bool followDefinedNames) {
  if (!followDefinedNames) return;
  SpreadSheetDefinedName* name = ResolveDefinedName();
  // A name already being visited or evaluated adds nothing, which ends the walk through names that
  // refer to each other.
  if (!name || !name->Formula() || name->Evaluating()) return;
  name->SetEvaluating(true);
  try {
    name->Formula()->EnumReferences(proc, true);
  } catch (...) {
    name->SetEvaluating(false);
    throw;
  }
  name->SetEvaluating(false);
}

// ---- External link ------------------------------------------------------------------------

SpreadSheet3DExternalReferenceLink::SpreadSheet3DExternalReferenceLink(
    LinkedObject* link, core::String sheetName, SpreadSheetDefinedNames* names)
    : SpreadSheet3DReferenceCustomExternalLink(link, std::move(sheetName)), names_(names) {}

std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheet3DExternalReferenceLink::Clone()
    const {
  auto clone = std::make_unique<SpreadSheet3DExternalReferenceLink>(nullptr, name_, names_);
  // The linked object is copied straight into the clone. No owner is set here; the token
  // constructor sets it on the link it receives.
  clone->link_ = link_;
  return clone;
}

LinkedObject* SpreadSheet3DExternalReferenceLink::ViewData() const {
  auto* link = dynamic_cast<SpreadSheetExternalLink*>(ActualData());
  return link ? link->CachedSheet(name_) : nullptr;
}

bool SpreadSheet3DExternalReferenceLink::IsCalculable() const {
  auto* link = dynamic_cast<SpreadSheetExternalLink*>(ActualData());
  const SpreadSheetExternalSheetCache* sheet = link ? link->CachedSheet(name_) : nullptr;
  // A cached sheet can exist without cells, since AddCachedSheet creates it empty, so finding the
  // sheet is not enough.
  return sheet && sheet->CellCount() > 0;
}

core::String SpreadSheet3DExternalReferenceLink::ToString() const {
  LinkedObject* data = Data();
  core::String text;
  // Without a usable external link only the sheet name is left, with no "!" after it; BuildText
  // adds the mark.
  if (!data) return name_;
  if (SpreadSheetInvalidObject::IsInvalid(data))
    return name_.empty() ? ErrorCodeToText(FormulaError::ecRefErr) : name_;
  auto* link = dynamic_cast<SpreadSheetExternalLink*>(data);
  if (!link) return name_;
  // With expansion, target Book.xlsx and sheet Data give "[Book.xlsx]Data!"; without it, the
  // link's number takes the place of the target. A link with no owner is expanded.
  const bool expand = Owner() ? Owner()->FormatSettings().ExpandExternalLinks() : true;
  if (expand) {
    const core::String& target = link->ActualTarget();
    if (platform::text::ToLower(target.substr(0, 5)) == u"file:")
      text = target;
    else
      text = u"[" + target + u"]";
  } else {
    // Index() counts from 0 and the text from 1, so the first link is written "[1]".
    text = u"[" + core::IntToStr(link->Index() + 1) + u"]";
  }
  if (!name_.empty()) text += name_ + u"!";
  return text;
}

}  // namespace qv::sheet
