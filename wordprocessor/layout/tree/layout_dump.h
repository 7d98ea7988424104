// A text dump of where pages break: per page its first and last story positions and its row
// count, one line a page, for comparing page breaks with another program's output.
#pragma once

#include <string>

namespace qv::wp {

class CustomPieceTable;
class DocumentLayout;

// "page <index>: <first log position>-<last log position> rows <count>" per page (the
// story's positions; "-" for a page without the story), each followed by one line per
// table view info of its columns: "  table <nesting level> rows <first>-<last> y
// <top>-<bottom> cells <count>".
std::string DumpPageBreaks(const DocumentLayout& layout, CustomPieceTable* pieceTable);

}  // namespace qv::wp
