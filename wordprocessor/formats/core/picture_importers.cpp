// The seven picture importers and their service.
#include "wordprocessor/formats/core/picture_importers.h"

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Builds the seven picture importers, each a pairing of a format with a shared dialog filter, and
// registers them when their service is constructed. Loading uses neither the format nor the
// options; the stream goes straight to the model. An importer keeps only a reference to its
// filter, which is why the filters are function statics and not temporaries.
std::unique_ptr<OfficeImageReference> PictureImporter::LoadDocument(DocumentModel& documentModel,
                                                                    core::Stream& stream,
                                                                    IImporterOptions&) {
  return documentModel.CreateImage(stream);
}

// Each use defines a function around one static filter, so the description is looked up once, at
// the first call, and that text stays for the rest of the run. The variadic part takes one or more
// extensions, written without a dot.
#define QV_WP_PICTURE_FILTER(Function, resource, ...)                            \
  const FileDialogFilter& Function() {                                           \
    static const FileDialogFilter filter{GetResString(resource), {__VA_ARGS__}}; \
    return filter;                                                               \
  }
QV_WP_PICTURE_FILTER(BitmapPictureFileFilter, sqeRichTextFileFilterDescription_BitmapFiles, u"bmp",
                     u"dib")
QV_WP_PICTURE_FILTER(JpegPictureFileFilter, sqeRichTextFileFilterDescription_JPEGFiles, u"jpg",
                     u"jpeg")
QV_WP_PICTURE_FILTER(PngPictureFileFilter, sqeRichTextFileFilterDescription_PNGFiles, u"png")
QV_WP_PICTURE_FILTER(GifPictureFileFilter, sqeRichTextFileFilterDescription_GifFiles, u"gif")
QV_WP_PICTURE_FILTER(TiffPictureFileFilter, sqeRichTextFileFilterDescription_TiffFiles, u"tif",
                     u"tiff")
QV_WP_PICTURE_FILTER(EmfPictureFileFilter, sqeRichTextFileFilterDescription_EmfFiles, u"emf")
QV_WP_PICTURE_FILTER(WmfPictureFileFilter, sqeRichTextFileFilterDescription_WmfFiles, u"wmf")
#undef QV_WP_PICTURE_FILTER

PictureFormatsManagerService::PictureFormatsManagerService() {
  // The qualified name spells out what a constructor does anyway: an override in a derived class
  // is not reached from here, so such a class has to register its own formats.
  PictureFormatsManagerService::RegisterNativeFormats();
}

void PictureFormatsManagerService::RegisterNativeFormats() {
  using F = OfficeImageFormat;
  // The dialog lists the formats in this order, and registering a format twice raises an
  // exception.
  RegisterImporter(std::make_shared<PictureImporter>(F::Bmp, BitmapPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Jpeg, JpegPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Png, PngPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Gif, GifPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Tiff, TiffPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Emf, EmfPictureFileFilter()));
  RegisterImporter(std::make_shared<PictureImporter>(F::Wmf, WmfPictureFileFilter()));
}

}  // namespace qv::wp
