// The default styles of a Docs document: the heading styles set to the window's values,
// "Title", "Subtitle", "Strong", "Emphasis" and three table styles made when missing, and
// the style names the galleries list (no Qt).
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {
class CustomDocumentModel;
}

namespace qv::apps::docs {

using core::String;

class DocsFormDesignerParagraphStyles {
 public:
  // Set while the galleries follow the selection, so their item clicks apply nothing.
  bool busy = false;
  // The names of the heading styles 1 to 9, filled by Load.
  std::vector<String> defaultHeadingStyles;
  const std::vector<String> defaultParagraphStyles{u"Normal", u"Title", u"Subtitle"};
  const std::vector<String> defaultCharacterStyles{u"Strong", u"Emphasis"};
  std::function<void()> OnSelectionChanged;

  // Puts the default styles into the document; run after every load and new document.
  // A new document gets every heading style's values; a loaded one keeps the heading styles
  // it has as read (their names compared without regard to case) and gets only those it
  // lacks. Repeating it changes nothing further: the styles exist.
  void Load(wp::CustomDocumentModel* documentModel, bool loadedDocument = false);

  // The style gallery's captions in order: "Normal", Heading 1 to 6, "Title", "Subtitle",
  // "Strong", "Emphasis", Heading 7 to 9, then the document's other paragraph styles and
  // its other character styles. Call after Load. `characterStyles`, when given, gets per
  // name whether it is a character style's item (else a paragraph style's).
  std::vector<String> StyleGalleryNames(wp::CustomDocumentModel* documentModel,
                                        std::vector<bool>* characterStyles = nullptr) const;
  // Every table style of the document in collection order.
  static std::vector<String> TableStyleGalleryNames(wp::CustomDocumentModel* documentModel);
};

}  // namespace qv::apps::docs
