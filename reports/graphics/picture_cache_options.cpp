// Picture cache and converter options.
#include "reports/graphics/picture_cache_options.h"

#include <algorithm>

#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;

// Publishes the cache's reduction settings as named properties and answers by what percentage a
// picture of a given size is to be reduced. GetPercentFor chooses one of the two
// PictureConverterOptions held by PictureCacheOptions, and its PercentFor tests the sides against
// the ranges. The setters keep the percentage within 0 to 100 and the minimum sides at 32 or more,
// while the maximum sides are stored as given.
const pc::ClassInfo& PictureConverterOptions::StaticClassInfo() {
  using O = PictureConverterOptions;
  static const pc::ClassInfo info(
      u"TrpPictureConverterOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<O>()
          .Integer(u"ReducePercent", &O::ReducePercent, &O::SetReducePercent)
          .Integer(u"MinHeight", &O::MinHeight, &O::SetMinHeight)
          .Default(kSmallestSide)
          .Integer(u"MaxWidth", &O::MaxWidth, &O::SetMaxWidth)
          .Default(INT32_MAX)
          .Integer(u"MinWidth", &O::MinWidth, &O::SetMinWidth)
          .Default(kSmallestSide)
          .Integer(u"MaxHeight", &O::MaxHeight, &O::SetMaxHeight)
          .Default(INT32_MAX)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new O(); });
  return info;
}

void PictureConverterOptions::SetReducePercent(int32_t value) {
  reducePercent_ = std::clamp(value, 0, 100);
}
void PictureConverterOptions::SetMinWidth(int32_t value) {
  minWidth_ = std::max(value, kSmallestSide);
}
void PictureConverterOptions::SetMinHeight(int32_t value) {
  minHeight_ = std::max(value, kSmallestSide);
}

void PictureConverterOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const PictureConverterOptions*>(&source);
  // A source of another class, or the object itself, leaves everything unchanged and raises no
  // error.
  if (!o || o == this) return;
  reducePercent_ = o->reducePercent_;
  SetMinWidth(o->minWidth_);
  maxWidth_ = o->maxWidth_;
  SetMinHeight(o->minHeight_);
  maxHeight_ = o->maxHeight_;
}

int32_t PictureConverterOptions::PercentFor(int32_t width, int32_t height) const {
  // Both ends of a range count as inside, and a maximum below the minimum leaves the range empty.
  const bool byWidth = width >= std::max(minWidth_, kSmallestSide) && width <= maxWidth_;
  const bool byHeight = height >= std::max(minHeight_, kSmallestSide) && height <= maxHeight_;
  // One fitting side is enough. With both maxima at 1000 and both minima at 32, a 2000 x 500
  // picture is reduced because of its height, but 2000 x 20 gives 0.
  return byWidth || byHeight ? reducePercent_ : 0;
}

namespace {

const pc::EnumInfo& ThumbnailBuildTypeInfo() {
  // The names stand in the order of ThumbnailBuildType's enumerators, so the property default of 0
  // is tbtNone.
  static const pc::EnumInfo info{
      u"TrpThumbnailBuildType",
      {u"tbtNone", u"tbtOriginal", u"tbtAtPrepare", u"tbtAtSave", u"tbtAtPreview"}};
  return info;
}

}  // namespace

PictureCacheOptions::PictureCacheOptions() = default;
PictureCacheOptions::~PictureCacheOptions() = default;

const pc::ClassInfo& PictureCacheOptions::StaticClassInfo() {
  using O = PictureCacheOptions;
  static const pc::ClassInfo info(
      u"TrpPictureCacheOptions", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<O>()
          .Enumeration(u"CachedImagesBuildType", ThumbnailBuildTypeInfo(),
                       &O::CachedImagesBuildType, &O::SetCachedImagesBuildType)
          .Default(0)
          .Object(u"ThumbnailQualityReducer",
                  [](O& o) -> pc::Persistent* { return &o.ThumbnailQualityReducer(); })
          .Object(u"OriginalQualityReducer",
                  [](O& o) -> pc::Persistent* { return &o.OriginalQualityReducer(); })
          .Boolean(u"CalculateHash", &O::CalculateHash, &O::SetCalculateHash)
          .Default(0)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new O(); });
  return info;
}

void PictureCacheOptions::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const PictureCacheOptions*>(&source);
  if (!o || o == this) return;
  // The reducers are copied by value into this object's own members, so references handed out
  // earlier stay valid and see the new settings.
  original_.Assign(o->original_);
  buildType_ = o->buildType_;
  thumbnail_.Assign(o->thumbnail_);
  calculateHash_ = o->calculateHash_;
}

int32_t PictureCacheOptions::GetPercentFor(CachedGraphicType cacheType, int32_t width,
                                           int32_t height) const {
  // cgNone takes the original-quality reducer too, since only cgThumbnail is singled out.
  return (cacheType == CachedGraphicType::cgThumbnail ? thumbnail_ : original_)
      .PercentFor(width, height);
}

}  // namespace qv::report
