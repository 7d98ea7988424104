// Picture destinations: pictures and shapes are skipped whole.
#include "wordprocessor/formats/docx/import/picture_destinations.h"

namespace qv::wp {

Destination* CreateDrawingDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                      XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateInlinePictureDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateInlineObjectDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader&) {
  return new EmptyDestination(&importer);
}

}  // namespace qv::wp
