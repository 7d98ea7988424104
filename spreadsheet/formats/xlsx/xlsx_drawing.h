// The drawing part of a worksheet: pictures, shapes and text boxes with their anchors,
// transforms, fills, lines, locks, hyperlinks and text, in both directions. Comments are not
// drawings (see xlsx_comments.h).
#pragma once

#include <functional>

#include "spreadsheet/formats/xlsx/xlsx_package.h"

namespace qv::platform::storage {
class XmlStreamWriter;
}

namespace qv::sheet {

class SpreadSheetContainer;
class SpreadSheetSharedImageHandle;
class SpreadSheetTableView;
class SpreadSheetXLSXReader;

// One container per anchor of the part.
void XlsxReadDrawing(SpreadSheetXLSXReader& owner, StringView partName,
                     SpreadSheetTableView& sheet);

// Whether the sheet has containers the drawing part holds (every kind but comments).
bool XlsxHasDrawingContainers(SpreadSheetTableView& sheet);

// Gives the package part of a shared image ("/xl/media/imageN.ext"), writing it on first use.
using XlsxMediaPartWriter = std::function<String(SpreadSheetSharedImageHandle& image)>;
// Gives the package part of a texture's picture, writing it on first use.
using XlsxTexturePartWriter = std::function<String(const platform::graphics::Image& image)>;

// The part's root with one anchor per container; the relationships it needs (pictures and
// hyperlinks) go to `rels`.
void XlsxWriteDrawing(platform::storage::XmlStreamWriter& w, SpreadSheetTableView& sheet,
                      XLSXRelationships& rels, const XlsxMediaPartWriter& mediaPart,
                      const XlsxTexturePartWriter& texturePart);

}  // namespace qv::sheet
