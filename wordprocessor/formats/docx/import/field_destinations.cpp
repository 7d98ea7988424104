// Field destinations: the wrappers keep the result text; codes are not read.
#include "wordprocessor/formats/docx/import/field_destinations.h"

namespace qv::wp {

Destination* CreateFieldSimpleDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                          XmlReader&) {
  return new TransparentDestination(&importer);
}

Destination* CreateHyperlinkDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader&) {
  return new TransparentDestination(&importer);
}

Destination* CreateFieldCharDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateInstructionTextDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                              XmlReader&) {
  return new EmptyDestination(&importer);
}

}  // namespace qv::wp
