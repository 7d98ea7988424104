// The SYMBOL field kind: one character given by its code, in an optional font and size.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/fields/calculated_field_base.h"

namespace qv::wp {

class SymbolField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"SYMBOL"; }
  // \f (font name) and \s (size in points).
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  FieldResultOptions GetResultOptions() const override;
  // A \s that is no integer raises the conversion error.
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  // A result model holding the character as a symbol result run; the null value when the
  // code gives no character.
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // "0x" followed by hexadecimal digits, or a decimal integer; -1 for anything else.
  static int32_t GetCharacterCode(const core::String& argument);
  // The UTF-16 unit of the code: with \u the code itself (0 to 65535), else the code as a
  // byte of code page 1252; -1 when there is none.
  int32_t GetUnicodeCharacterCode() const;

  int32_t CharacterCode() const { return characterCode_; }
  const core::String& FontName() const { return fontName_; }
  // Half-points; 0 without \s.
  int32_t DoubleFontSize() const { return doubleFontSize_; }
  bool IsAnsiCharacter() const { return isAnsiCharacter_; }
  bool IsUnicodeCharacter() const { return isUnicodeCharacter_; }

 private:
  int32_t characterCode_ = -1;
  core::String fontName_;
  int32_t doubleFontSize_ = 0;
  bool isAnsiCharacter_ = false;
  bool isUnicodeCharacter_ = false;
};

}  // namespace qv::wp
