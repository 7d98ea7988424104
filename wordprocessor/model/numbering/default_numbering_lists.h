// The ready-made lists of a template document: a numbered, a bulleted and a multilevel
// list, each an abstract list of nine levels with one numbering list over it.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class DocumentModel;
class IDocumentModelUnitConverter;

class DefaultNumberingListHelper {
 public:
  // A new document holding only the three lists, made in set-content mode (no history) with
  // the source's unit converter and default tab width: the template new lists copy.
  static std::unique_ptr<DocumentModel> CreateTemplateDocument(const DocumentModel& source);
  // The numbered, the bulleted and the multilevel list, in that order, each added undoably.
  static void InsertNumberingLists(DocumentModel* documentModel,
                                   const IDocumentModelUnitConverter& unitConverter,
                                   int32_t defaultTabWidth);
  // Left indents of 150 documents a level, hanging by half the tab width, "%i:s.", a new
  // template code per level.
  static void InsertDefaultSimpleNumberingList(DocumentModel* documentModel,
                                               const IDocumentModelUnitConverter& unitConverter,
                                               int32_t defaultTabWidth);
  // As the numbered list, in the font "Symbol" with "·" and "o" in turn, format Bullet.
  static void InsertDefaultBulletNumberingList(DocumentModel* documentModel,
                                               const IDocumentModelUnitConverter& unitConverter,
                                               int32_t defaultTabWidth);
  // Growing indents, "%0:s.%1:s." and so on, no template codes.
  static void InsertDefaultMultilevelNumberingList(
      DocumentModel* documentModel, const IDocumentModelUnitConverter& unitConverter);
};

}  // namespace qv::wp
