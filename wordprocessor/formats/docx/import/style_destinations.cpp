// Style destinations and the passes over the style infos.
#include "wordprocessor/formats/docx/import/style_destinations.h"

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/paragraph_destinations.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/formats/docx/import/table_property_destinations.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

namespace style_destinations {

enum StyleKind : int32_t {
  kCharacter = 0,
  kParagraph = 1,
  kTable = 2,
  kTableCell = 3,
  kNumbering = 4
};

WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

StyleDestinationBase& StyleOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<StyleDestinationBase*>(importer.PeekDestination());
}

}  // namespace style_destinations

namespace styled = style_destinations;

// The holder.

class OpenXmlTableFormattingInfo::CellOwner : public ICellPropertiesOwner {
 public:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override {
    return std::make_unique<IndexChangedHistoryItem>(properties.PieceTable(), &properties);
  }
};

OpenXmlTableFormattingInfo::OpenXmlTableFormattingInfo(DocumentModel* documentModel)
    : ConditionType(ConditionalTableStyleFormattingType::WholeTable),
      characterFormatting_(documentModel->CreateEmptyCharacterFormatting()),
      paragraphFormatting_(documentModel->CreateEmptyParagraphFormatting()),
      tabs_(std::make_unique<TabFormattingInfo>()),
      tableProperties_(std::make_unique<TableProperties>(documentModel->MainPart())),
      tableRowProperties_(std::make_unique<TableRowProperties>(documentModel->MainPart())),
      cellOwner_(std::make_unique<CellOwner>()),
      tableCellProperties_(
          std::make_unique<TableCellProperties>(documentModel->MainPart(), cellOwner_.get())) {}

OpenXmlTableFormattingInfo::~OpenXmlTableFormattingInfo() = default;

void OpenXmlTableFormattingInfo::BeginUpdate() {
  tableProperties_->BeginUpdate();
  tableRowProperties_->BeginUpdate();
  tableCellProperties_->BeginUpdate();
}

void OpenXmlTableFormattingInfo::EndUpdate() {
  tableProperties_->EndUpdate();
  tableRowProperties_->EndUpdate();
  tableCellProperties_->EndUpdate();
}

namespace style_destinations {

// A style's pPr: the paragraph property table with numPr into the style's numbering fields.
class StyleParagraphPropertiesDestination : public ParagraphPropertiesBaseDestination {
 public:
  StyleParagraphPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                      StyleDestinationBase* style)
      : ParagraphPropertiesBaseDestination(importer, &style->StyleInfo().ParagraphFormatting(),
                                           &style->StyleInfo().Tabs()),
        style_(style) {}
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table(
        BaseTable(), {{"numPr", CreateParagraphNumberingReferenceDestination}});
    return table;
  }
  int32_t GetNumberingId() const override { return style_->NumberingId; }
  void SetNumberingId(int32_t value) override { style_->NumberingId = value; }
  int32_t GetListLevelIndex() const override { return style_->ListLevelIndex; }
  void SetListLevelIndex(int32_t value) override { style_->ListLevelIndex = value; }

 private:
  StyleDestinationBase* style_;
};

// Run properties of styles and the document defaults.
class StyleRunPropertiesDestination : public RunPropertiesBaseDestination {
 public:
  using RunPropertiesBaseDestination::RunPropertiesBaseDestination;
};

Destination* NewStyleParagraphProperties(RichTextDestinationAndXmlBasedImporter& importer,
                                         XmlReader&) {
  StyleDestinationBase& style = StyleOnTop(importer);
  importer.DocumentModel()->ResetParagraphFormatting(style.StyleInfo().ParagraphFormatting());
  return new StyleParagraphPropertiesDestination(&importer, &style);
}

Destination* NewStyleRunProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  StyleDestinationBase& style = StyleOnTop(importer);
  importer.DocumentModel()->ResetCharacterFormatting(style.StyleInfo().CharacterFormatting());
  return new StyleRunPropertiesDestination(&importer, &style.StyleInfo().CharacterFormatting());
}

