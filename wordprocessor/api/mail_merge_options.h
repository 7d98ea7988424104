// The document interface's mail-merge options: the five settings a caller fills before the
// document server merges a data source into the document, and their conversion into the
// options of one merge run.
#pragma once

#include <memory>

#include "wordprocessor/model/fields/mail_merge_properties.h"

namespace qv::wp {

class IRichTextMailMergeOptions {
 public:
  virtual ~IRichTextMailMergeOptions() = default;
  virtual bool CopyTemplateStyles() const = 0;
  // The data source component (not owned); none merges the data bound to the document.
  virtual platform::data::DataSource* DataSource() const = 0;
  virtual bool HeaderFooterLinkToPrevious() const = 0;
  virtual RichTextMergeMode MergeMode() const = 0;
  virtual RichTextMergeRecords MergeRecords() const = 0;
  virtual void SetCopyTemplateStyles(bool value) = 0;
  virtual void SetDataSource(platform::data::DataSource* value) = 0;
  virtual void SetHeaderFooterLinkToPrevious(bool value) = 0;
  virtual void SetMergeMode(RichTextMergeMode value) = 0;
  virtual void SetMergeRecords(RichTextMergeRecords value) = 0;
};

// Setters store the value as it is and tell nobody; what the values mean is the merge's
// concern. A new object merges all records as new paragraphs, with no data source, without
// the template's styles, headers and footers linked to the previous record's.
class NativeMailMergeOptions : public IRichTextMailMergeOptions {
 public:
  bool CopyTemplateStyles() const override { return copyTemplateStyles_; }
  platform::data::DataSource* DataSource() const override { return dataSource_; }
  bool HeaderFooterLinkToPrevious() const override { return headerFooterLinkToPrevious_; }
  RichTextMergeMode MergeMode() const override { return mergeMode_; }
  RichTextMergeRecords MergeRecords() const override { return mergeRecords_; }
  void SetCopyTemplateStyles(bool value) override { copyTemplateStyles_ = value; }
  void SetDataSource(platform::data::DataSource* value) override { dataSource_ = value; }
  void SetHeaderFooterLinkToPrevious(bool value) override { headerFooterLinkToPrevious_ = value; }
  void SetMergeMode(RichTextMergeMode value) override { mergeMode_ = value; }
  void SetMergeRecords(RichTextMergeRecords value) override { mergeRecords_ = value; }

  // A new copy of the five settings as the options of one merge run; the caller owns it,
  // and later changes of these options do not reach it.
  std::unique_ptr<MailMergeOptions> GetInternalMailMergeOptions() const;

 private:
  platform::data::DataSource* dataSource_ = nullptr;
  RichTextMergeMode mergeMode_ = RichTextMergeMode::NewParagraph;
  bool copyTemplateStyles_ = false;
  bool headerFooterLinkToPrevious_ = true;
  RichTextMergeRecords mergeRecords_ = RichTextMergeRecords::All;
};

}  // namespace qv::wp
