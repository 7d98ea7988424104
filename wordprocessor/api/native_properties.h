// The factory of the interface's formatting objects and the conversions between the
// interface's tab stops and the model's.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class CharacterProperties;
class IRichTextCharacterProperties;
class IRichTextCharacterPropertiesBase;
class IRichTextParagraphProperties;
class IRichTextParagraphPropertiesBase;
class IRichTextTabInfo;
class IRichTextTablePropertiesBase;
class IRichTextTabInfoCollection;
class NativeSubDocument;
class ParagraphProperties;
class TabFormattingInfo;
class TableProperties;
struct TabInfo;

class NativeProperties {
 public:
  // Character formatting.
  static std::shared_ptr<IRichTextCharacterProperties> GetNativeCharacterProperties(
      NativeSubDocument* document, int32_t from, int32_t length);
  // Only this interface's own range objects are applied; any other object is refused with
  // "'%s' is not a valid value for '%s'" before anything changes.
  static void ApplyRichTextCharacterProperties(
      const std::shared_ptr<IRichTextCharacterProperties>& properties);
  static std::shared_ptr<IRichTextCharacterPropertiesBase> GetNativeSimpleCharacterProperties(
      CharacterProperties* properties);
  static std::shared_ptr<IRichTextCharacterPropertiesBase> GetDefaultCharacterProperties(
      CharacterProperties* properties);

  // Paragraph formatting, refused alike.
  static std::shared_ptr<IRichTextParagraphProperties> GetNativeParagraphProperties(
      NativeSubDocument* document, int32_t from, int32_t length);
  static void ApplyRichTextParagraphProperties(
      const std::shared_ptr<IRichTextParagraphProperties>& properties);
  static std::shared_ptr<IRichTextParagraphPropertiesBase> GetNativeSimpleParagraphProperties(
      NativeSubDocument* document, ParagraphProperties* properties);
  static std::shared_ptr<IRichTextParagraphPropertiesBase> GetDefaultParagraphProperties(
      NativeSubDocument* document, ParagraphProperties* properties);

  // The document's default table properties, which cannot be reset.
  static std::shared_ptr<IRichTextTablePropertiesBase> GetDefaultTableProperties(
      NativeSubDocument* document, TableProperties* properties);

  // Tab stops: positions converted in the sub-document's unit; the model's default flag is
  // dropped one way and false the other.
  static std::shared_ptr<IRichTextTabInfo> CreateTabInfo(const NativeSubDocument& document,
                                                         const TabInfo& tab);
  static std::shared_ptr<IRichTextTabInfoCollection> CreateTabInfoCollection(
      const NativeSubDocument& document, const TabFormattingInfo& tabs);
  static TabInfo CreateModelTabInfo(const NativeSubDocument& document, const IRichTextTabInfo& tab);
  // A later stop at a position already in the list replaces the earlier one.
  static std::unique_ptr<TabFormattingInfo> CreateModelTabInfoCollection(
      const NativeSubDocument& document, const IRichTextTabInfoCollection& tabs);
};

}  // namespace qv::wp