Destination* NewStyleTableProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  StyleDestinationBase& style = StyleOnTop(importer);
  TableProperties& properties = style.StyleInfo().GetTableProperties();
  properties.ResetAllUse();
  return new TablePropertiesDestinationCore(&importer, &properties, true);
}

Destination* NewStyleRowProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  StyleDestinationBase& style = StyleOnTop(importer);
  TableRowProperties& properties = style.StyleInfo().GetTableRowProperties();
  properties.ResetAllUse();
  return new TableRowPropertiesDestination(&importer, &properties, true);
}

Destination* NewStyleCellProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  StyleDestinationBase& style = StyleOnTop(importer);
  TableCellProperties& properties = style.StyleInfo().GetTableCellProperties();
  properties.ResetAllUse();
  return new TableCellPropertiesDestinationCore(&importer, &properties, true);
}

// A leaf writing one field of the style destination.
template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, StyleDestination&)>
class StyleLeafDestination : public LeafElementDestination {
 public:
  StyleLeafDestination(RichTextDestinationAndXmlBasedImporter* importer, StyleDestination* style)
      : LeafElementDestination(importer), style_(style) {}
  void ProcessElementOpen(XmlReader& reader) override {
    Read(WordOf(*Importer()), reader, *style_);
  }

 private:
  StyleDestination* style_;
};

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, StyleDestination&)>
Destination* NewStyleLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new StyleLeafDestination<Read>(&importer,
                                        static_cast<StyleDestination*>(importer.PeekDestination()));
}

void ReadParentId(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.ParentId = i.ReadAttribute(r, u"val");
}
void ReadHidden(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.Hidden = i.GetWpSTOnOffValue(r, u"val");
}
void ReadQFormat(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.QFormat = i.GetWpSTOnOffValue(r, u"val");
}
void ReadSemiHidden(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.SemiHidden = i.GetWpSTOnOffValue(r, u"val");
}
void ReadName(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.StyleName = i.ReadAttribute(r, u"val");
}
void ReadLink(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.LinkedStyleId = i.ReadAttribute(r, u"val");
}
void ReadNext(WordProcessingMLBaseImporter& i, XmlReader& r, StyleDestination& s) {
  s.NextStyleId = i.ReadAttribute(r, u"val");
}

// A conditional region of a table style.
class StyleConditionalTableFormattingDestination : public StyleDestinationBase {
 public:
  StyleConditionalTableFormattingDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                             StyleDestination* style)
      : StyleDestinationBase(importer), style_(style) {}
  void ProcessElementOpen(XmlReader& reader) override {
    StyleDestinationBase::ProcessElementOpen(reader);
    const core::String type = Importer()->ReadAttribute(reader, u"type");
    conditionType_ = type.empty() ? ConditionalTableStyleFormattingType::WholeTable
                                  : ConditionalTableStyleTypeTable().GetKeyByStringDef(
                                        type, ConditionalTableStyleFormattingType::WholeTable);
  }
  void ProcessElementClose(XmlReader& reader) override {
    StyleDestinationBase::ProcessElementClose(reader);
    StyleInfo().ConditionType = conditionType_;
    style_->AddConditionalFormatting(TakeStyleInfo());
  }

 private:
  StyleDestination* style_;
  ConditionalTableStyleFormattingType conditionType_ =
      ConditionalTableStyleFormattingType::WholeTable;
};

// The document defaults.
class InnerDefaultRunPropertiesDestination : public RunPropertiesBaseDestination {
 public:
  explicit InnerDefaultRunPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : RunPropertiesBaseDestination(importer,
                                     &importer->DocumentModel()->DefaultCharacterProperties()) {}
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table(
        BaseTable(),
        {{"rFonts",
          [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
            return new DefaultFontNameDestination(
                &importer, &importer.DocumentModel()->DefaultCharacterProperties());
          }}});
    return table;
  }
  void ProcessElementOpen(XmlReader&) override {
    Importer()->DocumentModel()->DefaultCharacterProperties().BeginUpdate();
  }
  void ProcessElementClose(XmlReader&) override {
    Importer()->DocumentModel()->DefaultCharacterProperties().EndUpdate();
  }
};

class DefaultRunPropertiesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"rPr", NewDestination<InnerDefaultRunPropertiesDestination>}};
    return table;
  }
  void ProcessElementOpen(XmlReader&) override {
    CharacterProperties& defaults = DocumentModel()->DefaultCharacterProperties();
    defaults.BeginUpdate();
    defaults.SetFontName(u"Times New Roman");
    defaults.SetDoubleFontSize(20);
    defaults.EndUpdate();
  }
};

// The document's default paragraph properties are read into a holder over their current
// values, then copied back with their set marks.
class InnerDefaultParagraphPropertiesDestination : public ParagraphPropertiesBaseDestination {
 public:
  InnerDefaultParagraphPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                             std::unique_ptr<ParagraphFormattingBase> holder)
      : ParagraphPropertiesBaseDestination(importer, holder.get(), new TabFormattingInfo()),
        holder_(std::move(holder)),
        tabs_(&Tabs()) {}
  ~InnerDefaultParagraphPropertiesDestination() override { delete tabs_; }
  int32_t GetNumberingId() const override { return -1; }
  void SetNumberingId(int32_t) override {}
  int32_t GetListLevelIndex() const override { return -1; }
  void SetListLevelIndex(int32_t) override {}
  void ProcessElementClose(XmlReader&) override {
    DocumentModel()->DefaultParagraphProperties().CopyFrom(*holder_);
  }

 private:
  std::unique_ptr<ParagraphFormattingBase> holder_;
  TabFormattingInfo* tabs_;
};

class DefaultParagraphPropertiesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"pPr", [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
           ParagraphProperties& defaults = importer.DocumentModel()->DefaultParagraphProperties();
           return new InnerDefaultParagraphPropertiesDestination(&importer,
                                                                 CloneAs(defaults.Info()));
         }}};
    return table;
  }
  void ProcessElementOpen(XmlReader&) override {
    ParagraphProperties& defaults = DocumentModel()->DefaultParagraphProperties();
    defaults.BeginUpdate();
    defaults.SetLineSpacingType(RichTextParagraphLineSpacing::Single);
    defaults.SetSpacingBefore(0);
    defaults.SetSpacingAfter(0);
    defaults.EndUpdate();
  }
};

class DocumentDefaultsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"pPrDefault", NewDestination<DefaultParagraphPropertiesDestination>},
        {"rPrDefault", NewDestination<DefaultRunPropertiesDestination>}};
    return table;
  }
};

}  // namespace style_destinations

const ElementHandlerTable& StylesDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"docDefaults", NewDestination<styled::DocumentDefaultsDestination>},
      {"style", NewDestination<StyleDestination>}};
  return table;
}

// Styles and regions.

StyleDestinationBase::StyleDestinationBase(RichTextDestinationAndXmlBasedImporter* importer)
    : ElementDestination(importer),
      styleInfo_(std::make_unique<OpenXmlTableFormattingInfo>(importer->DocumentModel())) {}

StyleDestinationBase::~StyleDestinationBase() = default;

const ElementHandlerTable& StyleDestinationBase::PropertyGroupsTable() {
  static const ElementHandlerTable table{
      {"pPr", styled::NewStyleParagraphProperties}, {"rPr", styled::NewStyleRunProperties},
      {"tblPr", styled::NewStyleTableProperties},   {"trPr", styled::NewStyleRowProperties},
      {"tcPr", styled::NewStyleCellProperties},
  };
  return table;
}

void StyleDestinationBase::ProcessElementOpen(XmlReader&) {
  styleInfo_->BeginUpdate();
}

void StyleDestinationBase::ProcessElementClose(XmlReader&) {
  styleInfo_->EndUpdate();
}

StyleDestination::~StyleDestination() = default;

