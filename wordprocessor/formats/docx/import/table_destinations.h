// Tables in a story: w:tbl with its rows and cells.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// The table destination of a story's w:tbl (no parent cell).
Destination* CreateTableDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                    XmlReader& reader);

// Where no table is made: the cells' paragraphs are read into the story in order.
class TableDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

class TableRowDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

class TableCellDisabledDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

}  // namespace qv::wp
