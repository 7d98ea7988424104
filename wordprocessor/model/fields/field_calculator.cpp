// The field calculator service and the registry of field kinds.
#include "wordprocessor/model/fields/field_calculator.h"

#include <map>
#include <utility>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_kinds_registration.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/fields/hyperlink_field.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

// Turns a field's code into a kind object and the kind into a result. A scanner yields the first
// token, whose text selects a creating function in the registry, and the tokens after it become
// the kind's instructions. PrepareField may leave an initialised kind on the field; CalculateField
// takes that one or builds its own, then applies the lock, update type and option checks before
// asking for a value. Load options set by BeginUpdateFieldsOnLoad feed the update type check in
// both steps until they are cleared.
std::map<core::String, CreateFieldDelegate>& FieldTypeRegistry() {
  // The map is built on the first call and never deleted, so it stays usable while other static
  // objects are being destroyed. The built-in kinds go in before a Register call can add its own,
  // so a built-in word cannot be taken over.
  static auto* const registry = [] {
    auto* kinds = new std::map<core::String, CreateFieldDelegate>();
    for (const FieldKindRegistration& kind : BuiltInFieldKinds())
      kinds->emplace(kind.TypeWord, kind.Create);
    return kinds;
  }();
  return *registry;
}

bool IsFieldArgumentToken(const Token& token) {
  return token.Kind() == TokenKind::Text || token.Kind() == TokenKind::QuotedText;
}

bool IsFormattingSwitchToken(const Token& token) {
  switch (token.Kind()) {
    case TokenKind::DateAndTimeFormattingSwitch:
    case TokenKind::GeneralFormattingSwitch:
    case TokenKind::NumericFormattingSwitch:
    case TokenKind::CommonStringFormatSwitch:
      return true;
    default:
      return false;
  }
}

bool IsExpressionToken(const Token& token) {
  return token.Kind() == TokenKind::Equal || token.Kind() == TokenKind::Eq;
}

// The interval from a switch to the token after it (its argument or the next token).
DocumentLogInterval SwitchInterval(const Token& fieldSwitch, const Token& next) {
  // The length runs up to the start of the next token, so blanks between the two count: a switch
  // at 10 with the next token at 14 gives start 10, length 4.
  return {fieldSwitch.Position(), next.Position() - fieldSwitch.Position()};
}

// Whether the kind is the one of SHAPE fields, which are calculated even when locked.
bool IsShapeFieldKind(const CustomCalculatedField& kind) {
  // A prepared kind is held as a CustomCalculatedField, which need not be a CalculatedFieldBase.
  // The cast then gives null and the answer is false.
  const auto* base = dynamic_cast<const CalculatedFieldBase*>(&kind);
  return base && base->GetFieldTypeName() == u"SHAPE";
}

bool IsDocVariableFieldKind(const CustomCalculatedField& kind) {
  const auto* base = dynamic_cast<const CalculatedFieldBase*>(&kind);
  return base && base->GetFieldTypeName() == u"DOCVARIABLE";
}

}  // namespace

bool FieldCalculatorService::FieldTypes::Register(const core::String& typeWord,
                                                  CreateFieldDelegate create) {
  return FieldTypeRegistry().emplace(typeWord, std::move(create)).second;
}

bool FieldCalculatorService::FieldTypes::Contains(const core::String& typeWord) {
  return FieldTypeRegistry().count(typeWord) != 0;
}

std::unique_ptr<CalculatedFieldBase> FieldCalculatorService::CreateField(
    const core::String& typeWord) {
  const auto& registry = FieldTypeRegistry();
  const auto it = registry.find(typeWord);
  // A word registered with an empty function counts as having no kind, because calling an empty
  // std::function would throw.
  if (it == registry.end() || !it->second) return nullptr;
  return it->second();
}

