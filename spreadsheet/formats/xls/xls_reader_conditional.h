// The conditional formats of the XLS reader: CONDFMT groups with their areas, the rule each
// CF record makes for them, and the CF extension's settings.
#pragma once

namespace qv::sheet {

class SpreadSheetXLSConditionalFormattingRules {
 public:
};

}  // namespace qv::sheet
