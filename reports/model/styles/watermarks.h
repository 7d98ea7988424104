// Watermarks: texts and pictures drawn over selected pages, kept by the report and by
// prepared pages.
#pragma once

#include <memory>
#include <vector>

#include "platform/components/enum_set.h"
#include "reports/model/styles/named_collections.h"
#include "reports/model/views/view.h"

namespace qv::platform::graphics {
class Picture;
}
namespace qv::platform::fonts {
class Font;
}

namespace qv::report {

using core::String;
using core::StringView;
class MemoView;
class PictureView;
class Report;
class ReportPage;

enum class WatermarkPosition : uint8_t { wpFront, wpBack };
using WatermarkPositions = platform::components::EnumSet<WatermarkPosition>;
enum class WatermarkPagesSetupMode : uint8_t {
  psmAll,
  psmDesignPagesName,
  psmPreviewPagesIndex,
  psmPreviewPagesFlags
};
enum class WatermarkPagesFlag : uint8_t { pfFirstPage, pfLastPage, pfOddPages, pfEvenPages };
using WatermarkPagesFlags = platform::components::EnumSet<WatermarkPagesFlag>;

// Where a watermark lies and the view that draws it (owned by the settings).
class WatermarkBaseSettings : public platform::components::Persistent {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TWatermarkBaseSettings"; }
  WatermarkPosition Position = WatermarkPosition::wpFront;
  virtual View& GetView() const = 0;
  // The position, then the view copies the source's view.
  void Assign(const platform::components::Persistent& source) override;
};

// A text view, centred, at 60 points.
class WatermarkTextSettings : public WatermarkBaseSettings {
 public:
  WatermarkTextSettings();
  ~WatermarkTextSettings() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TWatermarkTextSettings"; }
  View& GetView() const override;
  String Text() const;
  void SetText(const String& text);
  platform::fonts::Font& Font() const;
  void SetFont(const platform::fonts::Font& font);
  // Degrees, kept modulo 360.
  int32_t Rotation() const { return rotation_; }
  void SetRotation(int32_t degrees);
  void Assign(const platform::components::Persistent& source) override;

 private:
  std::unique_ptr<MemoView> view_;
  int32_t rotation_ = 0;
};

// A picture view that is always exported as a picture.
class WatermarkPictureSettings : public WatermarkBaseSettings {
 public:
  WatermarkPictureSettings();
  ~WatermarkPictureSettings() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TWatermarkPictureSettings"; }
  View& GetView() const override;
  PictureView& Picture() const { return *view_; }
  bool Center() const;
  void SetCenter(bool on);
  bool Stretched() const;
  void SetStretched(bool on);
  bool KeepAspectRatio() const;
  void SetKeepAspectRatio(bool on);

 private:
  std::unique_ptr<PictureView> view_;
};

class Watermark : public NamedCollectionItem {
 public:
  Watermark();
  ~Watermark() override;
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpWatermark"; }
  void Assign(const platform::components::Persistent& source) override;
  String CollectionName() const override { return u"Watermark"; }

  WatermarkTextSettings& TextSettings() const { return *text_; }
  WatermarkPictureSettings& PictureSettings() const { return *picture_; }
  WatermarkPagesSetupMode PagesSetupMode = WatermarkPagesSetupMode::psmAll;
  String PageName;
  String PagesIndex;
  WatermarkPagesFlags PagesFlags{WatermarkPagesFlag::pfFirstPage};
  Visibilities VisibilityTypes;
  // The report part it belongs to; -1 for every part.
  int32_t CompositeIndex = 0;

  // A watermark of the last page (page flags with pfLastPage).
  bool IsLastPageWatermark() const;
  // Whether it draws on the page at `pageIndex` (from 0) of `totalPages`.
  bool IsPageSelected(const ReportPage& page, int32_t pageIndex, int32_t totalPages) const;

 private:
  // The pages of PagesIndex for cachedTotal_ pages (true at page number - 1), parsed once
  // per text and page count.
  mutable String cachedIndex_;
  mutable int32_t cachedTotal_ = -1;
  mutable std::vector<bool> cachedPages_;
  std::unique_ptr<WatermarkTextSettings> text_;
  std::unique_ptr<WatermarkPictureSettings> picture_;
};

class Watermarks : public BaseReportCollection {
 public:
  explicit Watermarks(Report* report = nullptr);
  String ClassName() const override { return u"TrpWatermarks"; }
  Watermark* Add() { return static_cast<Watermark*>(foundation::Collection::Add()); }
  // A watermark of every report part (composite index -1).
  Watermark* AddGlobal();
  Watermark* Items(int32_t index) const {
    return static_cast<Watermark*>(foundation::Collection::Items(index));
  }
  Watermark* GetItem(int32_t index) const { return Items(index); }

  // The views to draw on a page, in drawing order: per selected watermark its picture,
  // then its text, each placed at 0, 0 over the printable area. The views stay owned by
  // the watermarks.
  std::vector<View*> GetObjectList(const ReportPage& page, int32_t pageIndex, int32_t totalPages,
                                   VisibilityType visibility, WatermarkPositions positions) const;
  // Appends this collection to the prepared pages' collection `target` for a report part
  // placed after `pagesBefore` pages.
  void UpdatePreviewPagesCollection(Watermarks& target, int32_t compositeIndex, bool addIndex,
                                    int32_t pagesBefore) const;
  // "Watermark" and the smallest number no item's name has (ignoring case).
  String UniqueName() const { return UniqueItemName(u"Watermark"); }
};

}  // namespace qv::report
