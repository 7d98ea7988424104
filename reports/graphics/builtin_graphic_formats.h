// The registered picture formats and the default format, in their class tree.
#pragma once

#include "reports/graphics/graphic_formats.h"

namespace qv::report {

// Widens the capabilities to all seven.
class FullAbilitiesGraphicFormat : public CustomGraphicFormat {
 public:
  // The reported name carries a Trp prefix that the C++ name lacks, so it has to be kept in step
  // by hand. A descendant that leaves out this override reports its parent's name.
  core::String ClassName() const override { return u"TrpFullAbilitiesGraphicFormat"; }
  // Bitmap, PNG and JPEG inherit this full set unchanged. WMF and EMF also descend from here but
  // answer sets of their own, and RPEMF goes back to the full one.
  GraphicFormatCaps GetFormatCapabilities() const override { return AllCaps(); }
};

// Like the other formats here it has no data members and its methods are const: the picture to
// work on is passed in with each call, so one shared instance can serve many pictures.
class BitmapGraphicFormat : public FullAbilitiesGraphicFormat {
 public:
  // The caller gets a const reference and owns nothing. Being static, the function is chosen by
  // the class named in the call, not by the object at hand.
  static const BitmapGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpBitmapGraphicFormat"; }
  CanvasHelperClass GetCanvasHelperClass() const override;
  // The source is const and the result comes back in a unique_ptr, so a conversion hands the
  // caller a separate graphic to own.
  std::unique_ptr<Graphic> ConvertFrom(const Graphic& graphic, PixelFormat destPixelFormat,
                                       GraphicQuality destQuality) const override;
  // A vector source rasterised at `scale` times its size; others through their format.
  std::unique_ptr<GraphicBitmap> ConvertFromVector(const Graphic& graphic,
                                                   PixelFormat destPixelFormat, double scale) const;
  // Takes the same source, pixel format and grey flag as CreateBitmap, but the result is typed as
  // a general Graphic and a quality is passed as well. Callers that need a GraphicBitmap use the
  // other one.
  std::unique_ptr<Graphic> CreateGraphic(const Graphic& source, PixelFormat destPixelFormat,
                                         bool isGray, GraphicQuality destQuality) const override;
  std::unique_ptr<GraphicBitmap> CreateBitmap(const Graphic& source, PixelFormat destPixelFormat,
                                              bool isGray) const override;
  std::unique_ptr<Graphic> CreateNew(int32_t width, int32_t height, PixelFormat pixelFormat,
                                     bool transparent, int32_t quality) const override;
  void DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double scaleX, double scaleY,
                     const core::Rect& area, const Graphic& graphic) const override;
  std::unique_ptr<GraphicBitmap> GetAlphaBitmap(const Graphic& graphic) const override;
  GraphicProps GetGraphicProps(const Graphic& graphic) const override;
  bool HasAlphaChanel(const Graphic& graphic) const override;
  // Takes the graphic non-const because the colour is a property of the picture. The format object
  // itself stays unchanged, so setting it on one picture does not affect another.
  void SetTransparentColor(Graphic& graphic, uint32_t color) const override;
  uint32_t GetTransparentColor(const Graphic& graphic) const override;
  std::unique_ptr<Graphic> NewGraphic() const override;
  // The descriptor ties the format to a class of graphics. A format with its own kind of graphic
  // has to override this and NewGraphic together, as RPEMF does, or it would create one class and
  // be looked up by another.
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/bitmap"; }
  core::String GetGraphicName() const override { return u"BMP"; }
  // The extensions in this header include the leading dot, so a bare "bmp" does not compare equal.
  core::String GetGraphicExt() const override { return u".bmp"; }
  // The numbers are spelled out per class and not derived from any order of declaration: BMP 0,
  // WMF 1, EMF 2, ICO 3, JPEG 4, PNG 5, SVG 6, GIF 7, TIFF 10. A new format needs a number that is
  // still free.
  int32_t GetGraphicConst() const override { return 0; }
  bool IsSupportedFormat(core::Stream& stream) const override;
};

