// The \pict group: the declared kind, sizes and scales of a picture and its bytes (hex text
// or \bin data, with a running CRC-32), decoded into an image of the document's image cache
// with the picture's natural size and its scales; and the image URI group inside it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

namespace qv::wp {

class CharacterDecoder;
class RtfImageInfo;
struct RtfShapeState;

enum class PictureSourceType : uint8_t {
  Emf,
  Png,
  Jpeg,
  Mac,
  PmmMetafile,
  Wmf,
  WindowsDib,
  WindowsBmp
};

// What one picture group declares and holds; nested groups share it.
struct PictureDestinationInfo {
  PictureSourceType SourceType = PictureSourceType::WindowsBmp;
  int32_t PictureWidth = -1;
  int32_t PictureHeight = -1;
  int32_t DesiredPictureWidth = -1;
  int32_t DesiredPictureHeight = -1;
  int32_t BmpBitsPerPixel = 1;
  int32_t BmpColorPlanes = 1;
  int32_t BmpBytesInLine = 0;
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;
  uint8_t WmfMapMode = 1;
  core::String ImageUri;
  std::vector<uint8_t> Bytes;
  // The properties of a \*\picprop group, made when there is one.
  std::shared_ptr<RtfShapeState> Properties;
  // The CRC-32 of Bytes, kept as they arrive.
  uint32_t Crc = 0;
};

class PictureDestination : public HexContentDestination {
 public:
  explicit PictureDestination(RtfImporter* importer);
  // A nested group's destination: the same picture.
  PictureDestination(RtfImporter* importer, std::shared_ptr<PictureDestinationInfo> info);
  ~PictureDestination() override;

  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;

  PictureDestinationInfo& Info() const { return *info_; }
  const std::shared_ptr<PictureDestinationInfo>& SharedInfo() const { return info_; }
  // The picture once its group has ended; null for an empty group or bytes that decode as
  // no picture.
  std::unique_ptr<RtfImageInfo> GetImageInfo();

 protected:
  void HandleBinChar(uint8_t byte) override;

 private:
  std::shared_ptr<PictureDestinationInfo> info_;
  std::unique_ptr<CharacterDecoder> oldDecoder_;
};

// {\*\qvimageuri ...}: the URI of the picture whose group holds it.
class QvImageUriDestination : public StringValueDestination {
 public:
  QvImageUriDestination(RtfImporter* importer, std::shared_ptr<PictureDestinationInfo> picture);
  void AfterPopRtfState() override;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;

 private:
  std::shared_ptr<PictureDestinationInfo> picture_;
};

// \pict in the body: a picture destination.
void OpenPictureDestinationKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);

}  // namespace qv::wp
