// SEQ fields and the counters that number them: every SEQ field of one identifier counts
// one up from the one before it in the story. A story's field collection owns the manager;
// each counter remembers the number of every field it has counted, so updating all the
// captions of a story counts the story once per identifier.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/sequential_field_custom_manager.h"

namespace qv::wp {

class Field;
class PieceTable;

class SequenceField : public CalculatedFieldBase {
 public:
  // The number a counter gives when there is nothing to count (no identifier); also the
  // reset value that means "no \r".
  static constexpr int32_t kNoCounterValue = INT32_MIN;

  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"SEQ"; }
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge};
  }
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The first argument, compared exactly.
  const core::String& Id() const { return id_; }
  // False with \c, which repeats the previous number.
  bool IncrementCounter() const { return incrementCounter_; }
  // \h: nothing shows unless a \* switch is given too.
  bool HideResult() const { return hideResult_; }
  // The integer of \r; kNoCounterValue without one.
  int32_t NewCounterValue() const { return newCounterValue_; }

 private:
  core::String id_;
  bool incrementCounter_ = true;
  bool hideResult_ = false;
  int32_t newCounterValue_ = kNoCounterValue;
};

struct SequentialCounterItem {
  Field* CountedField = nullptr;
  int32_t Value = 0;
};

// The counter of one identifier: the SEQ fields of that identifier counted so far, in
// ascending field index, each with its number.
class SequentialFieldCounter {
 public:
  explicit SequentialFieldCounter(core::String id) : id_(std::move(id)) {}
  virtual ~SequentialFieldCounter() = default;

  const core::String& Id() const { return id_; }
  const std::vector<SequentialCounterItem>& Values() const { return values_; }

  // The field's number: from the cache, or counted on from the last field counted.
  virtual int32_t CalculateValue(Field& documentField, PieceTable* pieceTable);

 protected:
  // Counts the fields after the last cached one up to the index, inclusive.
  virtual int32_t CountForward(int32_t fieldIndex, PieceTable* pieceTable);
  // The running value after one more field of the story.
  virtual int32_t Step(Field& field, PieceTable* pieceTable, int32_t value);

 private:
  core::String id_;
  std::vector<SequentialCounterItem> values_;
};

class SequentialFieldManager : public SequentialFieldCustomManager {
 public:
  explicit SequentialFieldManager(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  ~SequentialFieldManager() override;

  int32_t CalculateCounterValue(SequenceField& field, Field& documentField) override;
  void ClearCounters() override { counters_.clear(); }
  // Null until the identifier was counted.
  const SequentialFieldCounter* FindCounter(const core::String& id) const;

 private:
  PieceTable* pieceTable_;
  std::map<core::String, std::unique_ptr<SequentialFieldCounter>> counters_;
};

}  // namespace qv::wp
