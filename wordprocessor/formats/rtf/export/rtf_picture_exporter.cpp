/*
 * Writes a picture run into the RTF stream as a picture group and puts the wrapper of an inline or
 * floating picture around it. A strategy reads the image's raw format, gets a matching exporter
 * from the factory and calls its Export between the strategy's opening and closing hooks. Export
 * does the shared work and asks the subclass for the type keyword, the two sizes and the image
 * bytes. Everything goes to one builder in document order, so each group opened must be closed
 * before the next sibling starts.
 */
#include "wordprocessor/formats/rtf/export/rtf_picture_exporter.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// Metafiles take their sizes from the picture's natural size in the model.
class RtfMetafilePictureExporter : public RtfPictureExporter {
 public:
  using RtfPictureExporter::RtfPictureExporter;

 protected:
  // The natural size is held in model units, so both overrides convert it: hundredths of a
  // millimetre for \picw and \pich, twips for the goal sizes.
  core::Size GetPictureSize() const override {
    return Units().ModelUnitsToHundredthsOfMillimeter(Run().GetPictureContent().GetOriginalSize());
  }
  core::Size GetDesiredPictureSize() const override {
    return Units().ModelUnitsToTwips(Run().GetPictureContent().GetOriginalSize());
  }
};

class RtfWmfPictureExporter final : public RtfMetafilePictureExporter {
 public:
  using RtfMetafilePictureExporter::RtfMetafilePictureExporter;

 protected:
  // The 8 belongs to the keyword: it is the Windows mapping mode MM_ANISOTROPIC, in which the
  // metafile is stretched to the given width and height.
  core::StringView RtfPictureType() const override { return u"\\wmetafile8"; }
  std::unique_ptr<core::MemoryStream> GetImageBytes() const override {
    return Image().GetImageBytesStream(OfficeImageFormat::Wmf);
  }
};

class RtfEmfPictureExporter final : public RtfMetafilePictureExporter {
 public:
  using RtfMetafilePictureExporter::RtfMetafilePictureExporter;

 protected:
  core::StringView RtfPictureType() const override { return u"\\emfblip"; }
  std::unique_ptr<core::MemoryStream> GetImageBytes() const override {
    return Image().GetImageBytesStream(OfficeImageFormat::Emf);
  }
};

// Raster pictures take their sizes from the image itself.
class RtfBitmapPictureExporter : public RtfPictureExporter {
 public:
  RtfBitmapPictureExporter(RtfBuilder& builder, IPictureContainerRun& run,
                           const DocumentModelUnitConverter& units, OfficeImageFormat format)
      : RtfPictureExporter(builder, run, units), format_(format) {}

 protected:
  core::Size GetPictureSize() const override { return Image().SizeInHundredthsOfMillimeter(); }
  core::Size GetDesiredPictureSize() const override { return Image().GetSizeInTwips(); }
  std::unique_ptr<core::MemoryStream> GetImageBytes() const override {
    return Image().GetImageBytesStream(format_);
  }

 private:
  OfficeImageFormat format_;
};

class RtfJpegPictureExporter final : public RtfBitmapPictureExporter {
 public:
  RtfJpegPictureExporter(RtfBuilder& builder, IPictureContainerRun& run,
                         const DocumentModelUnitConverter& units)
      : RtfBitmapPictureExporter(builder, run, units, OfficeImageFormat::Jpeg) {}

 protected:
  core::StringView RtfPictureType() const override { return u"\\jpegblip"; }
};

class RtfPngPictureExporter final : public RtfBitmapPictureExporter {
 public:
  RtfPngPictureExporter(RtfBuilder& builder, IPictureContainerRun& run,
                        const DocumentModelUnitConverter& units)
      : RtfBitmapPictureExporter(builder, run, units, OfficeImageFormat::Png) {}

 protected:
  core::StringView RtfPictureType() const override { return u"\\pngblip"; }
};

// Closes the group however the picture's writing ends.
struct RtfGroupCloser {
  RtfBuilder& Builder;
  // Runs on an exception as well as on a normal return, so the braces stay balanced. It must be
  // declared after the OpenGroup call it answers.
  ~RtfGroupCloser() { Builder.CloseGroup(); }
};

}  // namespace

RtfPictureExporter::RtfPictureExporter(RtfBuilder& builder, IPictureContainerRun& run,
                                       const DocumentModelUnitConverter& units)
    : builder_(builder), run_(run), units_(units) {}

RtfPictureExporter::~RtfPictureExporter() = default;

// Dereferences without a check: the run must have an image. CreateRtfPictureExporter tests that
// before it makes an exporter.
OfficeImage& RtfPictureExporter::Image() const {
  return *run_.GetPictureContent().Image();
}

std::unique_ptr<RtfPictureExporter> RtfPictureExporter::CreateRtfPictureExporter(
    RtfBuilder& builder, IPictureContainerRun& run, const DocumentModelUnitConverter& units,
    OfficeImageFormat format) {
  const OfficeImage* image = run.GetPictureContent().Image();
  if (!image || !image->IsExportSupported(format)) return nullptr;
  switch (format) {
    case OfficeImageFormat::Emf:
      return std::make_unique<RtfEmfPictureExporter>(builder, run, units);
    case OfficeImageFormat::Jpeg:
      return std::make_unique<RtfJpegPictureExporter>(builder, run, units);
    case OfficeImageFormat::Wmf:
      return std::make_unique<RtfWmfPictureExporter>(builder, run, units);
    default:
      return std::make_unique<RtfPngPictureExporter>(builder, run, units);
  }
}