const ElementHandlerTable& StyleDestination::HandlerTable() const {
  static const ElementHandlerTable table(
      PropertyGroupsTable(),
      {
          {"basedOn", styled::NewStyleLeaf<styled::ReadParentId>},
          {"hidden", styled::NewStyleLeaf<styled::ReadHidden>},
          {"qFormat", styled::NewStyleLeaf<styled::ReadQFormat>},
          {"semiHidden", styled::NewStyleLeaf<styled::ReadSemiHidden>},
          {"name", styled::NewStyleLeaf<styled::ReadName>},
          {"link", styled::NewStyleLeaf<styled::ReadLink>},
          {"next", styled::NewStyleLeaf<styled::ReadNext>},
          {"tblStylePr",
           [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
             return new styled::StyleConditionalTableFormattingDestination(
                 &importer, static_cast<StyleDestination*>(importer.PeekDestination()));
           }},
      });
  return table;
}

WordProcessingMLBaseImporter& StyleDestination::WordImporter() const {
  return styled::WordOf(*Importer());
}

void StyleDestination::ProcessElementOpen(XmlReader& reader) {
  StyleDestinationBase::ProcessElementOpen(reader);
  Id = Importer()->ReadAttribute(reader, u"styleId");
  StyleType = Importer()->ReadAttribute(reader, u"type");
  IsDefaultStyle = Importer()->GetWpSTOnOffValue(reader, u"default", false);
}

void StyleDestination::AddConditionalFormatting(
    std::unique_ptr<OpenXmlTableFormattingInfo> region) {
  conditionalFormattingInfos_.push_back(std::move(region));
}

void StyleDestination::ProcessElementClose(XmlReader& reader) {
  StyleDestinationBase::ProcessElementClose(reader);
  if (Id.empty()) return;
  const core::String& type = StyleType.empty() ? core::String(u"paragraph") : StyleType;
  if (type == u"paragraph")
    ImportStyle(styled::kParagraph);
  else if (type == u"character")
    ImportStyle(styled::kCharacter);
  else if (type == u"table")
    ImportStyle(styled::kTable);
  else if (type == u"tableCell")
    ImportStyle(styled::kTableCell);
  else if (type == u"numbering")
    ImportStyle(styled::kNumbering);
}

void StyleDestination::ImportStyle(int32_t kind) {
  const int32_t index =
      kind == styled::kNumbering ? ResolveNumberingStyleIndex() : ResolveStyleIndex(kind);
  OpenXmlStyleInfo info;
  info.StyleId = Id;
  info.ParentStyleId = ParentId;
  info.LinkedStyleId = LinkedStyleId;
  info.NextStyleId = NextStyleId;
  info.StyleIndex = index;
  info.NumberingId = NumberingId;
  info.ListLevelIndex = ListLevelIndex;
  WordProcessingMLBaseImporter& importer = WordImporter();
  OpenXmlStyleInfoCollection* infos[] = {
      &importer.CharacterStyleInfos(), &importer.ParagraphStyleInfos(), &importer.TableStyleInfos(),
      &importer.TableCellStyleInfos(), &importer.NumberingStyleInfos()};
  infos[kind]->Add(std::move(info));
}

