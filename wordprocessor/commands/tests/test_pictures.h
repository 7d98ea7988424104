// Pictures for the word processor's and the Docs window's tests: a grey BMP of a size, and a
// picture importer that hands the stream to the model's image reading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::test {

// A grey 24-bit BMP of the size at 96 dots per inch.
inline std::vector<uint8_t> GreyTestBitmap(int32_t width, int32_t height) {
  const int32_t row = (width * 3 + 3) / 4 * 4;
  const int32_t size = 54 + row * height;
  std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x80);
  auto put = [&](size_t at, uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<uint32_t>(size), 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, static_cast<uint32_t>(row * height), 4);
  put(38, 3780, 4);
  put(42, 3780, 4);
  put(46, 0, 4);
  put(50, 0, 4);
  return bytes;
}

class TestPictureOptions : public wp::IImporterOptions {
 public:
  const platform::text::Encoding* GetActualEncoding() const override { return nullptr; }
  void SetActualEncoding(const platform::text::Encoding*) override {}
  const core::String& GetSourceUri() const override { return uri_; }
  void SetSourceUri(const core::String& value) override { uri_ = value; }
  void CopyFrom(const IImporterOptions*) override {}
  wp::RichTextDocumentFormat Format() const override {
    return wp::RichTextDocumentFormat::Undefined;
  }

 private:
  core::String uri_;
};

// Hands the stream to the model's image reading.
class TestPictureImporter : public wp::IPictureImporter {
 public:
  const wp::FileDialogFilter& Filter() const override { return filter_; }
  std::unique_ptr<wp::IImporterOptions> SetupLoading() override {
    return std::make_unique<TestPictureOptions>();
  }
  wp::OfficeImageFormat Format() const override { return wp::OfficeImageFormat{}; }
  std::unique_ptr<wp::OfficeImageReference> LoadDocument(wp::DocumentModel& model,
                                                         core::Stream& stream,
                                                         wp::IImporterOptions&) override {
    return model.CreateImage(stream);
  }

 private:
  wp::FileDialogFilter filter_;
};

}  // namespace qv::test
