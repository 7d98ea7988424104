// The document's field calculator: it reads the type word of a field's code, creates the
// kind registered for that word, and calculates it under the rules that decide whether a
// field may be updated now (the update type, the field's lock, the model's field options
// and the document-variable settings). The registry of kinds is one for the program.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/strings.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/calculated_field_value.h"
#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class FieldScanner;
class InstructionCollection;
class Token;

using CreateFieldDelegate = std::function<std::unique_ptr<CalculatedFieldBase>()>;

class FieldCalculatorService : public IFieldCalculatorService {
 public:
  FieldCalculatorService() = default;
  FieldCalculatorService(const FieldCalculatorService&) = delete;
  FieldCalculatorService& operator=(const FieldCalculatorService&) = delete;
  ~FieldCalculatorService() override = default;

  // The process-wide registry from a type word to the function that creates its kind. The
  // first registration of a word wins; words are compared exactly.
  class FieldTypes {
   public:
    // False when the word was registered already (the earlier registration stays).
    static bool Register(const core::String& typeWord, CreateFieldDelegate create);
    static bool Contains(const core::String& typeWord);
  };

  // The kind registered for the word; null when there is none.
  static std::unique_ptr<CalculatedFieldBase> CreateField(const core::String& typeWord);
  // The rest of the code, read by `scanner`, as the kind's instructions.
  static std::unique_ptr<InstructionCollection> ParseInstructions(FieldScanner& scanner,
                                                                  const CalculatedFieldBase& kind);

  std::unique_ptr<CalculateFieldResult> CalculateField(
      PieceTable* pieceTable, Field& field, UpdateFieldOperationType updateType,
      MailMergeDataMode mailMergeDataMode) override;
  void PrepareField(PieceTable* pieceTable, Field& field,
                    UpdateFieldOperationType updateType) override;
  void BeginUpdateFieldsOnLoad(const FieldUpdateOnLoadOptions* options) override;
  void EndUpdateFieldsOnLoad() override;

  // The kind of the field's code, initialised with its instructions; null for a formula or
  // EQ field, an unregistered word, or a code that cannot be read. The caller owns it.
  std::unique_ptr<CalculatedFieldBase> ParseField(PieceTable* pieceTable, const Field& field);
  // Like ParseField for the kinds `accept` takes (it sees the kind before it is initialised),
  // null for the others; a code that cannot be read throws to the caller.
  static std::unique_ptr<CalculatedFieldBase> ParseFieldOfKind(
      PieceTable* pieceTable, const Field& field, bool (*accept)(const CalculatedFieldBase&));
  // The first token of the code; null when the code cannot be read.
  std::shared_ptr<Token> GetFirstToken(PieceTable* pieceTable, const Field& field);
  // The load options in force; null outside an update of a loaded document.
  const FieldUpdateOnLoadOptions* UpdateOnLoadOptions() const {
    return updateOnLoadOptions_ ? &*updateOnLoadOptions_ : nullptr;
  }

 protected:
  virtual void PrepareFieldCore(PieceTable* pieceTable, Field& field,
                                UpdateFieldOperationType updateType, FieldScanner& scanner,
                                const Token& firstToken);
  // The kind for the first token, with the instructions that follow it.
  virtual std::unique_ptr<CalculatedFieldBase> CreateCalculatedField(PieceTable* pieceTable,
                                                                     const Token& firstToken,
                                                                     FieldScanner& scanner);
  virtual std::unique_ptr<CalculateFieldResult> CalculateFieldCore(
      PieceTable* pieceTable, Field& field, UpdateFieldOperationType updateType,
      MailMergeDataMode mailMergeDataMode, FieldScanner& scanner, const Token& firstToken);
  // A value with no content that keeps the field's result, allowed for Normal.
  virtual std::unique_ptr<CalculateFieldResult> CreateEmptyResult();
  // Formulas and EQ fields are not evaluated: their result stays.
  virtual std::unique_ptr<CalculateFieldResult> CalculateExpressionField();

 private:
  bool CanUpdateDocVariable(PieceTable* pieceTable, UpdateFieldOperationType updateType) const;

  std::optional<FieldUpdateOnLoadOptions> updateOnLoadOptions_;
};

}  // namespace qv::wp
