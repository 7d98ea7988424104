// SEQ fields and their counters.
#include "wordprocessor/model/fields/sequence_field.h"

#include <algorithm>
#include <utility>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

std::unique_ptr<CalculatedFieldBase> SequenceField::CreateField() {
  return std::make_unique<SequenceField>();
}

const FieldSwitchSet& SequenceField::GetSwitchesWithArgument() const {
  // \s (restart after a heading level) is read past but has no effect.
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"r", u"s"}));
  return *switches;
}

void SequenceField::Initialize(PieceTable* pieceTable,
                               std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  id_ = Switches()->GetArgumentAsString(0);
  incrementCounter_ = !Switches()->GetBool(u"c");
  hideResult_ = Switches()->GetBool(u"h");
  newCounterValue_ = kNoCounterValue;
  int32_t reset = 0;
  if (const std::optional<core::String> text = Switches()->GetString(u"r");
      text && core::TryStrToInt(*text, reset))
    newCounterValue_ = reset;
}

CalculatedFieldValuePtr SequenceField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                              MailMergeDataMode /*mode*/,
                                                              Field& field) {
  auto* fields = dynamic_cast<FieldCollection*>(&sourcePieceTable->Fields());
  SequentialFieldCustomManager* manager = fields ? fields->SequentialFieldManager() : nullptr;
  if (!manager) return NullFieldValue();
  const int32_t number = manager->CalculateCounterValue(*this, field);
  // A field without an identifier counts nothing and shows nothing.
  if (number == kNoCounterValue)
    return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(u"")));
  if (hideResult_ && GeneralFormatting().empty())
    return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(u"")));
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(number)));
}

int32_t SequentialFieldCounter::CalculateValue(Field& documentField, PieceTable* pieceTable) {
  const int32_t index = documentField.Index();
  const auto found =
      std::lower_bound(values_.begin(), values_.end(), index,
                       [](const SequentialCounterItem& item, int32_t fieldIndex) {
                         return item.CountedField->Index() < fieldIndex;
                       });
  if (found != values_.end() && found->CountedField->Index() == index) return found->Value;
  return CountForward(index, pieceTable);
}

int32_t SequentialFieldCounter::CountForward(int32_t fieldIndex, PieceTable* pieceTable) {
  int32_t last = -1;
  int32_t value = 0;
  if (!values_.empty()) {
    last = values_.back().CountedField->Index();
    value = values_.back().Value;
  }
  const FieldCollectionBase& fields = pieceTable->Fields();
  const int32_t end = std::min(fieldIndex, fields.Count() - 1);
  for (int32_t i = last + 1; i <= end; ++i) value = Step(*fields.GetItem(i), pieceTable, value);
  return value;
}

int32_t SequentialFieldCounter::Step(Field& field, PieceTable* pieceTable, int32_t value) {
  // Only SEQ fields count: formulas, EQ fields, other kinds and codes that cannot be read
  // are passed over.
  std::unique_ptr<CalculatedFieldBase> kind;
  try {
    kind = FieldCalculatorService::ParseFieldOfKind(
        pieceTable, field, [](const CalculatedFieldBase& candidate) {
          return dynamic_cast<const SequenceField*>(&candidate) != nullptr;
        });
  } catch (...) {
    return value;
  }
  if (!kind) return value;
  const auto& sequence = static_cast<const SequenceField&>(*kind);
  if (sequence.Id() != id_) return value;
  int32_t number = value;
  if (sequence.NewCounterValue() != SequenceField::kNoCounterValue)
    number = sequence.NewCounterValue();
  else if (sequence.IncrementCounter())
    number = value + 1;
  values_.push_back({&field, number});
  return number;
}

SequentialFieldManager::~SequentialFieldManager() = default;

int32_t SequentialFieldManager::CalculateCounterValue(SequenceField& field, Field& documentField) {
  if (field.Id().empty()) return SequenceField::kNoCounterValue;
  std::unique_ptr<SequentialFieldCounter>& counter = counters_[field.Id()];
  if (!counter) counter = std::make_unique<SequentialFieldCounter>(field.Id());
  return counter->CalculateValue(documentField, pieceTable_);
}

const SequentialFieldCounter* SequentialFieldManager::FindCounter(const core::String& id) const {
  const auto it = counters_.find(id);
  return it == counters_.end() ? nullptr : it->second.get();
}

}  // namespace qv::wp