// Reads one token ahead. At the top of the loop `token` is read but not yet handled, and each
// branch must leave it that way. With the rest `Name \a "Tip" \b`, where the kind gives only \a an
// argument, Name becomes an argument, \a is stored with Tip, and \b is stored alone with the
// interval up to the end token.
std::unique_ptr<InstructionCollection> FieldCalculatorService::ParseInstructions(
    FieldScanner& scanner, const CalculatedFieldBase& kind) {
  auto instructions = std::make_unique<InstructionCollection>();
  std::shared_ptr<Token> token = scanner.Scan();
  while (token->Kind() != TokenKind::Eof) {
    if (IsFieldArgumentToken(*token)) {
      instructions->AddArgument(token);
      token = scanner.Scan();
      continue;
    }
    // This refers to text inside the token, so it may be used only until `token` is assigned
    // again.
    const core::String& switchText = token->Value();
    // Formatting switches take an argument whatever the kind says; for the others the kind
    // decides. A switch without one is stored at once, and the token read to measure its interval
    // is handled in the next pass.
    if (!IsFormattingSwitchToken(*token) && !kind.IsSwitchWithArgument(switchText)) {
      std::shared_ptr<Token> next = scanner.Scan();
      instructions->AddSwitch(switchText, SwitchInterval(*token, *next));
      token = std::move(next);
      continue;
    }
    if (kind.IsSwitchArgumentField(switchText)) {
      // Only a nested field can be the argument; otherwise the switch goes, with a text
      // that stands in its place.
      if (scanner.IsFieldStart()) {
        std::shared_ptr<Token> argument = scanner.ScanEntireFieldToken();
        instructions->AddSwitch(switchText, SwitchInterval(*token, *argument), argument);
        token = scanner.Scan();
      } else {
        token = scanner.Scan();
        // Only a text is skipped with the dropped switch. Another switch or the end token stays in
        // `token`, so the loop still sees it.
        if (IsFieldArgumentToken(*token)) token = scanner.Scan();
      }
      continue;
    }
    std::shared_ptr<Token> next = scanner.Scan();
    if (IsFieldArgumentToken(*next)) {
      instructions->AddSwitch(switchText, SwitchInterval(*token, *next), next);
      token = scanner.Scan();
      continue;
    }
    // The expected argument did not come, for example because another switch follows. The switch
    // is kept only if the kind can do without an argument, and the token already read is handled
    // next in both cases.
    if (kind.CanUseSwitchWithoutArgument(switchText))
      instructions->AddSwitch(switchText, SwitchInterval(*token, *next));
    token = std::move(next);
  }
  return instructions;
}

std::unique_ptr<CalculatedFieldBase> FieldCalculatorService::CreateCalculatedField(
    PieceTable* pieceTable, const Token& firstToken, FieldScanner& scanner) {
  std::unique_ptr<CalculatedFieldBase> kind = CreateField(firstToken.Value());
  // The kind must exist before the instructions are parsed, since it tells which switches take
  // arguments. For an unknown word the scanner is not read further.
  if (kind) kind->Initialize(pieceTable, ParseInstructions(scanner, *kind));
  return kind;
}

