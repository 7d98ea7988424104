// The SYMBOL field kind.
#include "wordprocessor/model/fields/symbol_field.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/text/encoding.h"
#include "wordprocessor/model/formatting/predefined_font_sizes.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

namespace {

constexpr uint32_t kSymbolCodePage = 1252;

}  // namespace

std::unique_ptr<CalculatedFieldBase> SymbolField::CreateField() {
  return std::make_unique<SymbolField>();
}

const FieldSwitchSet& SymbolField::GetSwitchesWithArgument() const {
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"f", u"s"}));
  return *switches;
}

UpdateFieldOperationTypes SymbolField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return {UpdateFieldOperationType::Load, UpdateFieldOperationType::Copy,
          UpdateFieldOperationType::Normal, UpdateFieldOperationType::CreateModelForExport};
}

FieldResultOptions SymbolField::GetResultOptions() const {
  FieldResultOptions options = CalculatedFieldBase::GetResultOptions();
  options.Include(FieldResultOption::DoNotApplyFieldCodeFormatting);
  return options;
}

void SymbolField::Initialize(PieceTable* pieceTable,
                             std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  characterCode_ = GetCharacterCode(Switches()->GetArgumentAsString(0));
  fontName_ = Switches()->GetString(u"f").value_or(core::String());
  // The size comes from the document: doubled in 64 bits so a large value cannot overflow,
  // then clamped to the sizes a run can take. Zero or less keeps the default size.
  const int64_t doubleFontSize = static_cast<int64_t>(Switches()->GetInt(u"s")) * 2;
  doubleFontSize_ = doubleFontSize > 0
                        ? PredefinedFontSizeCollection::ValidateDoubleFontSize(
                              static_cast<int32_t>(std::min<int64_t>(
                                  doubleFontSize, std::numeric_limits<int32_t>::max())))
                        : 0;
  isAnsiCharacter_ = Switches()->GetBool(u"a");
  isUnicodeCharacter_ = Switches()->GetBool(u"u");
}

int32_t SymbolField::GetCharacterCode(const core::String& argument) {
  int32_t code = 0;
  if (argument.starts_with(u"0x")) {
    // Only hexadecimal digits may follow: the reader's own prefixes and signs do not count.
    const core::StringView digits = core::StringView(argument).substr(2);
    if (digits.empty()) return -1;
    for (const char16_t c : digits)
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
        return -1;
    return core::TryStrToInt(u"$" + core::String(digits), code) && code >= 0 ? code : -1;
  }
  return core::TryStrToInt(argument, code) ? code : -1;
}

int32_t SymbolField::GetUnicodeCharacterCode() const {
  if (isUnicodeCharacter_)
    return characterCode_ >= 0 && characterCode_ <= 0xFFFF ? characterCode_ : -1;
  if (characterCode_ < 0 || characterCode_ > 0xFF) return -1;
  const uint8_t byte = static_cast<uint8_t>(characterCode_);
  const core::String text =
      platform::text::Encoding::GetEncoding(kSymbolCodePage).GetString({&byte, 1});
  return text.size() == 1 ? text[0] : -1;
}

CalculatedFieldValuePtr SymbolField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                            MailMergeDataMode /*mailMergeDataMode*/,
                                                            Field& /*field*/) {
  const int32_t code = GetUnicodeCharacterCode();
  if (code < 0) return NullFieldValue();
  std::unique_ptr<DocumentModel> result = sourcePieceTable->DocumentModel()->GetFieldResultModel();
  auto* pieceTable = static_cast<PieceTable*>(result->MainPieceTable());
  pieceTable->InsertFieldSymbolResult(0, static_cast<char16_t>(code));
  TextRunBase* run = pieceTable->Runs().First();
  if (!fontName_.empty()) run->SetFontName(fontName_);
  if (doubleFontSize_ > 0) run->SetDoubleFontSize(doubleFontSize_);
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(result)));
}

}  // namespace qv::wp
