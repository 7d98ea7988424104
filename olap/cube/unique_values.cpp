// A field's distinct values (the part the processors use).
#include "olap/cube/unique_values.h"

#include "olap/cube/type_processors.h"

namespace qv::olap {

BaseUniqueValues::BaseUniqueValues(olap::DataType type, bool ignoreCase,
                                   const DataTypeProcessorClass* processorClass)
    : dataType_(type), ignoreCase_(ignoreCase) {
  const DataTypeProcessorClass& cls =
      processorClass ? *processorClass : DataTypeProcessorClasses(type);
  processor_ = cls.Create(this);
}

BaseUniqueValues::~BaseUniqueValues() = default;

}  // namespace qv::olap
