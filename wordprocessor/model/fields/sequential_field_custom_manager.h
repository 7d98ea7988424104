// The counters of a story's SEQ fields. The story's field collection owns one and clears
// its counters whenever the fields change, so a SEQ field counts again on its next update.
#pragma once

#include <cstdint>

namespace qv::wp {

class Field;
class SequenceField;

class SequentialFieldCustomManager {
 public:
  SequentialFieldCustomManager() = default;
  SequentialFieldCustomManager(const SequentialFieldCustomManager&) = delete;
  SequentialFieldCustomManager& operator=(const SequentialFieldCustomManager&) = delete;
  virtual ~SequentialFieldCustomManager() = default;

  // The number the SEQ kind shows for the document field.
  virtual int32_t CalculateCounterValue(SequenceField& field, Field& documentField) = 0;
  virtual void ClearCounters() = 0;
};

}  // namespace qv::wp
