// Loading a cube from its data source: the loader of fields fed by source fields, the full
// load with its record loop and second pass, and the append of further records.
#pragma once

#include "olap/cube/source_holder.h"

namespace qv::olap {

class Cube;
class DataSource;
class SourceField;

// Registers the data-source side with the cube (once; every data source does it).
void EnsureDataSourceLoadingRegistered();

// For a field fed by a source field of the data source (not owned).
class DSDataLoader : public CommonDataLoader {
 public:
  DSDataLoader(CommonUVField* field, SourceField* sourceField)
      : CommonDataLoader(field), sourceField_(sourceField) {}
  SourceField* GetSourceField() const { return sourceField_; }
  void Init() override;
  void CreateUniqueValues() override;
  void LoadValue(CommonUV*& slot, SourceRecord* record) override;
  void Relink() override;

 private:
  SourceField* sourceField_;
};

void LoadFromDataSource(Cube& cube);
void AppendFromDataSource(Cube& cube);

}  // namespace qv::olap