// Common ground of the metafile formats, with no Instance of its own. SVG is not part of this
// branch: it derives straight from CustomGraphicFormat, so a change here does not reach it.
class CustomVectorGraphicFormat : public FullAbilitiesGraphicFormat {
 public:
  core::String ClassName() const override { return u"TrpCustomVectorGraphicFormat"; }
  // Holds for WMF, EMF and RPEMF, none of which overrides it.
  bool IsVector() const override { return true; }
  bool HasAlphaChanel(const Graphic& graphic) const override;
  std::unique_ptr<GraphicBitmap> ConvertToBitmap(const Graphic& graphic,
                                                 PixelFormat destPixelFormat) const override;
  std::unique_ptr<GraphicBitmap> ConvertFromVector(const Graphic& graphic,
                                                   PixelFormat destPixelFormat, double scale) const;
  // The coverage: a two-tone bitmap, white exactly where the graphic paints.
  std::unique_ptr<GraphicBitmap> GetAlphaBitmap(const Graphic& graphic) const override;
  // A bitmap of width x height filled white with the graphic stretched over it; at 32
  // bits transparent, its alpha 255 where the graphic painted and 0 elsewhere.
  std::unique_ptr<GraphicBitmap> Rasterize(const Graphic& graphic, int32_t width, int32_t height,
                                           PixelFormat format) const;
};

// Creation, conversion and drawing access are shared by the metafile formats; descendants add
// their identity, capabilities and the Enhanced answer. Changing a method here therefore changes
// WMF, EMF and RPEMF at once.
class BaseMetafileGraphicFormat : public CustomVectorGraphicFormat {
 public:
  core::String ClassName() const override { return u"TrpBaseMetafileGraphicFormat"; }
  // WMF and EMF both keep this descriptor, so the class of a graphic alone does not tell which of
  // the two formats it belongs to.
  const platform::components::ClassInfo& GetGraphicClass() const override;
  // One MIME text serves all three metafile formats. To tell them apart, use GetGraphicName, which
  // is WMF, EMF or RPEMF.
  core::String GetGraphicMime() const override { return u"image/metafile"; }
  CanvasHelperClass GetCanvasHelperClass() const override;
  std::unique_ptr<Graphic> CreateNew(int32_t width, int32_t height, PixelFormat pixelFormat,
                                     bool transparent, int32_t quality) const override;
  std::unique_ptr<Graphic> ConvertFrom(const Graphic& graphic, PixelFormat destPixelFormat,
                                       GraphicQuality destQuality) const override;
  GraphicProps GetGraphicProps(const Graphic& graphic) const override;
  std::unique_ptr<Graphic> NewGraphic() const override;

 protected:
  // Whether new metafiles of this format are enhanced.
  virtual bool Enhanced() const { return false; }
};

// The placeable Windows metafile.
class WMFGraphicFormat : public BaseMetafileGraphicFormat {
 public:
  static const WMFGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpWMFGraphicFormat"; }
  core::String GetGraphicName() const override { return u"WMF"; }
  core::String GetGraphicExt() const override { return u".wmf"; }
  int32_t GetGraphicConst() const override { return 1; }
  // Replaces the full set inherited through FullAbilitiesGraphicFormat with one specific to this
  // format.
  GraphicFormatCaps GetFormatCapabilities() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

// Also the base of RPEMF, which takes over the extension, the number 2, the stream test and
// Enhanced from here. An edit to any of these changes both formats.
class EMFGraphicFormat : public BaseMetafileGraphicFormat {
 public:
  // RPEMFGraphicFormat hides this with its own Instance, so the two names give objects of
  // different classes.
  static const EMFGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpEMFGraphicFormat"; }
  core::String GetGraphicName() const override { return u"EMF"; }
  core::String GetGraphicExt() const override { return u".emf"; }
  int32_t GetGraphicConst() const override { return 2; }
  GraphicFormatCaps GetFormatCapabilities() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;

