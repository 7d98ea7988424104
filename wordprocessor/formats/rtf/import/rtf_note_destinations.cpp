// Footnotes, endnotes and the page background.
#include "wordprocessor/formats/rtf/import/rtf_note_destinations.h"

#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_shape_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Reads footnotes and endnotes into stories of their own, links them to the text that holds them,
// and takes the page colour from the background shape. \footnote creates a note in a shared state
// and opens a destination on its piece table; \ftnalt inside it switches to an endnote with the
// same owner. When the story is finalised, the note moves into the document's collection, the
// resulting index goes to its self-reference runs, and a reference run is inserted in the owner's
// text.
FootNoteDestinationBase::FootNoteDestinationBase(RtfImporter* importer,
                                                 std::shared_ptr<RtfNoteState> state)
    : DestinationPieceTable(importer, state->Note->GetPieceTable()), state_(std::move(state)) {}

namespace {

// Gives the run the position's formatting and moves the position past it.
void TakeRunAtPosition(TextRunBase* run, RtfInputPosition& position) {
  // The run fills one log position, so the step of one below keeps the following text behind it.
  run->ApplyFormatting(position, false);
  position.SetLogPosition(position.LogPosition() + 1);
}

// The virtual call lets the open note choose between a footnote and an endnote run; outside a note
// \chftn does nothing.
void SelfReferenceKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (auto* note = dynamic_cast<FootNoteDestinationBase*>(importer.Destination()))
    note->InsertSelfReferenceRun();
}

std::shared_ptr<RtfNoteState> NewNoteState(RtfImporter& importer,
                                           std::unique_ptr<FootNoteBase> note,
                                           std::shared_ptr<RichTextRtfPieceTableInfo> ownerInfo) {
  auto state = std::make_shared<RtfNoteState>();
  // The story needs a paragraph before text can be read into it. This must come before the move
  // below, which empties the note pointer.
  importer.DocumentModel()->UnsafeEditor().InsertFirstParagraph(note->GetPieceTable());
  state->Note = std::move(note);
  state->OwnerInfo = std::move(ownerInfo);
  return state;
}

void EndNoteKeywordHandler(RtfImporter& importer, int32_t, bool) {
  auto* current = dynamic_cast<FootNoteDestinationBase*>(importer.Destination());
  // \ftnalt counts only inside a footnote; in a note that is already an endnote it changes
  // nothing.
  if (!current || dynamic_cast<EndNoteDestination*>(current)) return;
  // Only the kind being read is asked for: a forbidden endnote is dropped with its text.
  if (!importer.DocumentModel()->DocumentCapabilities()->EndNotesAllowed()) {
    importer.SetDestination(std::make_unique<SkipDestination>(&importer));
    return;
  }
  // The owner comes from the footnote's state and not from the importer, whose current story is by
  // now the footnote itself. The endnote's reference so goes into the text around the whole group.
  std::shared_ptr<RtfNoteState> state = NewNoteState(
      importer, std::make_unique<EndNote>(importer.DocumentModel()), current->State()->OwnerInfo);
  importer.SetDestination(std::make_unique<EndNoteDestination>(&importer, state));
  // The state is moved only here, after the destination has received its own copy of the shared
  // pointer.
  importer.PieceTableInfo().SetStoryOwner(std::move(state));
}

}  // namespace

void FootNoteKeywordHandler(RtfImporter& importer, int32_t, bool) {
  DocumentCapabilitiesOptions& capabilities = *importer.DocumentModel()->DocumentCapabilities();
  // The group is skipped unread only when both kinds are forbidden.
  if (!capabilities.FootNotesAllowed() && !capabilities.EndNotesAllowed()) {
    importer.SetDestination(std::make_unique<SkipDestination>(&importer));
    return;
  }
  // The piece table info is fetched before the note's destination is installed, so it is that of
  // the text holding the note.
  std::shared_ptr<RtfNoteState> state =
      NewNoteState(importer, std::make_unique<FootNote>(importer.DocumentModel()),
                   importer.StateManager().PieceTableInfoPtr());
  // A forbidden footnote is read (an \ftnalt may still make it an allowed endnote) and dropped.
  state->Dropped = !capabilities.FootNotesAllowed();
  importer.SetDestination(std::make_unique<FootNoteDestination>(&importer, state));
  importer.PieceTableInfo().SetStoryOwner(std::move(state));
}

