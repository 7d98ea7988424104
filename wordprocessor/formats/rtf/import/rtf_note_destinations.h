// Footnote and endnote groups, and the page background group.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"

namespace qv::wp {

class FootNoteBase;
class FootNoteBaseCollection;
class FootNoteRunBase;
class RichTextRtfPieceTableInfo;
class RtfInputPosition;

// What every destination of one note group shares: the note (owned until it joins its
// collection), the reference runs \chftn put into the note's own text, and the position in
// the story that holds the note group, where the note's reference goes.
struct RtfNoteState {
  std::unique_ptr<FootNoteBase> Note;
  std::vector<FootNoteRunBase*> SelfReferenceRuns;
  // The reading state of the story that holds the note group, kept while the note is read
  // (a note group may outlive every group of that story).
  std::shared_ptr<RichTextRtfPieceTableInfo> OwnerInfo;
  // The kind is not allowed: the note's text is read and dropped.
  bool Dropped = false;
};

class FootNoteDestinationBase : public DestinationPieceTable {
 public:
  FootNoteDestinationBase(RtfImporter* importer, std::shared_ptr<RtfNoteState> state);
  const KeywordTranslatorTable* GetKeywordTable() const override;
  // The note's story finished, the note appended to its collection, its reference runs (in
  // the note and where the group began) given its index.
  void FinalizePieceTableCreation() override;
  // \chftn: a reference run in the note's own text.
  virtual void InsertSelfReferenceRun() = 0;
  virtual FootNoteBaseCollection& TargetNoteCollection() = 0;
  const std::shared_ptr<RtfNoteState>& State() const { return state_; }
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  // A reference run of the note's kind at the position's place in the story.
  virtual FootNoteRunBase* InsertReferenceRun(wp::PieceTable& pieceTable,
                                              RtfInputPosition& position, int32_t noteIndex) = 0;

 private:
  std::shared_ptr<RtfNoteState> state_;
};

class FootNoteDestination : public FootNoteDestinationBase {
 public:
  using FootNoteDestinationBase::FootNoteDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  void InsertSelfReferenceRun() override;
  FootNoteBaseCollection& TargetNoteCollection() override;

 protected:
  FootNoteRunBase* InsertReferenceRun(wp::PieceTable& pieceTable, RtfInputPosition& position,
                                      int32_t noteIndex) override;
};

class EndNoteDestination : public FootNoteDestinationBase {
 public:
  using FootNoteDestinationBase::FootNoteDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  void InsertSelfReferenceRun() override;
  FootNoteBaseCollection& TargetNoteCollection() override;

 protected:
  FootNoteRunBase* InsertReferenceRun(wp::PieceTable& pieceTable, RtfInputPosition& position,
                                      int32_t noteIndex) override;
};

// \background: the page colour comes from its shape's "fillColor"; a shape without one
// leaves the colour as it is.
class PageBackgroundDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  static const KeywordTranslatorTable& KeywordTable();
  // The shape's "fillColor" becomes the page background colour.
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
};

// \footnote and \ftnalt, for the document-level table and the note table.
void FootNoteKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter);

}  // namespace qv::wp
