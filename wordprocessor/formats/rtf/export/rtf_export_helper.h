// The document tables an RTF export gathers while it writes the body and emits in the header
// afterwards: fonts, colours, lists and list overrides, the style sheet's numbers and
// entries, the users of range permissions and the default properties.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class RangePermission;

// Font names and users are found without regard to case, colours by their exact value; each
// through a hash beside its ordered list.
class IRtfExportHelper {
 public:
  virtual ~IRtfExportHelper() = default;

  virtual const std::vector<core::String>& FontNamesCollection() const = 0;
  virtual int32_t DefaultFontIndex() const = 0;
  // Font number → the font's Windows charset.
  virtual std::unordered_map<int32_t, int32_t>& FontCharsetTable() = 0;
  virtual const std::vector<AlphaColor>& ColorCollection() const = 0;
  // Finished \list groups by the abstract list's id.
  virtual std::map<int32_t, core::String>& ListCollection() = 0;
  virtual std::vector<core::String>& ListOverrideCollection() = 0;
  virtual std::unordered_map<core::String, int32_t>& ParagraphStylesCollectionIndex() = 0;
  virtual std::unordered_map<core::String, int32_t>& CharacterStylesCollectionIndex() = 0;
  virtual std::unordered_map<core::String, int32_t>& TableStylesCollectionIndex() = 0;
  virtual std::vector<core::String>& StylesCollection() = 0;
  virtual const std::vector<core::String>& UserCollection() const = 0;
  virtual const core::String& DefaultCharacterProperties() const = 0;
  virtual void SetDefaultCharacterProperties(const core::String& value) = 0;
  virtual const core::String& DefaultParagraphProperties() const = 0;
  virtual void SetDefaultParagraphProperties(const core::String& value) = 0;

  // The empty name gives the default font; a new name is appended.
  virtual int32_t GetFontNameIndex(core::StringView fontName) = 0;
  // 0 and 0x00FFFFFF give 0 (the automatic colour); a new colour is appended.
  virtual int32_t GetColorIndex(AlphaColor color) = 0;
  // The user's position plus 1; else the predefined group's number; else 0.
  virtual int32_t GetUserIndex(const RangePermission& permission) const = 0;
  // Appends a user name unless it is there (without regard to case); its position.
  virtual int32_t AddUser(core::StringView userName) = 0;
};

class RtfExportHelper final : public IRtfExportHelper {
 public:
  static constexpr const char16_t* kDefaultFontName = u"Calibri";

  RtfExportHelper();

  const std::vector<core::String>& FontNamesCollection() const override { return fontNames_; }
  int32_t DefaultFontIndex() const override { return defaultFontIndex_; }
  std::unordered_map<int32_t, int32_t>& FontCharsetTable() override { return fontCharsetTable_; }
  const std::vector<AlphaColor>& ColorCollection() const override { return colors_; }
  std::map<int32_t, core::String>& ListCollection() override { return lists_; }
  std::vector<core::String>& ListOverrideCollection() override { return listOverrides_; }
  std::unordered_map<core::String, int32_t>& ParagraphStylesCollectionIndex() override {
    return paragraphStyles_;
  }
  std::unordered_map<core::String, int32_t>& CharacterStylesCollectionIndex() override {
    return characterStyles_;
  }
  std::unordered_map<core::String, int32_t>& TableStylesCollectionIndex() override {
    return tableStyles_;
  }
  std::vector<core::String>& StylesCollection() override { return styles_; }
  const std::vector<core::String>& UserCollection() const override { return users_; }
  const core::String& DefaultCharacterProperties() const override {
    return defaultCharacterProperties_;
  }
  void SetDefaultCharacterProperties(const core::String& value) override {
    defaultCharacterProperties_ = value;
  }
  const core::String& DefaultParagraphProperties() const override {
    return defaultParagraphProperties_;
  }
  void SetDefaultParagraphProperties(const core::String& value) override {
    defaultParagraphProperties_ = value;
  }

  int32_t GetFontNameIndex(core::StringView fontName) override;
  int32_t GetColorIndex(AlphaColor color) override;
  int32_t GetUserIndex(const RangePermission& permission) const override;
  int32_t AddUser(core::StringView userName) override;

  // An opaque colour unchanged; otherwise the colour laid over white, opaque.
  static AlphaColor BlendWithWhite(AlphaColor color);

 private:
  std::vector<core::String> fontNames_;
  std::unordered_map<core::String, int32_t> fontIndexes_;  // by case-folded name
  core::String lastFontName_;
  int32_t lastFontIndex_ = -1;
  int32_t defaultFontIndex_ = 0;
  std::unordered_map<int32_t, int32_t> fontCharsetTable_;
  std::vector<AlphaColor> colors_;
  std::unordered_map<AlphaColor, int32_t> colorIndexes_;
  std::map<int32_t, core::String> lists_;
  std::vector<core::String> listOverrides_;
  std::unordered_map<core::String, int32_t> paragraphStyles_;
  std::unordered_map<core::String, int32_t> characterStyles_;
  std::unordered_map<core::String, int32_t> tableStyles_;
  std::vector<core::String> styles_;
  std::vector<core::String> users_;
  std::unordered_map<core::String, int32_t> userIndexes_;  // by case-folded name
  core::String defaultCharacterProperties_;
  core::String defaultParagraphProperties_;
};

}  // namespace qv::wp