const KeywordTranslatorTable& FootNoteDestinationBase::KeywordTable() {
  // One table, built on first use, joins the usual text, paragraph, tab, list and table keywords
  // with the two that have a meaning only in a note.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddCommonCharacterKeywords(t);
    AddCommonParagraphKeywords(t);
    AddCommonSymbolsAndObjectsKeywords(t);
    AddCommonTabKeywords(t);
    AddCommonNumberingListsKeywords(t);
    AppendTableKeywords(t);
    t.Add("chftn", SelfReferenceKeywordHandler);
    t.Add("ftnalt", EndNoteKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* FootNoteDestinationBase::GetKeywordTable() const {
  return &KeywordTable();
}

void FootNoteDestinationBase::FinalizePieceTableCreation() {
  DestinationPieceTable::FinalizePieceTableCreation();
  // A dropped note ends here without entering a collection or leaving a reference. The test for an
  // empty note keeps a second call from adding it again.
  if (state_->Dropped || !state_->Note) return;
  FootNoteBaseCollection& notes = TargetNoteCollection();
  const int32_t index = notes.Add(std::move(state_->Note));
  // These runs were inserted with -1 while the note was being read, because its index is known
  // only after Add.
  for (FootNoteRunBase* run : state_->SelfReferenceRuns) run->SetNoteIndex(index);
  // The note's reference goes where the note group began, so the note is reachable from
  // the text that holds it.
  if (state_->OwnerInfo) {
    // This is the owner's own input position, not that of the note. With the owner at 10, the
    // reference is placed at 10 and the text after the note group goes on at 11.
    RtfInputPosition& owner = state_->OwnerInfo->Position();
    auto* story = static_cast<wp::PieceTable*>(state_->OwnerInfo->PieceTable());
    FootNoteRunBase* reference = InsertReferenceRun(*story, owner, index);
    TakeRunAtPosition(reference, owner);
  }
}

std::unique_ptr<RichTextRtfDestinationBase> FootNoteDestination::CreateClone() {
  // The clone shares the state, so self-references read in nested groups join the same list.
  return std::make_unique<FootNoteDestination>(importer_, State());
}

void FootNoteDestination::InsertSelfReferenceRun() {
  RtfInputPosition& position = importer_->Position();
  FootNoteRunBase* run =
      PieceTable()->InsertFootNoteRun(position.ParagraphIndex(), position.LogPosition(), -1);
  TakeRunAtPosition(run, position);
  State()->SelfReferenceRuns.push_back(run);
}

FootNoteBaseCollection& FootNoteDestination::TargetNoteCollection() {
  return DocumentModel()->FootNotes();
}

// The index counts within the footnote collection, so it must be paired with a footnote run and
// never with an endnote run.
FootNoteRunBase* FootNoteDestination::InsertReferenceRun(wp::PieceTable& pieceTable,
                                                         RtfInputPosition& position,
                                                         int32_t noteIndex) {
  return pieceTable.InsertFootNoteRun(position.ParagraphIndex(), position.LogPosition(), noteIndex);
}

std::unique_ptr<RichTextRtfDestinationBase> EndNoteDestination::CreateClone() {
  return std::make_unique<EndNoteDestination>(importer_, State());
}

void EndNoteDestination::InsertSelfReferenceRun() {
  RtfInputPosition& position = importer_->Position();
  FootNoteRunBase* run =
      PieceTable()->InsertEndNoteRun(position.ParagraphIndex(), position.LogPosition(), -1);
  TakeRunAtPosition(run, position);
  State()->SelfReferenceRuns.push_back(run);
}

// Must agree with InsertReferenceRun below: the index returned by this collection is the one the
// endnote run carries.
FootNoteBaseCollection& EndNoteDestination::TargetNoteCollection() {
  return DocumentModel()->EndNotes();
}

FootNoteRunBase* EndNoteDestination::InsertReferenceRun(wp::PieceTable& pieceTable,
                                                        RtfInputPosition& position,
                                                        int32_t noteIndex) {
  return pieceTable.InsertEndNoteRun(position.ParagraphIndex(), position.LogPosition(), noteIndex);
}

namespace {

// The shape with its instance group: the colour is a property of the instance.
void OpenBackgroundShapeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ShapeDestination>(&importer));
}

}  // namespace

void PageBackgroundDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  auto* shape = dynamic_cast<ShapeInstanceDestination*>(nestedDestination);
  // Other nested groups, and shapes without a fill colour, leave the page colour as it is. The
  // presence test comes first, so an absent property is never read as a colour.
  if (!shape || !shape->State().Properties.HasIntegerProperty(u"fillColor")) return;
  importer_->DocumentModel()->GetDocumentSettings().SetPageBackColor(
      shape->State().Properties.GetColorPropertyValue(u"fillColor"));
}

std::unique_ptr<RichTextRtfDestinationBase> PageBackgroundDestination::CreateClone() {
  // Nothing has to be handed on, because the colour goes straight into the document settings.
  return std::make_unique<PageBackgroundDestination>(importer_);
}

const KeywordTranslatorTable& PageBackgroundDestination::KeywordTable() {
  // Only \shp is registered, so a shape is the one thing this group opens through its table.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("shp", OpenBackgroundShapeKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* PageBackgroundDestination::GetKeywordTable() const {
  return &KeywordTable();
}

}  // namespace qv::wp
