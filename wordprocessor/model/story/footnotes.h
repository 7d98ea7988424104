// Footnotes and endnotes: each a story of its own that belongs to one reference mark in the
// text. The mark is a layout-dependent run whose text ("#" in the model) the layout turns
// into the note's number; copying a mark into another document takes its note along.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

class DocumentModel;
class FootNoteRunBase;
class PieceTable;
class Section;
class SectionFootNote;

// A note's story (it owns its piece table) and the reference run that refers to it.
class FootNoteBase : public ContentTypeBase {
 public:
  explicit FootNoteBase(CustomDocumentModel* documentModel) : ContentTypeBase(documentModel) {}
  wp::PieceTable* GetPieceTable() const;
  FootNoteRunBase* ReferenceRun() const { return referenceRun_; }
  void SetReferenceRun(FootNoteRunBase* run) { referenceRun_ = run; }

  bool IsMain() const override { return false; }
  bool IsNote() const override { return true; }
  bool IsReferenced() const override { return referenceRun_ != nullptr; }
  // A note story has no sections.
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return -1; }
  void FixLastParagraphOfLastSection(int32_t) override {}
  // A note referenced from the main text is laid out with the row of its reference: its
  // changes go to the reference's paragraph as a range of the main story (a split by
  // character set keeps the note's own runs).
  bool ReportsMainStoryRunRanges() const;
  void ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                    int32_t endRunIndex) override;
  void ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                        int32_t endRunIndex) override;

 private:
  FootNoteRunBase* referenceRun_ = nullptr;
};

class FootNote : public FootNoteBase {
 public:
  using FootNoteBase::FootNoteBase;
  bool IsFootNote() const override { return true; }
};

class EndNote : public FootNoteBase {
 public:
  using FootNoteBase::FootNoteBase;
  bool IsEndNote() const override { return true; }
};

// Owns its notes, in order.
class FootNoteBaseCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  FootNoteBase* GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  int32_t Add(std::unique_ptr<FootNoteBase> note);
  void Clear() { items_.clear(); }
  // Every note's story, in order.
  void GetPieceTables(std::vector<CustomPieceTable*>& result, bool includeUnreferenced) const;

 private:
  std::vector<std::unique_ptr<FootNoteBase>> items_;
};

class FootNoteCollection : public FootNoteBaseCollection {};
class EndNoteCollection : public FootNoteBaseCollection {};

// The text the layout computes: always "#" in the model; never joined with other runs or
// split to fit a line.
class LayoutDependentTextRun : public TextRun {
 public:
  LayoutDependentTextRun(ParagraphBase* paragraph, int32_t startIndex,
                         std::unique_ptr<FieldResultFormatting> formatting);
  ~LayoutDependentTextRun() override;

  bool IsLayoutDependentTextRun() const override { return true; }
  FieldResultFormatting* GetFieldResultFormatting() const { return formatting_.get(); }
  // Frees the formatting the run had.
  void SetFieldResultFormatting(std::unique_ptr<FieldResultFormatting> value) {
    formatting_ = std::move(value);
  }

  String ClassName() const override { return u"TqeLayoutDependentTextRun"; }
  String GetText(const ChunkedStringBuilder&, int32_t, int32_t) const override { return u"#"; }
  String Text() const override { return u"#"; }
  bool CanPlaceCaretBefore() const override { return true; }
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
  // The internal error: such a run is never split.
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
  RowProcessingFlags GetRowProcessingFlags() const override;
  void InheritRowProcessingFlags(const TextRunBase& run) override;
  // A layout-dependent run with a clone of the formatting at the target position.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;

 private:
  std::unique_ptr<FieldResultFormatting> formatting_;
};