 protected:
  // Overrides the false of the base, so the creation code shared with WMF can tell the two apart.
  bool Enhanced() const override { return true; }
};

// The report's own enhanced-metafile kind.
class RPEMFGraphicFormat : public EMFGraphicFormat {
 public:
  // This format shares ".emf" and the number 2 with EMF, so neither finds it without ambiguity. It
  // differs in its name, class name and graphic class.
  static const RPEMFGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpRPEMFGraphicFormat"; }
  // The class tree places TrpMetafile under TMetafile. A search that accepts ancestors can
  // therefore also match a TrpMetafile to the formats of TMetafile, so the exact class has to be
  // tried first to land here.
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicName() const override { return u"RPEMF"; }
  // Restores the full set that EMFGraphicFormat replaces with its own.
  GraphicFormatCaps GetFormatCapabilities() const override { return AllCaps(); }
  std::unique_ptr<Graphic> NewGraphic() const override;
};

// A PNG can carry a whole alpha channel or just a transparent colour, so this class replaces
// nearly all the drawing, conversion and transparency methods instead of relying on the inherited
// ones.
class PNGGraphicFormat : public FullAbilitiesGraphicFormat {
 public:
  static const PNGGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpPNGGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/png"; }
  core::String GetGraphicName() const override { return u"PNG"; }
  core::String GetGraphicExt() const override { return u".png"; }
  int32_t GetGraphicConst() const override { return 5; }
  bool IsSupportedFormat(core::Stream& stream) const override;
  CanvasHelperClass GetCanvasHelperClass() const override;
  std::unique_ptr<Graphic> ConvertFrom(const Graphic& graphic, PixelFormat destPixelFormat,
                                       GraphicQuality destQuality) const override;
  std::unique_ptr<GraphicBitmap> ConvertToBitmap(const Graphic& graphic,
                                                 PixelFormat destPixelFormat) const override;
  std::unique_ptr<GraphicBitmap> CreateBitmap(const Graphic& source, PixelFormat destPixelFormat,
                                              bool isGray) const override;
  std::unique_ptr<Graphic> CreateGraphic(const Graphic& source, PixelFormat destPixelFormat,
                                         bool isGray, GraphicQuality destQuality) const override;
  std::unique_ptr<Graphic> CreateNew(int32_t width, int32_t height, PixelFormat pixelFormat,
                                     bool transparent, int32_t quality) const override;
  void DrawWithProps(const DrawGraphicExt& props, Canvas& canvas, double scaleX, double scaleY,
                     const core::Rect& area, const Graphic& graphic) const override;
  // Unlike the bitmap format, which overrides only DrawWithProps, PNG replaces all three drawing
  // entry points. A change in how alpha is treated has to be considered in each.
  void Draw(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
            GraphicQuality quality) const override;
  void DrawTransparent(Canvas& canvas, const Graphic& graphic, const core::Rect& area,
                       uint32_t maskColor, GraphicQuality quality) const override;
  std::unique_ptr<GraphicBitmap> GetAlphaBitmap(const Graphic& graphic) const override;
  GraphicProps GetGraphicProps(const Graphic& graphic) const override;
  uint32_t GetTransparentColor(const Graphic& graphic) const override;
  bool HasAlphaChanel(const Graphic& graphic) const override;
  // Separate from HasAlphaChanel because a PNG may mark one colour as transparent without storing
  // an alpha value for each pixel.
  bool HasMaskColor(const Graphic& graphic) const override;
  // Answers for the format as a whole, so it is true even for a fully opaque PNG. Ask
  // HasAlphaChanel about a particular picture.
  bool IsTranslucent() const override { return true; }
  void SetTransparentColor(Graphic& graphic, uint32_t color) const override;
  std::unique_ptr<Graphic> NewGraphic() const override;
  // A 32-bit bitmap of premultiplied colours whose fourth byte is the alpha.
  static std::unique_ptr<GraphicBitmap> PremultipliedBitmap(const Graphic& png);
};

// Derives from CustomGraphicFormat directly, so the full capability set does not apply. Apart from
// its identity, creation and stream test, everything is left to the base, as with TIFF and ICO.
class GIFGraphicFormat : public CustomGraphicFormat {
 public:
  static const GIFGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpGIFGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/gif"; }
  core::String GetGraphicName() const override { return u"GIF"; }
  core::String GetGraphicExt() const override { return u".gif"; }
  int32_t GetGraphicConst() const override { return 7; }
  std::unique_ptr<Graphic> NewGraphic() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

class TIFFGraphicFormat : public CustomGraphicFormat {
 public:
  static const TIFFGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpTIFFGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/tiff"; }
  core::String GetGraphicName() const override { return u"TIFF"; }
  // The extension is ".tif" while the name is "TIFF", so one cannot be derived from the other by
  // adding a dot; ".tiff" does not match this text.
  core::String GetGraphicExt() const override { return u".tif"; }
  int32_t GetGraphicConst() const override { return 10; }
  std::unique_ptr<Graphic> NewGraphic() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

class SVGGraphicFormat : public CustomGraphicFormat {
 public:
  static const SVGGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpSVGGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/svg+xml"; }
  core::String GetGraphicName() const override { return u"SVG"; }
  core::String GetGraphicExt() const override { return u".svg"; }
  int32_t GetGraphicConst() const override { return 6; }
  // SVG states its own capabilities, whereas GIF, TIFF and ICO keep those of CustomGraphicFormat.
  GraphicFormatCaps GetFormatCapabilities() const override;
  std::unique_ptr<Graphic> NewGraphic() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

class ICOGraphicFormat : public CustomGraphicFormat {
 public:
  static const ICOGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpICOGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/vnd.microsoft.icon"; }
  core::String GetGraphicName() const override { return u"ICO"; }
  core::String GetGraphicExt() const override { return u".ico"; }
  int32_t GetGraphicConst() const override { return 3; }
  std::unique_ptr<Graphic> NewGraphic() const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

// Adds creation, conversion and drawing access to the full capability set, but overrides none of
// the alpha or transparent-colour methods: JPEG stores no alpha channel.
class JPEGPictureFormat : public FullAbilitiesGraphicFormat {
 public:
  static const JPEGPictureFormat& Instance();
  core::String ClassName() const override { return u"TrpJPEGPictureFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return u"image/jpeg"; }
  // The name is "JPG", not the "JPEG" of the class name and the MIME text, so a lookup by name has
  // to use the short form.
  core::String GetGraphicName() const override { return u"JPG"; }
  core::String GetGraphicExt() const override { return u".jpg"; }
  int32_t GetGraphicConst() const override { return 4; }
  std::unique_ptr<Graphic> NewGraphic() const override;
  CanvasHelperClass GetCanvasHelperClass() const override;
  std::unique_ptr<Graphic> CreateNew(int32_t width, int32_t height, PixelFormat pixelFormat,
                                     bool transparent, int32_t quality) const override;
  std::unique_ptr<Graphic> ConvertFrom(const Graphic& graphic, PixelFormat destPixelFormat,
                                       GraphicQuality destQuality) const override;
  bool IsSupportedFormat(core::Stream& stream) const override;
};

// Not registered: what GraphicFormats::GetDefault answers when nothing more specific is
// known.
class DefaultGraphicFormat : public CustomGraphicFormat {
 public:
  static const DefaultGraphicFormat& Instance();
  core::String ClassName() const override { return u"TrpDefaultGraphicFormat"; }
  const platform::components::ClassInfo& GetGraphicClass() const override;
  core::String GetGraphicMime() const override { return {}; }
  core::String GetGraphicName() const override { return {}; }
  core::String GetGraphicExt() const override { return {}; }
  // The largest int32_t, far away from the numbers 0 to 10 of the other formats, so it cannot be
  // mistaken for one of them.
  int32_t GetGraphicConst() const override { return 2147483647; }
  GraphicFormatCaps GetFormatCapabilities() const override;
};

}  // namespace qv::report
