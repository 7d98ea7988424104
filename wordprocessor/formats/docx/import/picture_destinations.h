// Pictures, shapes and embedded objects in runs and paragraphs (DrawingML and VML).
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// drawing: an inline picture or a floating object (a picture or a text box); pict and object:
// nothing is read of them.
Destination* CreateDrawingDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                      XmlReader& reader);
Destination* CreateInlinePictureDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader& reader);
Destination* CreateInlineObjectDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader& reader);

}  // namespace qv::wp
