// The styles part, and the passes that tie the styles read together.
#pragma once

#include <cstdint>

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class OpenXmlStyleInfoCollection;
class WordProcessingMLBaseImporter;

// w:styles: no style is read, so every style lookup gives -1.
class StylesDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

// The parents of one kind of style (0 character, 1 paragraph, 2 table, 3 table cell).
void LinkParentStyleInfos(WordProcessingMLBaseImporter& importer, int32_t kind,
                          const OpenXmlStyleInfoCollection& infos);
// Linked character styles and the next paragraph styles.
void LinkStyleInfoReferences(WordProcessingMLBaseImporter& importer);

}  // namespace qv::wp
