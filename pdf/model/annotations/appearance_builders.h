// Generated appearances: the builder base's rebuild of a form, the note icon table, and
// the signature builders that paint one nested form, an image placed by its fit mode.
#pragma once

#include <map>
#include <string>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/objects/geometry.h"
#include "platform/graphics/image_fit.h"

namespace qv::pdf {

class PDFCommandConstructor;
class PDFXObject;

// Icon name to content fragment; "%s" stands for the name of the translucent graphics
// state of the outline layers.
using PDFAnnotationIcons = std::map<core::String, std::string>;
// The note icons, made on first use and never changed afterwards.
const PDFAnnotationIcons& GetAnnotationIcons();

// Writes "gs" with graphics-state parameters whose "CA" and "ca" are the opacity, unless
// it is 1.
void SetAppearanceOpacity(PDFCommandConstructor& constructor, float opacity);

// A signature appearance: the form given paints one nested form, into which DrawSignature
// writes.
class PDFSignatureAppearanceBuilder {
 public:
  PDFSignatureAppearanceBuilder() = default;
  virtual ~PDFSignatureAppearanceBuilder() = default;
  PDFSignatureAppearanceBuilder(const PDFSignatureAppearanceBuilder&) = delete;
  PDFSignatureAppearanceBuilder& operator=(const PDFSignatureAppearanceBuilder&) = delete;

  // The nested form gets the form's box and the next free object number of its repository.
  void CreateAppearance(PDFXForm& form);

 protected:
  virtual void DrawSignature(PDFXFormCommandConstructor& constructor) = 0;
};

// An image drawn into the content rectangle by the fit mode, centred; the image is borrowed.
class PDFImageSignatureAppearanceBuilder : public PDFSignatureAppearanceBuilder {
 public:
  PDFImageSignatureAppearanceBuilder(PDFXObject* object, core::Size imageSize,
                                     const PDFTransformationMatrix& contentMatrix,
                                     const PDFRectangle& contentRect,
                                     platform::graphics::ImageFitMode fitMode);
  // Where the image goes: the content rectangle in whole units (left rounded up, right and
  // bottom down, top up) with the image placed in it by the fit mode.
  PDFRectangle ImageRectangle() const;

 protected:
  void DrawSignature(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFTransformationMatrix contentMatrix_;
  PDFRectangle contentRect_;
  platform::graphics::ImageFitMode fitMode_;
  PDFXObject* object_;
  core::Size imageSize_;
};

}  // namespace qv::pdf
