// What the report model and the engine ask of the aggregate list that holds a run's
// totals ("SUM", "MIN", "MAX", "AVG", "COUNT"): values fed per data row, read and reset
// per container. The engine implements it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace qv::report {

class Band;
class Component;
class ReportPage;

// An object other than a text object that carries an aggregate.
class IAggregateObject {
 public:
  virtual ~IAggregateObject() = default;
  virtual core::String AggregateExpression() const = 0;
  virtual core::String AggregateFunction() const = 0;
  virtual Component* AggregateContainer() const = 0;
};

// Options of a lookup by function and expression.
struct AggregateLookupOptions {
  bool CountInvisibleBands = false;
  bool DontReset = false;
};

class CustomAggregateList {
 public:
  virtual ~CustomAggregateList() = default;
  // Frees every item.
  virtual void Clear() = 0;
  // Empties the accumulated values, keeping the items.
  virtual void ClearValues() = 0;
  // Registers an item for each aggregate call of the page's totalling bands.
  virtual void AddItems(ReportPage* page) = 0;
  // The items of the data row accumulate their expressions for the vertical column.
  virtual void AddValue(Component* dataRow, int32_t vColumn) = 0;
  // The items of the data row accumulate the value; whether any took it.
  virtual bool AddCalculatedValue(Component* dataRow, const core::Variant& value,
                                  int32_t vColumn) = 0;
  // Registers an item for an aggregate-carrying object; whether one was added.
  virtual bool AddAggregatedItem(IAggregateObject* object, Component* container,
                                 std::vector<Component*>& list) = 0;
  // Takes back the last value of the data row's items.
  virtual void DeleteValue(Component* dataRow) = 0;
  virtual void SaveValue(Component* dataRow) = 0;
  virtual void RestoreValue(Component* dataRow) = 0;
  virtual void EndKeep() = 0;
  // Resets the items the container shows (after it printed).
  virtual void Reset(Component* parentContainer) = 0;
  // Values added while keeping together can be taken back.
  virtual void StartKeep() = 0;
  // The container's item whose aggregate text equals the name (trimmed, case ignored);
  // Null when none.
  virtual core::Variant GetValue(Component* parentContainer, const core::String& complexName,
                                 int32_t vColumn) = 0;
  // The container's item of that function, expression (trimmed, case ignored) and, when
  // given, data row; Null when none.
  virtual core::Variant GetValue(Component* parentContainer, int32_t vColumn,
                                 AggregateLookupOptions options, Component* dataRow,
                                 const core::String& expression,
                                 const core::String& functionName) = 0;
};

}  // namespace qv::report
