// The digital-signature view: a picture object marking where a PDF signature goes, which
// renders a transparent stamp (logo, name graphic, signature details, or the GOST
// R 7.0.97-2016 block) in place of its own picture while it is drawn or exported.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/persistent.h"
#include "reports/model/views/picture_view.h"

namespace qv::platform::graphics {
class GraphicBitmap;
class Picture;
}  // namespace qv::platform::graphics

namespace qv::report {

enum class CustomSignatureGraphicType : uint8_t { gtNo, gtImported, gtName };
enum class PDFSignatureKind : uint8_t { skInvisible, skVisible, skEmpty };

// The stamp's settings. Owns its two pictures; the logo starts as the built-in one.
class CustomSignatureData : public platform::components::Persistent {
 public:
  CustomSignatureData();
  ~CustomSignatureData() override;
  String ClassName() const override { return u"TrpCustomSignatureData"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  platform::graphics::Picture& NamePicture() const { return *namePicture_; }
  // Reading an empty logo first puts the built-in logo into it.
  platform::graphics::Picture& LogoPicture() const;

  CustomSignatureGraphicType GraphicType = CustomSignatureGraphicType::gtName;
  bool ShowName = true;
  bool ShowLocation = true;
  bool ShowDate = true;
  bool ShowReason = true;
  bool ShowDistinguishedName = true;
  bool ShowProgramVersion = true;
  bool ShowLogo = true;
  bool ShowLabels = true;
  bool RTL = false;

 private:
  std::unique_ptr<platform::graphics::Picture> namePicture_;
  std::unique_ptr<platform::graphics::Picture> logoPicture_;
};

class DigitalSignatureView : public PictureView {
 public:
  explicit DigitalSignatureView(platform::components::Component* owner);
  ~DigitalSignatureView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  CustomSignatureData& CustomData() const { return *customData_; }

  PDFSignatureKind Kind = PDFSignatureKind::skInvisible;
  bool Customizable = false;
  bool GOST_7_0_97_2016 = false;
  // Filled by the signing code before the stamp is rendered.
  String CommonName, Date, Location, Reason, DistinguishedName, ProgramVersion;
  double ValidFrom = 0, ValidTo = 0;
  String SerialNumber;
  // Replaces the current date by 12.12.2012 12:12:12 (tests).
  bool TestDate = false;

  // With Customizable or the GOST layout: renders the stamp at `resolution` dots per inch
  // (300 for 0) and puts it in place of the view's own picture.
  void CustomFirst(int32_t resolution);
  // Gives the view its own picture back.
  void CustomLast();
  // Nothing outside the designer for an invisible signature; otherwise the stamp in
  // place of the picture while it is drawn.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

  // The stamp's text lines in the current layout.
  std::vector<String> StampLines(platform::graphics::Canvas* measure = nullptr) const;
  // The last rendered stamp; null when none was rendered.
  platform::graphics::GraphicBitmap* Stamp() const { return stamp_.get(); }
  int32_t Resolution() const { return resolution_; }
  // The stamp of the current settings at the current resolution; null when nothing is to
  // be shown.
  std::unique_ptr<platform::graphics::GraphicBitmap> RenderStamp() const;

 private:
  double Today() const;
  bool ShowsNameGraphic() const;
  bool ShowsText() const;

  std::unique_ptr<CustomSignatureData> customData_;
  std::unique_ptr<platform::graphics::GraphicBitmap> stamp_;
  std::unique_ptr<platform::graphics::Picture> savedPicture_;
  GraphicDrawProps savedDrawProps_;
  int32_t resolution_ = 0;
};

// Registers the view's class for creation by name and its messages.
void RegisterSignatureViewClasses();

}  // namespace qv::report
