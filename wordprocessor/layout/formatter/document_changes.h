// What the document-change handler asks of the layout when a change restarts it: the start
// of the top-level paragraph group a position belongs to (the outermost table, or the run
// of framed paragraphs before it).
#pragma once

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

// In a table cell: the start of the first cell's first paragraph of the outermost table's
// first row. Elsewhere: the start of the first of the framed paragraphs (outside cells)
// right before the position's paragraph, or of that paragraph itself; paragraph 0 is kept
// as it is.
DocumentModelPosition EnsureTopLevelParagraph(const DocumentModelPosition& position);

}  // namespace qv::wp
