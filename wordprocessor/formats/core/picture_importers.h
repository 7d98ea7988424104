// The picture importers of the insert-picture commands, one per picture file format, and
// the service that holds them. Every importer hands the stream to the model's image
// creation, which recognises the actual data, so the format only picks the dialog filter.
#pragma once

#include <memory>

#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"

namespace qv::wp {

// The options of a picture import: only the source location.
class PictureImporterOptions : public IImporterOptions {
 public:
  const platform::text::Encoding* GetActualEncoding() const override { return nullptr; }
  void SetActualEncoding(const platform::text::Encoding*) override {}
  const core::String& GetSourceUri() const override { return sourceUri_; }
  void SetSourceUri(const core::String& value) override { sourceUri_ = value; }
  void CopyFrom(const IImporterOptions*) override {}
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Undefined; }

 private:
  core::String sourceUri_;
};

// One picture file format; LoadDocument gives a new reference into the model's image cache.
class PictureImporter : public IPictureImporter {
 public:
  PictureImporter(OfficeImageFormat format, const FileDialogFilter& filter)
      : format_(format), filter_(filter) {}
  const FileDialogFilter& Filter() const override { return filter_; }
  OfficeImageFormat Format() const override { return format_; }
  std::unique_ptr<IImporterOptions> SetupLoading() override {
    return std::make_unique<PictureImporterOptions>();
  }
  std::unique_ptr<OfficeImageReference> LoadDocument(DocumentModel& documentModel,
                                                     core::Stream& stream,
                                                     IImporterOptions& options) override;

 private:
  OfficeImageFormat format_;
  const FileDialogFilter& filter_;
};

// The shared filters of the seven picture formats.
const FileDialogFilter& BitmapPictureFileFilter();
const FileDialogFilter& JpegPictureFileFilter();
const FileDialogFilter& PngPictureFileFilter();
const FileDialogFilter& GifPictureFileFilter();
const FileDialogFilter& TiffPictureFileFilter();
const FileDialogFilter& EmfPictureFileFilter();
const FileDialogFilter& WmfPictureFileFilter();

// Holds an importer of BMP, JPEG, PNG, GIF, TIFF, EMF and WMF, in that order; Exif, Icon and
// MemoryBmp have none. Rates no content.
class PictureFormatsManagerService : public ImportManagerService<IPictureImporter> {
 public:
  PictureFormatsManagerService();

 protected:
  virtual void RegisterNativeFormats();
};

}  // namespace qv::wp
