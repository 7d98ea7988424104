// The destinations of a \field group and of its code (\fldinst) and result (\fldrslt) groups.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"

namespace qv::wp {

class Field;
class RtfFieldInfo;

// The base: counts the groups opened inside its own group, so that the end of its own group
// can be told from the end of a nested one.
class FieldSubDestination : public DefaultDestination {
 public:
  FieldSubDestination(RtfImporter* importer, wp::PieceTable* pieceTable);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  void IncreaseGroupLevel() override { ++nestedGroupLevel_; }
  void BeforePopRtfState() override;
  int32_t NestedGroupLevel() const { return nestedGroupLevel_; }

 protected:
  // The destination's own group ends.
  virtual void ProcessGroupEnd() {}
  virtual std::unique_ptr<FieldSubDestination> CreateNewInstance() = 0;
  // The field of the info is made (its three marks at the position) when it is none yet;
  // the position then stands after the code start mark.
  void EnsureFieldCreated(RtfFieldInfo& info);
  // The three marks at the position (it moves past them) and the field over them, without
  // undo history.
  wp::Field* CreateFieldRuns();
  RtfFieldInfo& TopFieldInfo() const;

 private:
  int32_t nestedGroupLevel_ = 1;
};

// The \field group: only the field keywords; text directly in it is ordinary text.
class FieldDestination : public FieldSubDestination {
 public:
  using FieldSubDestination::FieldSubDestination;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  void StartNewField() override {}
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void ProcessGroupEnd() override;
  std::unique_ptr<FieldSubDestination> CreateNewInstance() override;
};

// \fldinst: the field is made before its first content; the code group's end moves into the
// result.
class CodeFieldDestination : public FieldSubDestination {
 public:
  using FieldSubDestination::FieldSubDestination;
  void StartNewField() override;

 protected:
  void HandleChar(char16_t character) override;
  void HandleText(core::StringView text) override;
  void ProcessGroupEnd() override;
  std::unique_ptr<FieldSubDestination> CreateNewInstance() override;
};

// \fldinst where hyperlinks are not allowed: the code of a HYPERLINK field is dropped, so
// only its result text stays.
class CodeFieldHyperlinksDisabledDestination : public CodeFieldDestination {
 public:
  using CodeFieldDestination::CodeFieldDestination;

 protected:
  void HandleChar(char16_t character) override;
  void HandleText(core::StringView text) override;
  void ProcessGroupEnd() override;
  std::unique_ptr<FieldSubDestination> CreateNewInstance() override;
};

// \fldrslt: plain text between the code end and the result end marks.
class ResultFieldDestination : public FieldSubDestination {
 public:
  using FieldSubDestination::FieldSubDestination;

 protected:
  std::unique_ptr<FieldSubDestination> CreateNewInstance() override;
};

}  // namespace qv::wp
