// Footnotes and endnotes: the two parts' roots, the references in runs and the notes' own
// marks, and the note properties of the document and of sections.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// w:footnotes and w:endnotes: no note is read.
class FootNotesDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

class EndNotesDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

// footnoteReference and endnoteReference insert nothing; footnoteRef and endnoteRef outside
// a note are skipped.
Destination* CreateFootNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                XmlReader& reader);
Destination* CreateEndNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                               XmlReader& reader);
Destination* CreateFootNoteSelfReferenceDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateEndNoteSelfReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                   XmlReader& reader);
// footnotePr and endnotePr of a section.
Destination* CreateSectionFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateSectionEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);

}  // namespace qv::wp
