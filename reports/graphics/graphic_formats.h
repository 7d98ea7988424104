// The registry of picture formats: every picture operation of the report engine asks it
// for the format that handles a graphic, a graphic class, a name, an extension, a code or
// the content of a stream, stating the capabilities it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/components/enum_set.h"
#include "reports/graphics/graphic_draw.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class ClassInfo;
class Persistent;
class StringList;
}  // namespace qv::platform::components
namespace qv::platform::graphics {
class Canvas;
class Graphic;
class GraphicBitmap;
class Picture;
}  // namespace qv::platform::graphics

namespace qv::report {

enum class GraphicFormatCap : uint8_t {
  gcSaveTo,
  gcLoadFrom,
  gcGetCanvas,
  gcDraw,
  gcConvert,
  gcConvertToBitmap,
  gcInternalAdapters
};
using GraphicFormatCaps = platform::components::EnumSet<GraphicFormatCap>;

// What a format list shows of each format.
enum class GraphicStringType : uint8_t { stClassName, stName, stExtension, stMime };

// An operation a format does not provide.
class AbstractGraphicFormatException : public core::Exception {
 public:
  using core::Exception::Exception;
};

class CustomGraphicFormat;
using GraphicFormatClass = const CustomGraphicFormat*;
class GraphicCanvasHelper;
// A canvas helper class: makes a helper for a graphic and its format.
using CanvasHelperClass = std::unique_ptr<GraphicCanvasHelper> (*)(platform::graphics::Graphic&,
                                                                   GraphicFormatClass);

// One kind of picture. Formats are stateless: each class has one shared instance, and
// the registry holds pointers to those instances. Operations a format does not provide
// raise AbstractGraphicFormatException; conversions return new graphics the caller owns.
class CustomGraphicFormat {
 public:
  using Graphic = platform::graphics::Graphic;
  using GraphicBitmap = platform::graphics::GraphicBitmap;
  using Canvas = platform::graphics::Canvas;
  using PixelFormat = platform::graphics::PixelFormat;

  virtual ~CustomGraphicFormat() = default;
  virtual core::String ClassName() const = 0;

  virtual CanvasHelperClass GetCanvasHelperClass() const;
  virtual void DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double scaleX,
                             double scaleY, const core::Rect& area, const Graphic& graphic) const;
  virtual std::unique_ptr<Graphic> ConvertFrom(const Graphic& graphic, PixelFormat destPixelFormat,
                                               GraphicQuality destQuality) const;
  virtual std::unique_ptr<Graphic> CreateGraphic(const Graphic& source, PixelFormat destPixelFormat,
                                                 bool isGray, GraphicQuality destQuality) const;
  virtual std::unique_ptr<GraphicBitmap> ConvertToBitmap(const Graphic& graphic,
                                                         PixelFormat destPixelFormat) const;
  virtual std::unique_ptr<GraphicBitmap> CreateBitmap(const Graphic& source,
                                                      PixelFormat destPixelFormat,
                                                      bool isGray) const;
  virtual std::unique_ptr<GraphicBitmap> ConvertToMaskedBitmap(const Graphic& graphic,
                                                               PixelFormat destPixelFormat,
                                                               uint32_t transparentMask) const;
  virtual std::unique_ptr<Graphic> CreateNew(int32_t width, int32_t height, PixelFormat pixelFormat,
                                             bool transparent, int32_t quality) const;
  virtual std::unique_ptr<Graphic> CreateFromStream(core::Stream& stream) const;
  virtual std::unique_ptr<GraphicCanvasHelper> CreateCanvasHelper(Graphic& graphic) const;
  virtual void ScaleGraphic(Graphic& graphic, int32_t newWidth, int32_t newHeight) const;
  virtual std::unique_ptr<Graphic> ScaleGraphicToNew(const Graphic& graphic, int32_t newWidth,
                                                     int32_t newHeight) const;
  virtual void Draw(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                    GraphicQuality quality) const;
  virtual void DrawTransparent(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                               uint32_t maskColor, GraphicQuality quality) const;
  virtual void DrawExt(const DrawGraphicExt& props, Canvas& canvas, const Graphic& graphic,
                       const core::Rect& area, double scaleX, double scaleY) const;
  virtual const platform::components::ClassInfo& GetGraphicClass() const;
  virtual core::String GetGraphicMime() const;
  virtual core::String GetGraphicName() const;
  virtual core::String GetGraphicExt() const;
  virtual int32_t GetGraphicConst() const;
  virtual GraphicProps GetGraphicProps(const Graphic& graphic) const;
  virtual GraphicFormatCaps GetFormatCapabilities() const;
  virtual std::unique_ptr<GraphicBitmap> GetAlphaBitmap(const Graphic& graphic) const;
  virtual std::unique_ptr<GraphicBitmap> GetMaskBitmap(const Graphic& graphic,
                                                       uint32_t transparentMask) const;
  virtual bool HasAlphaChanel(const Graphic& graphic) const;
  virtual bool HasMaskColor(const Graphic& graphic) const;
  virtual bool IsGrayscale(const Graphic& graphic) const;
  // False for null.
  virtual bool IsTransparent(const Graphic* graphic) const;
  virtual bool IsTranslucent() const { return false; }
  virtual bool IsVector() const { return false; }
  virtual bool IsUseMatteColor() const { return false; }
  // Whether the stream holds a picture of this kind, read ahead from the current
  // position; the position is restored.
  virtual bool IsSupportedFormat(core::Stream& stream) const;
  // The holder takes a new graphic of this kind loaded from the stream.
  virtual bool LoadFromStream(platform::graphics::Picture& picture, core::Stream& stream) const;
  virtual void SetTransparent(Graphic& graphic, bool transparent) const;
  virtual void SetTransparentColor(Graphic& graphic, uint32_t color) const;
  virtual uint32_t GetTransparentColor(const Graphic& graphic) const;
  virtual bool IsTextData(const Graphic&) const { return false; }
  virtual core::String GetTextData(const Graphic&) const { return {}; }
  virtual void SetTextData(Graphic&, const core::String&) const {}
  virtual std::unique_ptr<Graphic> CreateFromText(const core::String&) const { return nullptr; }

