// Cell comments in an XLSX package: the comments part (authors and rich texts) and the
// legacy VML drawing that holds each comment box's place, size, fill, line, insets,
// alignment and visibility, in both directions.
#pragma once

#include <functional>
#include <vector>

#include "spreadsheet/formats/xlsx/xlsx_drawing.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class SpreadSheetCommentContainer;
class SpreadSheetFontHandle;
class SpreadSheetSharedString;
class SpreadSheetTableView;
class SpreadSheetXLSXReader;

// The comments part: one invisible comment container per "comment", with its author and
// text.
void XlsxReadComments(SpreadSheetXLSXReader& owner, StringView partName,
                      SpreadSheetTableView& sheet);
// The VML part: completes the comments of the cells its shapes name; the pictures of tile
// and pattern fills come from the part's own relationships.
void XlsxReadCommentShapes(SpreadSheetXLSXReader& owner, StringView partName,
                           SpreadSheetTableView& sheet);

// The sheet's comment containers in container order.
std::vector<SpreadSheetCommentContainer*> XlsxCommentContainers(SpreadSheetTableView& sheet);
// The VML part; the pictures of texture fills are registered in `rels` (the part's own).
void XlsxWriteCommentShapes(platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet,
                            const std::vector<SpreadSheetCommentContainer*>& comments,
                            XLSXRelationships& rels, const XlsxTexturePartWriter& texturePart);
// `writeText` writes a rich text's runs ("r" elements) inside the open "text" element, the
// box's font for the part without a run font.
using XlsxRichTextWriter =
    std::function<void(platform::storage::XmlStreamWriter& w, SpreadSheetSharedString* text,
                       const SpreadSheetFontHandle* font)>;
void XlsxWriteComments(platform::storage::XmlStreamWriter& w,
                       const std::vector<SpreadSheetCommentContainer*>& comments,
                       const XlsxRichTextWriter& writeText);

}  // namespace qv::sheet
