// The destination that fills one story: text with associated fonts, the control symbols of
// running text, the shared keyword families, pictures, and the finishing of a story.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/formats/rtf/import/rtf_destination.h"

namespace qv::wp {

class DocumentModel;
class RtfImageInfo;
class OfficeImageReference;
enum class ShadingPattern : uint8_t;
enum class WidthUnitType : uint8_t;
class WidthUnit;

// The base of every destination that fills a story or collects formatting (the body, notes,
// headers, footers, text boxes, fields, default properties, style entries). The keyword
// families are class-level: other destinations compose their tables from them.
class DestinationPieceTable : public RichTextRtfDestinationBase {
 public:
  DestinationPieceTable(RtfImporter* importer, wp::PieceTable* targetPieceTable);

  wp::DocumentModel* DocumentModel() const;

  bool CanAppendText() const override { return true; }
  // A nested group is skipped; the destinations that take nested groups replace this.
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  wp::PieceTable* PieceTable() const override { return targetPieceTable_; }
  const ControlCharTranslatorTable* GetControlCharTable() const override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;

  // The end of the story: tables, last paragraph, frames, bookmarks, permissions, list
  // links, formatting reduced to differences from what is inherited, field code runs.
  virtual void FinalizePieceTableCreation();
  // \field: a new field record and a field destination.
  virtual void StartNewField();

  // The keyword families, in the order the piece-table table takes them.
  static void AddCommonCharacterKeywords(KeywordTranslatorTable& table);
  static void AddCharacterPropertiesKeywords(KeywordTranslatorTable& table);
  static void AddCommonParagraphKeywords(KeywordTranslatorTable& table);
  static void AddParagraphPropertiesKeywords(KeywordTranslatorTable& table);
  static void AddCommonSymbolsAndObjectsKeywords(KeywordTranslatorTable& table);
  static void AddCommonTabKeywords(KeywordTranslatorTable& table);
  static void AddCommonNumberingListsKeywords(KeywordTranslatorTable& table);
  static void AppendTableKeywords(KeywordTranslatorTable& table);
  static void AppendTablePropertiesKeywords(KeywordTranslatorTable& table);
  static const KeywordTranslatorTable& KeywordTable();
  static const ControlCharTranslatorTable& ControlCharTable();

  // \pard.
  static void ResetParagraphPropertiesKeywordHandler(RtfImporter& importer, int32_t value,
                                                     bool hasParameter);
  // A picture at the input position (a space where pictures are not allowed).
  static void InsertImage(RtfImporter& importer, RtfImageInfo* imageInfo);
  static ShadingPattern GetShadingPattern(int32_t value);
  static int32_t GetShadingValue(ShadingPattern pattern);
  // RTF width-unit codes: 1 Auto, 2 fiftieths of a percent, 3 model units, others Nil.
  static WidthUnitType ConvertWidthUnitType(int32_t value);
  // Cell-margin and row-spacing unit codes: 3 model units, 0 Nil, others unchanged.
  static void ApplyMarginUnitType(WidthUnit& unit, int32_t value);

 protected:
  void HandleChar(char16_t character) override;
  void HandleText(core::StringView text) override;
  virtual void FixLastParagraph();

 private:
  void AppendWithAssociatedFonts(core::StringView text);
  void CreateBookmarks();
  void CreateRangePermissions();
  void NormalizeProperties();
  void NormalizeParagraphStylesNumbering();
  void NormalizeParagraphsProperties();
  void NormalizeTablesProperties();
  void NormalizeFieldCodeRunsProperties();

  wp::PieceTable* targetPieceTable_;
};

// The result of a picture group (filled by the picture destination): a reference to an
// image of the document's image cache, the picture's natural size and its scales (percent).
class RtfImageInfo {
 public:
  RtfImageInfo();
  ~RtfImageInfo();
  std::unique_ptr<OfficeImageReference> Image;
  core::Size SizeInModelUnits;
  int32_t ScaleX = 0;
  int32_t ScaleY = 0;
  bool PseudoInline = false;
};

}  // namespace qv::wp