void RtfPictureExporter::Export() {
  RtfBuilder& b = builder_;
  b.OpenGroup();
  RtfGroupCloser closer{b};
  core::Size size = GetPictureSize();
  core::Size goal = GetDesiredPictureSize();
  double scaleX = run_.GetScaleX();
  double scaleY = run_.GetScaleY();
  // RTF's goal sizes are 16-bit: a larger picture is written at half size, twice the scale.
  while (goal.Width > 32767 || goal.Height > 32767) {
    // Both sides are halved together to keep the proportions. A goal of 40000 by 20000 twips at
    // scale 100 becomes 20000 by 10000 at scale 200, which shows at the same size.
    goal.Width /= 2;
    goal.Height /= 2;
    size.Width /= 2;
    size.Height /= 2;
    scaleX *= 2;
    scaleY *= 2;
  }
  // Rounding waits until the doubling is over, so no error is doubled: 33.4 halved once gives 66.8
  // and is written as 67, where rounding first would give 66. The result is at least 1.
  const auto scale = [](double value) {
    return static_cast<int32_t>(std::max(std::nearbyint(value), 1.0));
  };
  b.WriteCommand(u"\\pict");
  b.WriteCommand(RtfPictureType());
  // Halving can bring a thin picture's side to 0 (1 / 2 in integers), so each size is written as
  // at least 1.
  b.WriteCommand(u"\\picw", std::max(size.Width, 1));
  b.WriteCommand(u"\\pich", std::max(size.Height, 1));
  b.WriteCommand(u"\\picwgoal", std::max(goal.Width, 1));
  b.WriteCommand(u"\\pichgoal", std::max(goal.Height, 1));
  b.WriteCommand(u"\\picscalex", scale(scaleX));
  b.WriteCommand(u"\\picscaley", scale(scaleY));
  // The \* lets a reader that does not know the keyword skip the whole group. It has to come
  // before the image data, which ends the picture group.
  if (const core::String uri = Image().GetUri(); !uri.empty()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\qvimageuri");
    b.WriteText(uri);
    b.CloseGroup();
  }
  // Without bytes the group still closes properly, holding the sizes and no data.
  std::unique_ptr<core::MemoryStream> bytes = GetImageBytes();
  if (bytes) b.WriteStreamAsHex(*bytes);
}

void RtfPictureExportStrategy::Export(RtfBuilder& builder, IPictureContainerRun& run,
                                      const DocumentModelUnitConverter& units,
                                      bool duplicateAsMetafile) {
  const OfficeImage* image = run.GetPictureContent().Image();
  if (!image) return;
  const OfficeImageFormat format = image->GetRawFormat();
  // A WMF picture is already in the format the duplicate would have, so it needs neither wrapper
  // nor copy.
  if (format == OfficeImageFormat::Wmf) {
    if (auto exporter = RtfPictureExporter::CreateRtfPictureExporter(builder, run, units, format))
      exporter->Export();
    return;
  }
  OpenGroup(builder);
  if (auto exporter = RtfPictureExporter::CreateRtfPictureExporter(builder, run, units, format))
    exporter->Export();
  CloseGroup(builder);
  if (!duplicateAsMetafile || !image->CanGetImageBytes(OfficeImageFormat::Wmf)) return;
  // The exporter is made before the duplicate's group is opened, so a null one leaves no empty
  // group behind.
  auto duplicate =
      RtfPictureExporter::CreateRtfPictureExporter(builder, run, units, OfficeImageFormat::Wmf);
  if (!duplicate) return;
  OpenDuplicateGroup(builder);
  duplicate->Export();
  CloseDuplicateGroup(builder);
}

void RtfInlinePictureExportStrategy::OpenGroup(RtfBuilder& builder) {
  builder.OpenGroup();
  // Readers that know \shppict take this group; the \* makes others skip it and use the
  // \nonshppict copy.
  builder.WriteCommand(u"\\*\\shppict");
}
void RtfInlinePictureExportStrategy::CloseGroup(RtfBuilder& builder) {
  builder.CloseGroup();
}
void RtfInlinePictureExportStrategy::OpenDuplicateGroup(RtfBuilder& builder) {
  builder.OpenGroup();
  builder.WriteCommand(u"\\nonshppict");
}
void RtfInlinePictureExportStrategy::CloseDuplicateGroup(RtfBuilder& builder) {
  builder.CloseGroup();
}

void RtfFloatingObjectPictureExportStrategy::OpenGroup(RtfBuilder& builder) {
  builder.OpenGroup();
  builder.WriteCommand(u"\\sp");
  builder.WriteShapePropertyName(u"pib");
  // Two groups stay open on return, the property and its value, so that the picture group becomes
  // the value of pib.
  builder.OpenGroup();
  builder.WriteCommand(u"\\sv");
}
void RtfFloatingObjectPictureExportStrategy::CloseGroup(RtfBuilder& builder) {
  // The first call ends the \sv value, the second the \sp property.
  builder.CloseGroup();
  builder.CloseGroup();
}
void RtfFloatingObjectPictureExportStrategy::OpenDuplicateGroup(RtfBuilder& builder) {
  builder.OpenGroup();
  // \shprslt holds what readers without shape support show instead, here the picture in a
  // paragraph reset by \pard.
  builder.WriteCommand(u"\\shprslt");
  builder.WriteCommand(u"\\par");
  builder.WriteCommand(u"\\pard");
}
void RtfFloatingObjectPictureExportStrategy::CloseDuplicateGroup(RtfBuilder& builder) {
  builder.CloseGroup();
}

}  // namespace qv::wp
