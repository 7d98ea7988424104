// The picture object: a picture stored in the template, loaded from a file named by an
// expression, read from a blob field or loaded through a data link; in prepared reports
// kept in the picture cache by index.
#pragma once

#include <memory>

#include "core/stream.h"
#include "platform/components/object.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/graphics/picture_cache.h"
#include "reports/model/views/data_links.h"
#include "reports/model/views/view.h"

namespace qv::platform::graphics {
class Picture;
}

namespace qv::report {

class PictureView : public StyledView, public IDataLinkObject, public ICachedView {
 public:
  // What LoadPictureFromStream answers: success, or the invalid-argument code.
  static constexpr int32_t kLoadOk = 0;
  static constexpr int32_t kLoadInvalidArgument = static_cast<int32_t>(0x80070057);

  explicit PictureView(platform::components::Component* owner);
  ~PictureView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The picture; while a cached graphic is held and the picture is empty, reading it
  // first fills it with the cached original.
  platform::graphics::Picture& GetPicture();
  // Takes a copy of the picture's graphic.
  void SetPicture(const platform::graphics::Picture& picture);
  const String& FileLink() const { return fileLink_; }
  void SetFileLink(const String& v) { fileLink_ = v; }
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t v) { imageIndex_ = v; }
  // Set by the prepared pages: the index is then written.
  bool IsImageIndexStored() const { return imageIndexStored_; }
  void SetImageIndexStored(bool on) { imageIndexStored_ = on; }
  uint32_t TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(uint32_t v) { transparentColor_ = v; }
  // Created on first access.
  report::DataLink& GetDataLink();
  bool HasDataLink() const { return dataLink_ != nullptr; }
  void SetDataLink(const report::DataLink& link) { GetDataLink().Assign(link); }

  GraphicDrawProps DrawProps() const { return drawProps_; }
  void SetDrawProps(GraphicDrawProps v) { drawProps_ = v; }
  bool AutoSize() const { return drawProps_.Has(GraphicDrawProp::fgdAutoSize); }
  // True while the picture holds a graphic: Width and Height become the picture's size.
  void SetAutoSize(bool on);
  bool Center() const { return drawProps_.Has(GraphicDrawProp::fgdCenter); }
  void SetCenter(bool on) { drawProps_.Set(GraphicDrawProp::fgdCenter, on); }
  bool KeepAspectRatio() const { return drawProps_.Has(GraphicDrawProp::fgdKeepAspectRatio); }
  void SetKeepAspectRatio(bool on) { drawProps_.Set(GraphicDrawProp::fgdKeepAspectRatio, on); }
  bool Stretched() const { return drawProps_.Has(GraphicDrawProp::fgdStretch); }
  void SetStretched(bool on) { drawProps_.Set(GraphicDrawProp::fgdStretch, on); }
  bool Transparent() const { return drawProps_.Has(GraphicDrawProp::fgdTransparent); }
  void SetTransparent(bool on) { drawProps_.Set(GraphicDrawProp::fgdTransparent, on); }
  bool HightQuality() const { return drawProps_.Has(GraphicDrawProp::fgdHiQuality); }
  void SetHightQuality(bool on) { drawProps_.Set(GraphicDrawProp::fgdHiQuality, on); }

  // The graphic to draw: null when empty, the cached display form while one is held, else
  // the picture's graphic.
  platform::graphics::Graphic* GetGraphic() const;
  bool IsEmpty() const;
  GraphicFormatClass GraphicFormat() const;
  int32_t GraphicWidth() const;
  int32_t GraphicHeight() const;
  bool GraphicHasAlpha() const;
  bool GraphicHasMaskColor() const;
  bool GraphicIsTranslucent() const;
  bool GraphicIsVector() const;
  bool GraphicTransparency() const;
  uint32_t GraphicTransparentColor() const;
  bool IsEMFExportable() const override;

  // Loads the picture through the registry, skipping a blob header of the words 1 and
  // $0100 and the length that follows it; empties the picture on failure.
  virtual int32_t LoadPictureFromStream(core::Stream& stream, bool resetPosition);
  // After every change of the picture: AutoSize again, the changed flag, the cached graphic
  // and index dropped, the format found again.
  void PictureChanged();

  // Data links.
  bool LoadDataLinkContent(core::Stream& stream, StringView link) override;
  void ClearDataLinkContent() override;
  String GetDataLink(DataLinkLoadMethod method) override;
  bool IsExpressionDataLink() override;

  // The picture cache.
  void SaveToCache(IPictureCache& cache) override;
  void LoadFromCache(CachedGraphicType flag, IPictureCache& cache) override;
  bool IsCacheUpdateRequired(CachedGraphicType flag) const override;
  void ReleaseCachedGraphic() override;

  void GetData() override;
  void BeforePrint() override;
  void AfterPrint() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  String Diff(Component* dictionaryObject) override;

 private:
  void WatchGraphic();
  void ClearPicture();
  std::unique_ptr<platform::graphics::Picture> picture_;
  String fileLink_;
  int32_t imageIndex_ = 0;
  bool imageIndexStored_ = false;
  uint32_t transparentColor_ = 0xFFFFFF;
  std::unique_ptr<report::DataLink> dataLink_;
  GraphicDrawProps drawProps_{GraphicDrawProp::fgdKeepAspectRatio, GraphicDrawProp::fgdStretch,
                              GraphicDrawProp::fgdClip};
  std::shared_ptr<ICachedGraphic> cachedGraphic_;
  mutable GraphicFormatClass format_ = nullptr;
  bool pictureChanged_ = false;
  bool fillingFromCache_ = false;
};

}  // namespace qv::report
