// Images and tiling patterns of the export writer, each written once and shared by every
// page: pictures as image XObjects (with a soft mask for transparency), hatched brushes,
// tiled pictures and dotted or dashed cell edges as tiling patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::platform::graphics {
class Graphic;
}
namespace qv::platform::imaging {
struct BitmapData;
}

namespace qv::pdf {

// A picture to be drawn and where. The graphic belongs to the caller; the info keeps the
// graphic's saved bytes, so it can be compared after the graphic is gone.
class PSPDFGraphicInfo {
 public:
  PSPDFGraphicInfo(const platform::graphics::Graphic* graphic, const core::Rect& bounds);
  explicit PSPDFGraphicInfo(const platform::graphics::Graphic& graphic);
  virtual ~PSPDFGraphicInfo();
  virtual bool Equals(const PSPDFGraphicInfo& other) const;
  virtual void MakeCRC();

  // A plain info, or an SVG info for SVG bytes.
  static std::unique_ptr<PSPDFGraphicInfo> CreateFromGraphic(
      const platform::graphics::Graphic& graphic, const core::Rect& bounds);

  const platform::graphics::Graphic* Graphic() const { return graphic_; }
  void ForgetGraphic() { graphic_ = nullptr; }
  const core::Rect& Bounds() const { return bounds_; }
  void SetBounds(const core::Rect& r) { bounds_ = r; }
  std::optional<uint32_t> Crc32() const { return crc32_; }
  const std::vector<uint8_t>& SavedBytes() const { return saved_; }
  core::Size GraphicSize() const { return graphicSize_; }

 protected:
  PSPDFGraphicInfo(const core::Rect& bounds) : bounds_(bounds) {}
  const platform::graphics::Graphic* graphic_ = nullptr;
  core::Rect bounds_;
  std::optional<uint32_t> crc32_;
  std::vector<uint8_t> saved_;
  core::Size graphicSize_;
};

// An SVG picture, rasterized at the size it is drawn.
class PSPDFSVGInfo : public PSPDFGraphicInfo {
 public:
  PSPDFSVGInfo(std::string svgSource, const core::Rect& bounds);
  bool Equals(const PSPDFGraphicInfo& other) const override;
  void MakeCRC() override {}
  const std::string& SVGSource() const { return svgSource_; }

 private:
  std::string svgSource_;
};

class PSPDFImageList;

// An image XObject, "/Im<index>" in the resources; a soft mask is an image of its own.
class PSPDFImage : public PSPDFObject {
 public:
  PSPDFImage(PSPDFImageList& owner, std::unique_ptr<PSPDFGraphicInfo> info);
  ~PSPDFImage() override;
  std::string GetType() const override { return "/XObject"; }
  std::string GetSubType() const override { return "/Image"; }
  PSPDFStreamType GetStreamType() const override;
  void BeginStream(PSPDFWriter& writer) override;
  void WriteStreamContent(PSPDFWriter& writer) override;
  void WriteStreamParams(PSPDFWriter& writer) override;
  void WriteParams(PSPDFWriter& writer) override;
  bool Compare(const PSPDFGraphicInfo& info) const;

  int32_t ImageIndex() const { return index_; }
  std::string Name() const { return "Im" + std::to_string(index_); }
  PSPDFImage* SoftMask() const { return softMask_; }
  PSPDFImage* Parent() const { return parent_; }
  bool IsMainImage() const { return parent_ == nullptr; }
  const platform::imaging::BitmapData* Converter() const { return converter_.get(); }
  const PSPDFGraphicInfo* GraphicInfo() const { return graphicInfo_.get(); }

 private:
  friend class PSPDFResources;
  // The stream bytes as written: the converter's predicted rows inflated again when the
  // file is not compressed.
  const std::vector<uint8_t>& StreamBytes(const PSPDFWriter& writer);
  bool IsJpeg() const;

