// Fields and hyperlinks in paragraphs and runs: simple fields, complex field characters,
// field instructions and hyperlinks.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// fldSimple and hyperlink: their runs are read as the paragraph's own.
Destination* CreateFieldSimpleDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                          XmlReader& reader);
Destination* CreateHyperlinkDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader& reader);
// fldChar and instrText: nothing is read, so no field code shows as text.
Destination* CreateFieldCharDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader& reader);
Destination* CreateInstructionTextDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                              XmlReader& reader);

}  // namespace qv::wp
