// The optional parts of an OpenDocument spreadsheet read after the content: the view
// settings of "settings.xml" and the document properties of "meta.xml".
#pragma once

namespace qv::sheet {

class CustomSpreadSheet;

namespace ods {

struct Element;

// The first view's settings: the active sheet, grid, zoom, cursor and frozen panes.
void ApplySettings(CustomSpreadSheet& book, const Element& root);
// Title, subject, authors, keywords and dates; a property the part lacks is cleared.
void ApplyMetadata(CustomSpreadSheet& book, const Element& root);

}  // namespace ods
}  // namespace qv::sheet
