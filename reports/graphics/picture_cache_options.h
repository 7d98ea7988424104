// The options of the prepared pages' picture cache: when reduced copies are built,
// whether a content hash is kept, and by how much pictures of a given size are reduced.
#pragma once

#include <cstdint>

#include "platform/components/persistent.h"

namespace qv::report {

enum class ThumbnailBuildType : uint8_t {
  tbtNone,
  tbtOriginal,
  tbtAtPrepare,
  tbtAtSave,
  tbtAtPreview
};
enum class CachedGraphicType : uint8_t { cgNone, cgOriginal, cgThumbnail };

// The reduction of pictures within a size range; minimum sides below 32 are raised to 32.
class PictureConverterOptions : public platform::components::Persistent {
 public:
  static constexpr int32_t kSmallestSide = 32;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String ClassName() const override { return u"TrpPictureConverterOptions"; }
  void Assign(const platform::components::Persistent& source) override;

  // A percentage from 0 to 100 (values outside are clamped).
  int32_t ReducePercent() const { return reducePercent_; }
  void SetReducePercent(int32_t value);
  int32_t MinWidth() const { return minWidth_; }
  void SetMinWidth(int32_t value);
  int32_t MinHeight() const { return minHeight_; }
  void SetMinHeight(int32_t value);
  int32_t MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int32_t value) { maxWidth_ = value; }
  int32_t MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int32_t value) { maxHeight_ = value; }

  // ReducePercent when either side lies in its range, else 0.
  int32_t PercentFor(int32_t width, int32_t height) const;

 private:
  int32_t reducePercent_ = 0;
  int32_t minHeight_ = kSmallestSide;
  int32_t maxWidth_ = INT32_MAX;
  int32_t minWidth_ = kSmallestSide;
  int32_t maxHeight_ = INT32_MAX;
};

// Owns the reducers of the thumbnails and of the stored originals.
class PictureCacheOptions : public platform::components::Persistent {
 public:
  PictureCacheOptions();
  ~PictureCacheOptions() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  core::String ClassName() const override { return u"TrpPictureCacheOptions"; }
  void Assign(const platform::components::Persistent& source) override;

  ThumbnailBuildType CachedImagesBuildType() const { return buildType_; }
  void SetCachedImagesBuildType(ThumbnailBuildType value) { buildType_ = value; }
  PictureConverterOptions& ThumbnailQualityReducer() { return thumbnail_; }
  const PictureConverterOptions& ThumbnailQualityReducer() const { return thumbnail_; }
  void SetThumbnailQualityReducer(const PictureConverterOptions& value) {
    thumbnail_.Assign(value);
  }
  PictureConverterOptions& OriginalQualityReducer() { return original_; }
  const PictureConverterOptions& OriginalQualityReducer() const { return original_; }
  void SetOriginalQualityReducer(const PictureConverterOptions& value) { original_.Assign(value); }
  bool CalculateHash() const { return calculateHash_; }
  void SetCalculateHash(bool on) { calculateHash_ = on; }

  // The reduction for a picture of that size in pixels: the thumbnail reducer's for
  // thumbnails, the original-quality reducer's otherwise.
  int32_t GetPercentFor(CachedGraphicType cacheType, int32_t width, int32_t height) const;

 private:
  ThumbnailBuildType buildType_ = ThumbnailBuildType::tbtNone;
  PictureConverterOptions thumbnail_;
  PictureConverterOptions original_;
  bool calculateHash_ = false;
};

}  // namespace qv::report
