// Styles: named appearances (font, fill, frame) that views refer to by name, with
// variants per style sheet; the report's style collection with its style-book mode and
// active sheet; and the style scheme, a file of whole style collections.
#pragma once

#include <memory>
#include <vector>

#include "platform/components/enum_set.h"
#include "reports/model/styles/named_collections.h"
#include "reports/model/views/fills_frames.h"

namespace qv::platform::fonts {
class Font;
}
namespace qv::platform::components {
class StringList;
}

namespace qv::report {

class Styles;
class StyleItem;
class View;

enum class StyleBookModeFlag : uint8_t { fsbDesigner, fsbPreview };
using StyleBookModes = platform::components::EnumSet<StyleBookModeFlag>;

// A named appearance. Font, fill and frame are reached through virtual accessors so a
// style can redirect them to the variant of the active style sheet.
class CustomStyleItem : public NamedCollectionItem {
 public:
  CustomStyleItem();
  ~CustomStyleItem() override;
  String ClassName() const override { return u"TrpCustomStyleItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String CollectionName() const override { return u"Style"; }
  // From a style: fill, font, frame (as its accessors give them) and the Apply flags;
  // from a view: what this style's Apply flags select.
  void Assign(const platform::components::Persistent& source) override;

  virtual platform::fonts::Font& GetFont() const { return *font_; }
  virtual CustomFill& GetFill() const { return *fill_; }
  virtual void ReplaceFill(std::unique_ptr<CustomFill> fill) { fill_ = std::move(fill); }
  virtual report::Frame& GetFrame() const { return *frame_; }

  report::FillType GetFillType() const { return report::GetFillType(&GetFill()); }
  // A fresh fill of that kind when it differs.
  void SetFillType(report::FillType type);
  void SetFill(const CustomFill& fill);
  void SetFont(const platform::fonts::Font& font);
  void SetFrame(const report::Frame& frame);
  // A brush fill's background, a gradient's colour, else kClNone; writes only a brush.
  uint32_t Color() const;
  void SetColor(uint32_t color);

  bool ApplyFont = true;
  bool ApplyFill = true;
  bool ApplyFrame = true;

 protected:
 public:
  // The source's own fill, font, frame and Apply flags (not the active variant's), not
  // its name.
  void AssignAppearance(const CustomStyleItem& source);

 private:
  std::unique_ptr<platform::fonts::Font> font_;
  std::unique_ptr<CustomFill> fill_;
  std::unique_ptr<report::Frame> frame_;
};

// One variant of a style, named by its style sheet.
class StyleSheetItem : public CustomStyleItem {
 public:
  String ClassName() const override { return u"TrpStyleSheetItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

 protected:
  // The styles' sheet names drop the old name and gain the new one.
  void NameChanged(const String& newName, const String& oldName) override;
};

// The variants of one style.
class StyleSheets : public NamedCollection {
 public:
  StyleSheets(Styles* styles, StyleItem* parentStyle);
  String ClassName() const override { return u"TrpStyleSheets"; }
  // The given styles, else the collection of the parent style.
  Styles* GetStyles() const;

  // A new sheet that starts as a copy of the parent style.
  StyleSheetItem* Add();
  // Raises "Duplicate name" when a sheet of that name exists (the new item is removed).
  StyleSheetItem* AddSheet(const String& name);
  void DeleteByName(StringView name);
  StyleSheetItem* Find(StringView name) const;
  StyleSheetItem* GetItem(int32_t index) const {
    return static_cast<StyleSheetItem*>(Items(index));
  }
  // Find, through a cache of the last answer.
  StyleSheetItem* GetSheetItem(StringView name);
  // The list gains the sheet names it lacks, then every name of the list gets a sheet.
  void UpdateSheets(platform::components::StringList& names);

 protected:
  void Notify(platform::components::CollectionItem* item,
              platform::components::CollectionNotification action) override;