// A note reference: its note is item NoteIndex of the document's footnotes or endnotes
// (-1: none). The note refers back to the run while the run is in its story.
class FootNoteRunBase : public LayoutDependentTextRun {
 public:
  FootNoteRunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex,
                  std::unique_ptr<FieldResultFormatting> formatting);

  int32_t NoteIndex() const { return noteIndex_; }
  void SetNoteIndex(int32_t value) { noteIndex_ = value; }
  FootNoteBase* GetNote() const;

  virtual String GetCounterId() const = 0;
  virtual std::unique_ptr<FootNoteBase> CreateNote(wp::DocumentModel* documentModel) const = 0;
  virtual FootNoteBaseCollection& GetNoteCollection(wp::DocumentModel* documentModel) const = 0;
  virtual TextRunBase* InsertNoteRun(DocumentModelCopyManager& copyManager, int32_t paragraphIndex,
                                     int32_t noteIndex, int32_t logPosition) const = 0;

  // Into a note story: a reference without a note. Elsewhere: a copy of the whole note
  // appended to the target's notes, and a reference to it.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  void AfterRunInserted() override;
  void BeforeRunRemoved() override;

 private:
  int32_t noteIndex_;
};

class FootNoteRun : public FootNoteRunBase {
 public:
  FootNoteRun(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex);
  String ClassName() const override { return u"TqeFootNoteRun"; }
  String GetCounterId() const override { return u"_counter_footnotes"; }
  std::unique_ptr<FootNoteBase> CreateNote(wp::DocumentModel* documentModel) const override;
  FootNoteBaseCollection& GetNoteCollection(wp::DocumentModel* documentModel) const override;
  TextRunBase* InsertNoteRun(DocumentModelCopyManager& copyManager, int32_t paragraphIndex,
                             int32_t noteIndex, int32_t logPosition) const override;
};

class EndNoteRun : public FootNoteRunBase {
 public:
  EndNoteRun(ParagraphBase* paragraph, int32_t startIndex, int32_t noteIndex);
  String ClassName() const override { return u"TqeEndNoteRun"; }
  String GetCounterId() const override { return u"_counter_endnotes"; }
  std::unique_ptr<FootNoteBase> CreateNote(wp::DocumentModel* documentModel) const override;
  FootNoteBaseCollection& GetNoteCollection(wp::DocumentModel* documentModel) const override;
  TextRunBase* InsertNoteRun(DocumentModelCopyManager& copyManager, int32_t paragraphIndex,
                             int32_t noteIndex, int32_t logPosition) const override;
};

// Turns a note counter into the number shown, in the numbering format of the section's note
// settings; a note's own mark shows its reference's number.
class FootNoteNumberResultFormattingBase : public FieldResultFormatting {
 public:
  FootNoteNumberResultFormattingBase() : FieldResultFormatting(std::nullopt, {}) {}
  bool GetRecalculateOnSecondaryFormatting() const override { return false; }
  // The counter's number at the reference: the box's own position in the referring story,
  // the reference's position when the box is a note's own mark inside the note.
  int32_t GetNumericValue(IPageNumberSource* formatter,
                          DocumentModel* documentModel) const override;
  // The number in the numbering format of the note settings of the section formatted.
  core::String ApplyImplicitFormatting(IPageNumberSource* formatter, const core::String& text,
                                       int32_t value) const override;
  // The log position of the reference run of the note whose story this is; -1 outside notes.
  virtual int32_t GetReferenceLogPosition(const PieceTable& pieceTable) const = 0;
  virtual String GetCounterId() const = 0;
  virtual SectionFootNote& GetNoteProperties(const Section& section) const = 0;
  // The number as the section shows it.
  String FormatNumber(const Section& section, int32_t number) const;
};

class FootNoteNumberResultFormatting : public FootNoteNumberResultFormattingBase {
 public:
  int32_t GetReferenceLogPosition(const PieceTable& pieceTable) const override;
  String GetCounterId() const override { return u"_counter_footnotes"; }
  SectionFootNote& GetNoteProperties(const Section& section) const override;
  std::unique_ptr<FieldResultFormatting> Clone() const override {
    return std::make_unique<FootNoteNumberResultFormatting>();
  }
};

class EndNoteNumberResultFormatting : public FootNoteNumberResultFormattingBase {
 public:
  int32_t GetReferenceLogPosition(const PieceTable& pieceTable) const override;
  String GetCounterId() const override { return u"_counter_endnotes"; }
  SectionFootNote& GetNoteProperties(const Section& section) const override;
  std::unique_ptr<FieldResultFormatting> Clone() const override {
    return std::make_unique<EndNoteNumberResultFormatting>();
  }
};

}  // namespace qv::wp