std::unique_ptr<CalculatedFieldBase> FieldCalculatorService::ParseField(PieceTable* pieceTable,
                                                                        const Field& field) {
  // Errors from scanning, from parsing the instructions and from initialising the kind all end as
  // null here, so a caller cannot tell them from an unregistered word.
  try {
    DocumentFieldIterator iterator(pieceTable, field);
    FieldScanner scanner(iterator, pieceTable);
    const std::shared_ptr<Token> first = scanner.Scan();
    if (IsExpressionToken(*first)) return nullptr;
    return CreateCalculatedField(pieceTable, *first, scanner);
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CalculatedFieldBase> FieldCalculatorService::ParseFieldOfKind(
    PieceTable* pieceTable, const Field& field, bool (*accept)(const CalculatedFieldBase&)) {
  DocumentFieldIterator iterator(pieceTable, field);
  FieldScanner scanner(iterator, pieceTable);
  const std::shared_ptr<Token> first = scanner.Scan();
  if (IsExpressionToken(*first)) return nullptr;
  // Being static, this cannot go through the virtual CreateCalculatedField, so an override of that
  // method has no effect here. `accept` is asked before the instructions are parsed, which spares
  // that work for a rejected kind.
  std::unique_ptr<CalculatedFieldBase> kind = CreateField(first->Value());
  if (!kind || !accept(*kind)) return nullptr;
  kind->Initialize(pieceTable, ParseInstructions(scanner, *kind));
  return kind;
}

std::shared_ptr<Token> FieldCalculatorService::GetFirstToken(PieceTable* pieceTable,
                                                             const Field& field) {
  try {
    DocumentFieldIterator iterator(pieceTable, field);
    FieldScanner scanner(iterator, pieceTable);
    return scanner.Scan();
  } catch (...) {
    return nullptr;
  }
}

void FieldCalculatorService::PrepareField(PieceTable* pieceTable, Field& field,
                                          UpdateFieldOperationType updateType) {
  try {
    DocumentFieldIterator iterator(pieceTable, field);
    FieldScanner scanner(iterator, pieceTable);
    const std::shared_ptr<Token> first = scanner.Scan();
    if (IsExpressionToken(*first)) return;
    PrepareFieldCore(pieceTable, field, updateType, scanner, *first);
  } catch (...) {
    // A field that cannot be prepared is calculated without preparation.
  }
}

void FieldCalculatorService::PrepareFieldCore(PieceTable* pieceTable, Field& field,
                                              UpdateFieldOperationType updateType,
                                              FieldScanner& scanner, const Token& firstToken) {
  std::unique_ptr<CalculatedFieldBase> kind =
      CreateCalculatedField(pieceTable, firstToken, scanner);
  // The same update type check is made again in CalculateFieldCore, so a kind that would be
  // refused there is not prepared for nothing.
  if (!kind || !kind->CanPrepare() ||
      !kind->GetAllowedUpdateFieldTypes(UpdateOnLoadOptions()).Contains(updateType))
    return;
  // Runs before the kind is handed to the field, because the move leaves `kind` empty. If it
  // throws, the field gets no prepared kind and CalculateFieldCore builds a fresh one.
  kind->BeforeCalculateFields(pieceTable, field);
  field.SetPreparedCalculatedField(std::move(kind));
}

// Unlike PrepareField, this lets errors from the code or the kind reach the caller.
std::unique_ptr<CalculateFieldResult> FieldCalculatorService::CalculateField(
    PieceTable* pieceTable, Field& field, UpdateFieldOperationType updateType,
    MailMergeDataMode mailMergeDataMode) {
  DocumentFieldIterator iterator(pieceTable, field);
  FieldScanner scanner(iterator, pieceTable);
  const std::shared_ptr<Token> first = scanner.Scan();
  // Decided before the lock and the update type are looked at, so formulas and EQ fields get the
  // same result in all these cases.
  if (IsExpressionToken(*first)) return CalculateExpressionField();
  return CalculateFieldCore(pieceTable, field, updateType, mailMergeDataMode, scanner, *first);
}

std::unique_ptr<CalculateFieldResult> FieldCalculatorService::CalculateFieldCore(
    PieceTable* pieceTable, Field& field, UpdateFieldOperationType updateType,
    MailMergeDataMode mailMergeDataMode, FieldScanner& scanner, const Token& firstToken) {
  // A prepared kind is consumed by this calculation.
  std::unique_ptr<CustomCalculatedField> kind = field.TakePreparedCalculatedField();
  // Taking the prepared kind empties the field's slot even if a check below refuses the update.
  // With a prepared kind the scanner is not read past the first token, as the instructions were
  // parsed during preparation.
  if (!kind) kind = CreateCalculatedField(pieceTable, firstToken, scanner);
  // The kind has to be known before the lock can be judged, because of the SHAPE exception. A
  // locked field with an unregistered word also ends here, with the empty result rather than null.
  if (field.Locked() && !(kind && IsShapeFieldKind(*kind))) return CreateEmptyResult();
  if (!kind) return nullptr;
  const UpdateFieldOperationTypes allowed = kind->GetAllowedUpdateFieldTypes(UpdateOnLoadOptions());
  if (!allowed.Contains(updateType)) return nullptr;
  const DocumentModel* model = pieceTable->DocumentModel();
  if (updateType == UpdateFieldOperationType::Copy &&
      !model->GetFieldOptions().UpdateFieldsOnPaste())
    return nullptr;
  // For Copy both conditions count: even if CanUpdateDocVariable agrees, the field option for
  // copying must be on as well.
  if (IsDocVariableFieldKind(*kind) && (!CanUpdateDocVariable(pieceTable, updateType) ||
                                        (updateType == UpdateFieldOperationType::Copy &&
                                         !model->GetFieldOptions().UpdateDocVariablesBeforeCopy())))
    return nullptr;
  // Must come before Update, which is not given the update type.
  if (auto* hyperlink = dynamic_cast<HyperlinkField*>(kind.get()))
    hyperlink->SetUpdateType(updateType);
  CalculatedFieldValuePtr value = kind->Update(pieceTable, mailMergeDataMode, field);
  return std::make_unique<CalculateFieldResult>(std::move(value), allowed);
}

bool FieldCalculatorService::CanUpdateDocVariable(PieceTable* pieceTable,
                                                  UpdateFieldOperationType updateType) const {
  const DocumentModel* model = pieceTable->DocumentModel();
  // Always and Never settle the matter without a look at the options. Only Auto goes on to the
  // checks below.
  switch (model->GetDocumentSettings().UpdateDocVariablesBeforePrint()) {
    case UpdateDocVariablesBeforePrint::Always:
      return true;
    case UpdateDocVariablesBeforePrint::Never:
      return false;
    case UpdateDocVariablesBeforePrint::Auto:
      break;
  }
  // Under Auto, CreateModelForExport needs both the printing option and the field option, Copy
  // needs only the field option, and other update types pass.
  if (updateType == UpdateFieldOperationType::CreateModelForExport &&
      !model->GetPrintingOptions().UpdateDocVariablesBeforePrint())
    return false;
  if ((updateType == UpdateFieldOperationType::Copy ||
       updateType == UpdateFieldOperationType::CreateModelForExport) &&
      !model->GetFieldOptions().UpdateDocVariablesBeforePrint())
    return false;
  return true;
}

std::unique_ptr<CalculateFieldResult> FieldCalculatorService::CreateEmptyResult() {
  return std::make_unique<CalculateFieldResult>(
      CalculatedFieldValuePtr(
          new CalculatedFieldValue(core::Variant(), {FieldResultOption::KeepOldResult})),
      UpdateFieldOperationTypes{UpdateFieldOperationType::Normal});
}

std::unique_ptr<CalculateFieldResult> FieldCalculatorService::CalculateExpressionField() {
  // Formulas are not evaluated here, so their result is kept rather than replaced by
  // nothing.
  return CreateEmptyResult();
}

// Keeps its own copy, so the caller's options need not outlive the call. A pointer obtained
// earlier from UpdateOnLoadOptions must not be kept across this call or EndUpdateFieldsOnLoad.
void FieldCalculatorService::BeginUpdateFieldsOnLoad(const FieldUpdateOnLoadOptions* options) {
  if (options)
    updateOnLoadOptions_.emplace(*options);
  else
    updateOnLoadOptions_.reset();
}

void FieldCalculatorService::EndUpdateFieldsOnLoad() {
  updateOnLoadOptions_.reset();
}

}  // namespace qv::wp
