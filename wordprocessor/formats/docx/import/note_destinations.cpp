// Note destinations: references and note properties are skipped.
#include "wordprocessor/formats/docx/import/note_destinations.h"

namespace qv::wp {

Destination* CreateFootNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateEndNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                               XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateFootNoteSelfReferenceDestination(RichTextDestinationAndXmlBasedImporter&,
                                                    XmlReader&) {
  return nullptr;
}

Destination* CreateEndNoteSelfReferenceDestination(RichTextDestinationAndXmlBasedImporter&,
                                                   XmlReader&) {
  return nullptr;
}

Destination* CreateSectionFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateSectionEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new EmptyDestination(&importer);
}

}  // namespace qv::wp
