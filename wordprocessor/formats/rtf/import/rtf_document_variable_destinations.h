// Document-level data groups of the RTF body: {\*\docvar {name}{value}} and the mail-merge
// settings of {\*\mailmerge ...} with the field map of its data source. The settings are
// only stored: reading them opens no connection and runs no query.
#pragma once

#include <functional>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

namespace qv::wp {

// The first nested group gives the name, the last one the value; the reserved name
// "__qe_updateDocVarBeforePrint" sets when variables are updated before printing.
class DocumentVariableDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  void AfterPopRtfState() override;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;

 private:
  bool isNameRead_ = true;
  core::String name_;
  core::String value_;
};

// A text that goes to one property once its group has ended, without its enclosing double
// quotes and spaces; "\\" gives one backslash.
class StringPropertyBaseDestination : public RichTextRtfDestinationBase {
 public:
  using Modifier = std::shared_ptr<std::function<void(const core::String&)>>;
  StringPropertyBaseDestination(RtfImporter* importer, Modifier modifier);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const ControlCharTranslatorTable* GetControlCharTable() const override;
  void AfterPopRtfState() override;

 protected:
  void HandleChar(char16_t character) override;

 private:
  Modifier modifier_;
  core::String value_;
};

// Named apart from the model's mail-merge destination kind.
class RtfMailMergeDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
};

// One ODSO field mapping, written into the entry this group added.
class FieldMapDataDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
};

void OpenDocumentVariableKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);
void OpenMailMergeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);

}  // namespace qv::wp