int32_t StyleDestination::ResolveStyleIndex(int32_t kind) {
  WordProcessingMLBaseImporter& importer = WordImporter();
  wp::DocumentModel* model = DocumentModel();
  bool* defaults[] = {
      &importer.DefaultCharacterStyleProcessed, &importer.DefaultParagraphStyleProcessed,
      &importer.DefaultTableStyleProcessed, &importer.DefaultTableCellStyleProcessed};
  if (IsDefaultStyle && !*defaults[kind]) {
    ApplyStyleProperties(kind, 0);
    *defaults[kind] = true;
    return 0;
  }
  StyleCollectionBase* collections[] = {&model->CharacterStyles(), &model->ParagraphStyles(),
                                        &model->TableStyles(), &model->TableCellStyles()};
  StyleCollectionBase& collection = *collections[kind];
  StyleNameIndex& names = importer.StyleNames(kind);
  int32_t index = names.Find(collection, StyleName);
  if (index >= 0) {
    ApplyStyleProperties(kind, index);
    return index;
  }
  std::unique_ptr<StyleBase> style;
  switch (kind) {
    case styled::kCharacter:
      style = std::make_unique<CharacterStyle>(model, u"", nullptr);
      break;
    case styled::kParagraph:
      style = std::make_unique<ParagraphStyle>(model, u"", nullptr);
      break;
    case styled::kTable:
      style = std::make_unique<TableStyle>(model, u"", nullptr);
      break;
    default:
      style = std::make_unique<TableCellStyle>(model, u"", nullptr);
      break;
  }
  index = collection.Add(std::move(style));
  names.Added(collection, u"", index);
  ApplyStyleProperties(kind, index);
  return index;
}

int32_t StyleDestination::ResolveNumberingStyleIndex() {
  NumberingListStyleCollection& collection = DocumentModel()->NumberingListStyles();
  StyleNameIndex& names = WordImporter().StyleNames(styled::kNumbering);
  const int32_t found = names.Find(collection, StyleName);
  if (found >= 0) return found;
  const int32_t index =
      collection.Add(std::make_unique<NumberingListStyle>(DocumentModel(), StyleName));
  names.Added(collection, StyleName, index);
  return index;
}

void StyleDestination::ApplyStyleProperties(int32_t kind, int32_t index) {
  wp::DocumentModel* model = DocumentModel();
  OpenXmlTableFormattingInfo& holder = StyleInfo();
  auto applyCommon = [&](StyleBase& style) {
    if (style.StyleName() != StyleName) {
      const core::String oldName = style.StyleName();
      style.SetStyleName(StyleName);
      StyleCollectionBase* collections[] = {&model->CharacterStyles(), &model->ParagraphStyles(),
                                            &model->TableStyles(), &model->TableCellStyles()};
      WordImporter().StyleNames(kind).Renamed(*collections[kind], oldName, style.StyleName(),
                                              index);
    }
    style.SetSemihidden(SemiHidden);
    style.SetHidden(Hidden);
    style.SetPrimary(QFormat);
  };
  switch (kind) {
    case styled::kParagraph: {
      ParagraphStyle& style = *model->ParagraphStyles().GetItem(index);
      applyCommon(style);
      style.GetCharacterProperties().CopyFrom(holder.CharacterFormatting());
      style.GetParagraphProperties().CopyFrom(holder.ParagraphFormatting());
      ImportInputPosition& position = Importer()->Position();
      ParagraphFrameFormattingBase& frame = position.ParagraphFrameFormatting();
      if (frame.Options().Value != 0) {
        style.CreateFrameProperties();
        style.GetFrameProperties()->CopyFrom(frame);
        frame.CopyFrom(model->Cache().GetParagraphFrameFormattingInfoCache().DefaultItem(),
                       ParagraphFrameFormattingOptions());
      }
      style.Tabs().SetTabs(holder.Tabs());
      if (NumberingId == -2) style.SetNumberingListIndex(-2);
      break;
    }
    case styled::kCharacter: {
      CharacterStyle& style = *model->CharacterStyles().GetItem(index);
      applyCommon(style);
      style.GetCharacterProperties().CopyFrom(holder.CharacterFormatting());
      break;
    }
    case styled::kTable: {
      TableStyle& style = *model->TableStyles().GetItem(index);
      applyCommon(style);
      WordProcessingMLBaseImporter& importer = WordImporter();
      if (!ParentId.empty()) {
        const int32_t parent = importer.LookupTableStyleIndex(ParentId);
        if (parent >= 0 && parent < model->TableStyles().Count())
          style.SetParent(model->TableStyles().GetItem(parent));
      }
      TableProperties& read = holder.GetTableProperties();
      const bool margins = read.UseLeftMargin() || read.UseRightMargin() ||
                           read.UseBottomMargin() || read.UseTopMargin();
      if (StyleName != u"Normal Table" || margins) style.GetTableProperties().CopyFrom(read);
      style.GetTableRowProperties().CopyFrom(holder.GetTableRowProperties());
      style.GetTableCellProperties().CopyFrom(holder.GetTableCellProperties());
      style.GetCharacterProperties().CopyFrom(holder.CharacterFormatting());
      style.GetParagraphProperties().CopyFrom(holder.ParagraphFormatting());
      style.Tabs().SetTabs(holder.Tabs());
      for (const auto& region : conditionalFormattingInfos_) {
        TableConditionalStyle& conditional =
            style.ConditionalStyleProperties().GetStyleSafe(region->ConditionType);
        conditional.GetTableCellProperties().CopyFrom(region->GetTableCellProperties());
        conditional.GetTableRowProperties().CopyFrom(region->GetTableRowProperties());
        conditional.GetTableProperties().CopyFrom(region->GetTableProperties());
        conditional.GetCharacterProperties().CopyFrom(region->CharacterFormatting());
        conditional.GetParagraphProperties().CopyFrom(region->ParagraphFormatting());
        conditional.Tabs().SetTabs(region->Tabs());
      }
      break;
    }
    default: {
      TableCellStyle& style = *model->TableCellStyles().GetItem(index);
      applyCommon(style);
      if (!ParentId.empty()) {
        const int32_t parent = WordImporter().LookupTableCellStyleIndex(ParentId);
        if (parent >= 0 && parent < model->TableCellStyles().Count())
          style.SetParent(model->TableCellStyles().GetItem(parent));
      }
      style.GetTableCellProperties().CopyFrom(holder.GetTableCellProperties());
      style.GetCharacterProperties().CopyFrom(holder.CharacterFormatting());
      style.GetParagraphProperties().CopyFrom(holder.ParagraphFormatting());
      style.Tabs().SetTabs(holder.Tabs());
      break;
    }
  }
}

