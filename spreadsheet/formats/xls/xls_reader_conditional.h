// The conditional formats of the XLS reader: the CONDFMT groups of a sheet with their areas
// and, in CF order, the rule each CF record made for them, which CFEX records address.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCustomConditionalFormattingRule;

class SpreadSheetXLSConditionalFormattingRules {
 public:
  struct Group {
    uint16_t ID = 0;
    std::vector<Area> Areas;
    // One rule per CF record over every area (the model keeps an area list per rule);
    // none where a CF made no rule or a CFEX removed it.
    std::vector<SpreadSheetCustomConditionalFormattingRule*> Rules;
  };
  Group& Add(uint16_t id);
  // The group of an id (the last one added with it), or none.
  Group* Get(uint16_t id);
  Group* Last() { return groups_.empty() ? nullptr : &groups_.back(); }

 private:
  std::vector<Group> groups_;
};

}  // namespace qv::sheet