  PSPDFImageList& owner_;
  int32_t index_;
  std::unique_ptr<PSPDFGraphicInfo> graphicInfo_;
  PSPDFImage* parent_ = nullptr;
  PSPDFImage* softMask_ = nullptr;
  std::shared_ptr<platform::imaging::BitmapData> converter_;
  std::vector<uint8_t> plainBytes_;
  bool plainMade_ = false;
};

class PSPDFImageList : public PSPDFObjectList {
 public:
  PSPDFImageList() : PSPDFObjectList(true) {}
  // The index of the first main image that shows the picture, or -1.
  int32_t FindImage(const PSPDFGraphicInfo& info) const;
  PSPDFImage* GetItem(size_t index) const { return static_cast<PSPDFImage*>(Item(index)); }
};

class PSPDFPatternList;

// A tiling pattern, "/Pattern<index>" in the resources.
class PSPDFCustomPattern : public PSPDFObject {
 public:
  PSPDFCustomPattern(double width, double height) : patternWidth_(width), patternHeight_(height) {}
  std::string GetType() const override { return "/Pattern"; }
  PSPDFStreamType GetStreamType() const override;
  void WriteParams(PSPDFWriter& writer) override;
  void WriteStreamContent(PSPDFWriter& writer) override;
  virtual std::string GetContentData() const { return {}; }
  // The entries of the pattern's resource dictionary.
  virtual void AddResources(PSPDFDictionary&) const {}
  virtual bool Compare(const PSPDFCustomPattern& other) const = 0;

  std::string Name() const { return "/Pattern" + std::to_string(patternIndex_); }
  int32_t PatternIndex() const { return patternIndex_; }
  double PatternWidth() const { return patternWidth_; }
  double PatternHeight() const { return patternHeight_; }
  PSPDFPatternList* Owner() const { return owner_; }

 protected:
  friend class PSPDFPatternList;
  PSPDFPatternList* owner_ = nullptr;
  int32_t patternIndex_ = 0;
  double patternWidth_, patternHeight_;
  core::PointF origin_;
  double scaleFactor_ = 1;
};

// The hatch styles of brushes (the platform's values).
enum class PSPDFBrushStyle : int32_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class PSPDFBrushPattern : public PSPDFCustomPattern {
 public:
  PSPDFBrushPattern(PSPDFBrushStyle style, uint32_t color)
      : PSPDFCustomPattern(6, 6), color_(color), style_(style) {}
  std::string GetContentData() const override;
  bool Compare(const PSPDFCustomPattern& other) const override;

 private:
  uint32_t color_;
  PSPDFBrushStyle style_;
};

class PSPDFImagePattern : public PSPDFCustomPattern {
 public:
  PSPDFImagePattern(int32_t imageIndex, double tileWidth, double tileHeight)
      : PSPDFCustomPattern(tileWidth, tileHeight), imageIndex_(imageIndex) {}
  std::string GetContentData() const override;
  void AddResources(PSPDFDictionary& resources) const override;
  bool Compare(const PSPDFCustomPattern& other) const override;

 private:
  int32_t imageIndex_;
};

// A dotted or dashed edge: a cell of `length` x `thickness` units whose set bits (bit x of
// row y) are painted, turned upright for a vertical edge.
class PSPDFEdgePattern : public PSPDFCustomPattern {
 public:
  PSPDFEdgePattern(int32_t length, int32_t thickness, const std::vector<uint32_t>& rowBits,
                   bool vertical, uint32_t color);
  std::string GetContentData() const override;
  bool Compare(const PSPDFCustomPattern& other) const override;
  const std::vector<core::Rect>& Lines() const { return lines_; }

 private:
  uint32_t color_;
  std::vector<core::Rect> lines_;
};

class PSPDFPatternList : public PSPDFObjectList {
 public:
  explicit PSPDFPatternList(PSPDFResources* resources = nullptr)
      : PSPDFObjectList(true), resources_(resources) {}
  // The listed pattern equal to the new one (which is then freed), else the new one.
  PSPDFCustomPattern* AddPattern(std::unique_ptr<PSPDFCustomPattern> pattern);
  PSPDFCustomPattern* AddPattern(PSPDFBrushStyle style, uint32_t color);
  PSPDFCustomPattern* AddPattern(int32_t imageIndex, double tileHeight, double tileWidth);
  virtual PSPDFCustomPattern* FindPattern(const PSPDFCustomPattern& pattern) const;
  PSPDFCustomPattern* GetItem(size_t index) const {
    return static_cast<PSPDFCustomPattern*>(Item(index));
  }
  PSPDFResources* Resources() const { return resources_; }

 private:
  PSPDFResources* resources_;
};

}  // namespace qv::pdf