 private:
  Styles* styles_;
  StyleItem* parentStyle_;
  StyleSheetItem* cachedItem_ = nullptr;
  String cachedName_;
  bool cacheValid_ = false;
};

// A style of the report's collection, with its variants.
class StyleItem : public CustomStyleItem {
 public:
  StyleItem();
  ~StyleItem() override;
  String ClassName() const override { return u"TrpStyleItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The style's part, then the variants.
  void Assign(const platform::components::Persistent& source) override;
  // The variants as the nested element "StyleSheet" when the collection has a style-book
  // mode and there are any.
  void WriteProperties(foundation::XMLItem& target, const foundation::Collection* ancestor,
                       platform::components::Persistent* owner) override;
  void ReadProperties(StringView propertyName, const foundation::XMLItem& source,
                      const foundation::Collection* ancestor) override;

  platform::fonts::Font& GetFont() const override;
  CustomFill& GetFill() const override;
  void ReplaceFill(std::unique_ptr<CustomFill> fill) override;
  report::Frame& GetFrame() const override;

  StyleSheets& StyleSheet() const { return *sheets_; }

 private:
  friend class Styles;
  // The variant of the active sheet, or null.
  StyleSheetItem* ActiveVariant() const;

  std::unique_ptr<StyleSheets> sheets_;
};

class Styles : public BaseReportCollection {
 public:
  explicit Styles(Report* report = nullptr);
  ~Styles() override;
  String ClassName() const override { return u"TrpStyles"; }

  StyleItem* Add() { return static_cast<StyleItem*>(foundation::Collection::Add()); }
  StyleItem* Items(int32_t index) const {
    return static_cast<StyleItem*>(foundation::Collection::Items(index));
  }
  StyleItem* GetItem(int32_t index) const { return Items(index); }
  // The style of that name (case ignored), or null.
  StyleItem* Find(StringView name) const;
  void GetList(platform::components::StringList& list) const;
  // The items, the sheet state and the style-book mode.
  void ClearAll() override;
  void EndUpdate() override;
  // Sheet names, active sheet and mode, then the items (with the default style lock).
  void Assign(const platform::components::Persistent& source) override;
  // Assign, when the source's mode shows its styles in the preview.
  void AssignAsPreview(const Styles& source);
  void LoadFromXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                       bool oldXMLFormat) override;
  void SaveToXMLItem(foundation::XMLItem& item, const BaseReportCollection* ancestor,
                     SerializeState state) override;
  using BaseReportCollection::LoadFromXMLItem;
  using BaseReportCollection::SaveToXMLItem;

  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  StyleBookModes StyleBookMode() const { return styleBookMode_; }
  // An empty mode also clears the active sheet.
  void SetStyleBookMode(StyleBookModes mode);
  // Empty while the default style lock is set.
  String ActiveStyleSheet() const;
  // Ignored while the mode is empty; a non-empty name must be a sheet name.
  void SetActiveStyleSheet(const String& name);
  bool DefaultStyleLock() const { return defaultStyleLock_; }
  void SetDefaultStyleLock(bool on) { defaultStyleLock_ = on; }

  // The sorted sheet names without duplicates.
  platform::components::StringList& SheetNames() const { return *sheetNames_; }
  // "Default", then the sheet names.
  void GetStyleSheetList(platform::components::StringList& list) const;
  // "StyleSheet" + the smallest free number; every style gets its variant.
  String AddStyleSheet();
  // Raises core::Exception "Duplicate name" when NewName is in use.
  bool RenameStyleSheet(const String& name, const String& newName);
  void DeleteStyleSheet(const String& name);

  // Every styled view of the report re-applies its style; dangling names are cleared.
  void Apply();
  // Views of the list copy their appearance into their styles, then Apply.
  void UpdateFromObjects(const std::vector<View*>& views);

 private:
  void Notify(platform::components::CollectionItem* item,
              platform::components::CollectionNotification action) override;
  void SyncSheets();

  String name_;
  StyleBookModes styleBookMode_;
  String activeStyleSheet_;
  std::unique_ptr<platform::components::StringList> sheetNames_;
  bool defaultStyleLock_ = false;
};

// A list of whole style collections, kept in a scheme file of their own.
class StyleScheme {
 public:
  StyleScheme();
  ~StyleScheme();
  StyleScheme(const StyleScheme&) = delete;
  StyleScheme& operator=(const StyleScheme&) = delete;

  Styles* Add();
  void Delete(int32_t index);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  Styles* GetItems(int32_t index) const;
  Styles* Find(StringView name) const;
  int32_t IndexOf(StringView name) const;
  void GetList(platform::components::StringList& list) const;

  // Root "stylesheet" with one "style" per collection; saving replaces the file only
  // once it is complete.
  void SaveToStream(core::Stream& stream);
  void SaveToFile(const String& fileName);
  // Another root loads nothing.
  void LoadFromStream(core::Stream& stream);
  void LoadFromFile(const String& fileName);

 private:
  std::vector<std::unique_ptr<Styles>> list_;
};

}  // namespace qv::report