// Id resolution after the part.

void LinkParentStyleInfos(WordProcessingMLBaseImporter& importer, int32_t kind,
                          const OpenXmlStyleInfoCollection& infos) {
  wp::DocumentModel* model = importer.DocumentModel();
  StyleCollectionBase* collections[] = {&model->CharacterStyles(), &model->ParagraphStyles(),
                                        &model->TableStyles(), &model->TableCellStyles()};
  StyleCollectionBase& collection = *collections[kind];
  for (const auto& info : infos.Items()) {
    const OpenXmlStyleInfo* parent = infos.LookupStyleById(info->ParentStyleId);
    if (!parent || info->StyleIndex < 0 || parent->StyleIndex < 0) continue;
    // A parent closing a cycle is refused by the model (silently while loading).
    collection.GetItem(info->StyleIndex)->SetParent(collection.GetItem(parent->StyleIndex));
  }
}

void LinkStyleInfoReferences(WordProcessingMLBaseImporter& importer) {
  wp::DocumentModel* model = importer.DocumentModel();
  for (const auto& info : importer.CharacterStyleInfos().Items()) {
    const OpenXmlStyleInfo* linked =
        importer.ParagraphStyleInfos().LookupStyleById(info->LinkedStyleId);
    if (!linked) continue;
    model->GetStyleLinkManager().CreateLink(model->ParagraphStyles().GetItem(linked->StyleIndex),
                                            model->CharacterStyles().GetItem(info->StyleIndex));
  }
  for (const auto& info : importer.ParagraphStyleInfos().Items()) {
    const OpenXmlStyleInfo* next =
        importer.ParagraphStyleInfos().LookupStyleById(info->NextStyleId);
    if (!next) continue;
    model->ParagraphStyles()
        .GetItem(info->StyleIndex)
        ->SetNextParagraphStyle(model->ParagraphStyles().GetItem(next->StyleIndex));
  }
}

}  // namespace qv::wp