  // A new, empty graphic of GetGraphicClass.
  virtual std::unique_ptr<Graphic> NewGraphic() const;
  // "custom" is the pixel format the graphic's registered format reports, "device" 24 bits.
  static PixelFormat ResolvePixelFormat(PixelFormat requested, const Graphic& graphic);

  // Every capability.
  static GraphicFormatCaps AllCaps();

 protected:
  // Raises AbstractGraphicFormatException "Method <name> in <class name>".
  [[noreturn]] void Abstract(const char* method) const;
};

// The process-wide, ordered list of formats; every search answers the first match in
// registration order, or null.
class GraphicFormats {
 public:
  int32_t Count() const { return static_cast<int32_t>(formats_.size()); }
  GraphicFormatClass Items(int32_t index) const { return formats_.at(static_cast<size_t>(index)); }

  // The first format whose graphic class is the given class or one of its ancestors.
  GraphicFormatClass FindByGraphic(const platform::components::Persistent& graphic,
                                   GraphicFormatCaps requiredCaps = {}) const;
  GraphicFormatClass FindByGraphic(const platform::components::ClassInfo& graphicClass,
                                   GraphicFormatCaps requiredCaps = {}) const;
  // Exact, case-sensitive.
  GraphicFormatClass FindByName(core::StringView name, GraphicFormatCaps requiredCaps = {}) const;
  // Without regard to case, the dot included (".png").
  GraphicFormatClass FindByExt(core::StringView ext, GraphicFormatCaps requiredCaps = {}) const;
  GraphicFormatClass FindByConst(int32_t index, GraphicFormatCaps requiredCaps = {}) const;
  // The first format whose content test accepts the stream (its position is kept).
  GraphicFormatClass FindByFormat(core::Stream& stream, GraphicFormatCaps requiredCaps = {}) const;
  static GraphicFormatClass GetDefault();

  // Operations through the format found (nothing done, null or false when none is).
  std::unique_ptr<platform::graphics::Graphic> Convert(
      const platform::graphics::Graphic& source, core::StringView destFormat,
      platform::graphics::PixelFormat destPixelFormat, GraphicQuality destQuality) const;
  std::unique_ptr<platform::graphics::Graphic> CreateGraphic(
      const platform::graphics::Graphic& source, core::StringView destFormat,
      platform::graphics::PixelFormat destPixelFormat, bool isGray,
      GraphicQuality destQuality) const;
  std::unique_ptr<platform::graphics::GraphicBitmap> ConvertToBitmap(
      const platform::graphics::Graphic& source,
      platform::graphics::PixelFormat destPixelFormat) const;
  std::unique_ptr<platform::graphics::GraphicBitmap> CreateBitmap(
      const platform::graphics::Graphic& source, platform::graphics::PixelFormat destPixelFormat,
      bool isGray) const;
  void Draw(platform::graphics::Canvas& canvas, const platform::graphics::Graphic& graphic,
            const core::Rect& area, GraphicQuality quality) const;
  void DrawExt(const DrawGraphicExt& props, platform::graphics::Canvas& canvas,
               const platform::graphics::Graphic& graphic, const core::Rect& area, double scaleX,
               double scaleY) const;
  void ScaleGraphic(platform::graphics::Graphic& graphic, int32_t newWidth,
                    int32_t newHeight) const;
  std::unique_ptr<platform::graphics::Graphic> ScaleGraphicToNew(
      const platform::graphics::Graphic& graphic, int32_t newWidth, int32_t newHeight) const;
  bool HasAlphaChanel(const platform::graphics::Graphic& graphic) const;
  bool IsTransparent(const platform::graphics::Graphic& graphic) const;
  // The first format with gcLoadFrom and the required capabilities whose content test
  // accepts the stream loads it; null (false) when none does.
  std::unique_ptr<platform::graphics::Graphic> LoadFromStream(
      core::Stream& stream, GraphicFormatCaps requiredCaps = {}) const;
  bool LoadFromStream(platform::graphics::Picture& picture, core::Stream& stream,
                      GraphicFormatCaps requiredCaps = {}) const;

  // One entry per qualifying format: class name, name, "*" + extension, or mime type.
  std::unique_ptr<platform::components::StringList> BuildFormatsStrings(
      GraphicStringType type, GraphicFormatCaps requiredCaps = {}) const;
  // The same entries as delimited text, the delimiter being separator's first character.
  core::String BuildFormatsString(GraphicStringType type, core::StringView separator,
                                  GraphicFormatCaps requiredCaps = {}) const;

  static void RegisterFormat(GraphicFormatClass format);
  // Removes the first occurrence; the registry is freed when its last format leaves and
  // the accessor creates an empty one on its next use.
  static void UnregisterFormat(GraphicFormatClass format);

 private:
  friend GraphicFormats& GraphicFormatList();
  std::vector<GraphicFormatClass> formats_;
};

// The registry, created on first use with the built-in formats in their order.
GraphicFormats& GraphicFormatList();

}  // namespace qv::report
