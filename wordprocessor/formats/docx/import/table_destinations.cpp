// Table destinations.
#include "wordprocessor/formats/docx/import/table_destinations.h"

#include "wordprocessor/formats/docx/import/openxml_importer.h"

namespace qv::wp {

Destination* CreateTableDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // Tables are read as their cells' paragraphs.
  return new TableDisabledDestination(&importer);
}

const ElementHandlerTable& TableDisabledDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"tr", NewDestination<TableRowDisabledDestination>}};
  return table;
}

const ElementHandlerTable& TableRowDisabledDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"tc", NewDestination<TableCellDisabledDestination>}};
  return table;
}

const ElementHandlerTable& TableCellDisabledDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"p",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return static_cast<WordProcessingMLBaseImporter&>(importer).CreateParagraphDestination();
       }},
      {"tbl", NewDestination<TableDisabledDestination>},
      {"bookmarkStart",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) -> Destination* {
         return static_cast<WordProcessingMLBaseImporter&>(importer)
             .CreateBookmarkStartElementDestination(reader);
       }},
      {"bookmarkEnd",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) -> Destination* {
         return static_cast<WordProcessingMLBaseImporter&>(importer)
             .CreateBookmarkEndElementDestination(reader);
       }},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
  };
  return table;
}

}  // namespace qv::wp
