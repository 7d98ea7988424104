// The styles part: the document defaults and the styles of five kinds (paragraph,
// character, table, table cell, numbering), each matched to the model's styles by name, with
// the conditional regions of table styles; and the passes that tie the styles read together
// by their ids.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class CharacterFormattingBase;
class OpenXmlStyleInfoCollection;
class ParagraphFormattingBase;
class TabFormattingInfo;
class TableCellProperties;
class TableProperties;
class TableRowProperties;
class WordProcessingMLBaseImporter;
enum class ConditionalTableStyleFormattingType : uint8_t;

// The formatting read for one style or one conditional region.
class OpenXmlTableFormattingInfo {
 public:
  explicit OpenXmlTableFormattingInfo(DocumentModel* documentModel);
  ~OpenXmlTableFormattingInfo();
  OpenXmlTableFormattingInfo(const OpenXmlTableFormattingInfo&) = delete;
  OpenXmlTableFormattingInfo& operator=(const OpenXmlTableFormattingInfo&) = delete;

  ConditionalTableStyleFormattingType ConditionType;
  CharacterFormattingBase& CharacterFormatting() const { return *characterFormatting_; }
  ParagraphFormattingBase& ParagraphFormatting() const { return *paragraphFormatting_; }
  TabFormattingInfo& Tabs() const { return *tabs_; }
  TableProperties& GetTableProperties() const { return *tableProperties_; }
  TableRowProperties& GetTableRowProperties() const { return *tableRowProperties_; }
  TableCellProperties& GetTableCellProperties() const { return *tableCellProperties_; }
  void BeginUpdate();
  void EndUpdate();

 private:
  class CellOwner;
  std::unique_ptr<CharacterFormattingBase> characterFormatting_;
  std::unique_ptr<ParagraphFormattingBase> paragraphFormatting_;
  std::unique_ptr<TabFormattingInfo> tabs_;
  std::unique_ptr<TableProperties> tableProperties_;
  std::unique_ptr<TableRowProperties> tableRowProperties_;
  std::unique_ptr<CellOwner> cellOwner_;
  std::unique_ptr<TableCellProperties> tableCellProperties_;
};

// w:styles.
class StylesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// What a style and a conditional region share: the holder and the five property groups.
class StyleDestinationBase : public ElementDestination {
 public:
  explicit StyleDestinationBase(RichTextDestinationAndXmlBasedImporter* importer);
  ~StyleDestinationBase() override;
  const ElementHandlerTable& HandlerTable() const override { return PropertyGroupsTable(); }
  static const ElementHandlerTable& PropertyGroupsTable();
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

  OpenXmlTableFormattingInfo& StyleInfo() const { return *styleInfo_; }
  std::unique_ptr<OpenXmlTableFormattingInfo> TakeStyleInfo() { return std::move(styleInfo_); }
  int32_t NumberingId = -1;
  int32_t ListLevelIndex = 0;

 private:
  std::unique_ptr<OpenXmlTableFormattingInfo> styleInfo_;
};

// One w:style.
class StyleDestination : public StyleDestinationBase {
 public:
  using StyleDestinationBase::StyleDestinationBase;
  ~StyleDestination() override;
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;
  void AddConditionalFormatting(std::unique_ptr<OpenXmlTableFormattingInfo> region);

  core::String Id, StyleType, ParentId, LinkedStyleId, StyleName, NextStyleId;
  bool SemiHidden = false, Hidden = false, IsDefaultStyle = false, QFormat = false;

 private:
  WordProcessingMLBaseImporter& WordImporter() const;
  void ImportStyle(int32_t kind);
  int32_t ResolveStyleIndex(int32_t kind);
  int32_t ResolveNumberingStyleIndex();
  void ApplyStyleProperties(int32_t kind, int32_t index);

  std::vector<std::unique_ptr<OpenXmlTableFormattingInfo>> conditionalFormattingInfos_;
};

// The parents of one kind of style (0 character, 1 paragraph, 2 table, 3 table cell).
void LinkParentStyleInfos(WordProcessingMLBaseImporter& importer, int32_t kind,
                          const OpenXmlStyleInfoCollection& infos);
// Linked character styles and the next paragraph styles.
void LinkStyleInfoReferences(WordProcessingMLBaseImporter& importer);

}  // namespace qv::wp
