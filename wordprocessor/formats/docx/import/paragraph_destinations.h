// Paragraphs (w:p) and their properties (w:pPr). The properties are collected in the story's
// input position while the paragraph's runs are inserted and applied to the paragraph when
// its mark is inserted at the end. The property table is shared with styles, document
// defaults and list levels, each over a formatting holder of its own.
#pragma once

#include <cstdint>

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class BorderInfo;
class Paragraph;
class ParagraphFormattingBase;
class TabFormattingInfo;
class WordProcessingMLBaseImporter;

// w:p.
class ParagraphDestination : public ElementDestination {
 public:
  explicit ParagraphDestination(RichTextDestinationAndXmlBasedImporter* importer);
  const ElementHandlerTable& HandlerTable() const override;
  bool IsChoiceNamespaceSupported(core::StringView namespaceUri) override;
  void ProcessElementClose(XmlReader& reader) override;

  virtual Destination* CreateParagraphPropertiesDestination();
  virtual void ApplyNumbering(Paragraph& paragraph);
  virtual bool IsParagraphForbidden() const;
  virtual Paragraph* InsertParagraph();
  virtual void InsertSection();
  virtual void ApplyParagraphProperties(int32_t paragraphIndex);

  int32_t ListLevelIndex = INT32_MIN;
  int32_t NumberingId = INT32_MIN;
  bool ShouldInsertSection = false;

 private:
  void ApplyParagraphMarkFormatting(int32_t paragraphIndex);
};

// w:smartTag: its runs are the paragraph's.
class SmartTagDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// The base of every pPr destination: its children write into its holder and tab list.
class ParagraphPropertiesBaseDestination : public ElementDestination {
 public:
  ParagraphPropertiesBaseDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                     ParagraphFormattingBase* paragraphProperties,
                                     TabFormattingInfo* tabs)
      : ElementDestination(importer), paragraphProperties_(paragraphProperties), tabs_(tabs) {}
  ParagraphFormattingBase& ParagraphProperties() const { return *paragraphProperties_; }
  TabFormattingInfo& Tabs() const { return *tabs_; }
  const ElementHandlerTable& HandlerTable() const override { return BaseTable(); }
  static const ElementHandlerTable& BaseTable();

  virtual int32_t GetNumberingId() const = 0;
  virtual void SetNumberingId(int32_t value) = 0;
  virtual int32_t GetListLevelIndex() const = 0;
  virtual void SetListLevelIndex(int32_t value) = 0;

 private:
  ParagraphFormattingBase* paragraphProperties_;
  TabFormattingInfo* tabs_;
};

// The paragraph's own pPr, over the position: adds pStyle, sectPr and numPr.
class ParagraphPropertiesDestination : public ParagraphPropertiesBaseDestination {
 public:
  ParagraphPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                 ParagraphDestination* paragraphDestination);
  const ElementHandlerTable& HandlerTable() const override;
  int32_t GetNumberingId() const override { return paragraphDestination_->NumberingId; }
  void SetNumberingId(int32_t value) override { paragraphDestination_->NumberingId = value; }
  int32_t GetListLevelIndex() const override { return paragraphDestination_->ListLevelIndex; }
  void SetListLevelIndex(int32_t value) override { paragraphDestination_->ListLevelIndex = value; }
  virtual Destination* CreateSectionDestination();
  ParagraphDestination& Paragraph() const { return *paragraphDestination_; }

 private:
  ParagraphDestination* paragraphDestination_;
};

// A border of w:pBdr.
class ParagraphBorderDestination : public BorderDestination {
 public:
  using BorderSetter = void (*)(ParagraphFormattingBase&, const BorderInfo&);
  ParagraphBorderDestination(RichTextDestinationAndXmlBasedImporter* importer,
                             ParagraphFormattingBase* holder, BorderSetter setter)
      : BorderDestination(importer), holder_(holder), setter_(setter) {}
  void ProcessElementOpen(XmlReader& reader) override;

 private:
  ParagraphFormattingBase* holder_;
  BorderSetter setter_;
};

// numPr, owned by the paragraph properties destination on top (its numbering id and level).
Destination* CreateParagraphNumberingReferenceDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);

}  // namespace qv::wp
