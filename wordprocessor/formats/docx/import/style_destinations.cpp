// Style destinations and the passes over the style infos.
#include "wordprocessor/formats/docx/import/style_destinations.h"

#include "wordprocessor/formats/docx/import/openxml_importer.h"

namespace qv::wp {

void LinkParentStyleInfos(WordProcessingMLBaseImporter&, int32_t,
                          const OpenXmlStyleInfoCollection& infos) {
  // Without styles read there is no parent to link.
  (void)infos;
}

void LinkStyleInfoReferences(WordProcessingMLBaseImporter&) {}

}  // namespace qv::wp
