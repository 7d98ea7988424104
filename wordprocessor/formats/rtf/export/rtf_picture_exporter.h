// Pictures in RTF: the picture group ({\pict ...} with sizes, scales, an optional URI and the
// image bytes as hex) written by an exporter per image format, and the strategies that wrap
// it for an inline picture ({\*\shppict ...}) or a floating object's picture property, with
// an optional WMF duplicate for readers that take no other format.
#pragma once

#include <memory>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::core {
class MemoryStream;
}

namespace qv::wp {

class DocumentModelUnitConverter;
class IPictureContainerRun;
class OfficeImage;
class RtfBuilder;
enum class OfficeImageFormat : uint8_t;

// Writes one {\pict ...} group for a picture run in one image format.
class RtfPictureExporter {
 public:
  RtfPictureExporter(RtfBuilder& builder, IPictureContainerRun& run,
                     const DocumentModelUnitConverter& units);
  virtual ~RtfPictureExporter();
  RtfPictureExporter(const RtfPictureExporter&) = delete;
  RtfPictureExporter& operator=(const RtfPictureExporter&) = delete;

  // Null when the image cannot be given in the format; EMF, JPEG and WMF have exporters of
  // their own, every other format is written as PNG.
  static std::unique_ptr<RtfPictureExporter> CreateRtfPictureExporter(
      RtfBuilder& builder, IPictureContainerRun& run, const DocumentModelUnitConverter& units,
      OfficeImageFormat format);

  // The picture group. A size above 32767 twips is halved (and the scales doubled) until it
  // fits RTF's 16-bit goal sizes.
  void Export();

 protected:
  // Hundredths of a millimetre.
  virtual core::Size GetPictureSize() const = 0;
  // Twips.
  virtual core::Size GetDesiredPictureSize() const = 0;
  virtual core::StringView RtfPictureType() const = 0;
  virtual std::unique_ptr<core::MemoryStream> GetImageBytes() const = 0;

  OfficeImage& Image() const;
  IPictureContainerRun& Run() const { return run_; }
  const DocumentModelUnitConverter& Units() const { return units_; }

 private:
  RtfBuilder& builder_;
  IPictureContainerRun& run_;
  const DocumentModelUnitConverter& units_;
};

// How a picture group is wrapped: the groups around the picture and around its WMF duplicate.
class RtfPictureExportStrategy {
 public:
  virtual ~RtfPictureExportStrategy() = default;
  // A WMF picture bare and never duplicated; any other picture in its own format (EMF,
  // JPEG, else PNG) inside the wrapper, then, when asked and the image can give WMF bytes,
  // the WMF duplicate inside its wrapper.
  void Export(RtfBuilder& builder, IPictureContainerRun& run,
              const DocumentModelUnitConverter& units, bool duplicateAsMetafile);

 protected:
  virtual void OpenGroup(RtfBuilder& builder) = 0;
  virtual void CloseGroup(RtfBuilder& builder) = 0;
  virtual void OpenDuplicateGroup(RtfBuilder& builder) = 0;
  virtual void CloseDuplicateGroup(RtfBuilder& builder) = 0;
};

// {\*\shppict{\pict ...}}{\nonshppict{\pict\wmetafile8 ...}}
class RtfInlinePictureExportStrategy : public RtfPictureExportStrategy {
 protected:
  void OpenGroup(RtfBuilder& builder) override;
  void CloseGroup(RtfBuilder& builder) override;
  void OpenDuplicateGroup(RtfBuilder& builder) override;
  void CloseDuplicateGroup(RtfBuilder& builder) override;
};

// {\sp{\sn pib}{\sv{\pict ...}}}{\shprslt\par\pard{\pict\wmetafile8 ...}}
class RtfFloatingObjectPictureExportStrategy : public RtfPictureExportStrategy {
 protected:
  void OpenGroup(RtfBuilder& builder) override;
  void CloseGroup(RtfBuilder& builder) override;
  void OpenDuplicateGroup(RtfBuilder& builder) override;
  void CloseDuplicateGroup(RtfBuilder& builder) override;
};

}  // namespace qv::wp
