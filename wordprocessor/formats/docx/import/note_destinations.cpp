// Footnote and endnote destinations.
#include "wordprocessor/formats/docx/import/note_destinations.h"

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace note_destinations {

// Reads footnotes and endnotes into stories of their own, puts note runs where the text refers to
// them, and stores note settings in a section. A note element makes its story current on open; on
// close it finishes the story, restores the previous one and registers the note under its id.
// References look that id up, so notes have to be registered before the text that refers to them
// is read. A note's own mark is read before its index exists, so its run is remembered and
// numbered at close. Footnotes and endnotes share this code through templates and virtual methods.
OpenXmlImporter& OpenXmlOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<OpenXmlImporter&>(importer);
}

// The first note destination of the kind from the bottom of the stack; null when none.
template <typename D>
D* NoteDestinationOnStack(RichTextDestinationAndXmlBasedImporter& importer) {
  const DestinationStack& stack = importer.Destinations();
  // The search goes by class, so the run and other destinations lying between the note and its
  // mark are passed over.
  for (size_t i = 0; i < stack.Count(); ++i)
    if (auto* note = dynamic_cast<D*>(stack.At(i))) return note;
  return nullptr;
}

// A note run at the current position of the current story, in the run's formatting (a
// reference's character style makes it superscript); the position moves past it.
template <bool FootNote>
FootNoteRunBase* InsertNoteRun(RichTextDestinationAndXmlBasedImporter& importer,
                               int32_t noteIndex) {
  // Held by reference, so the move at the end changes the importer's own position.
  ImportInputPosition& position = importer.Position();
  wp::PieceTable* pieceTable = importer.PieceTable();
  const int32_t logPosition = position.LogPosition();
  // The two insert calls return different pointer types; the casts give the conditional one common
  // type.
  FootNoteRunBase* run = FootNote ? static_cast<FootNoteRunBase*>(pieceTable->InsertFootNoteRun(
                                        position.ParagraphIndex(), logPosition, noteIndex))
                                  : static_cast<FootNoteRunBase*>(pieceTable->InsertEndNoteRun(
                                        position.ParagraphIndex(), logPosition, noteIndex));
  // Formatting is taken from the input position and applied before that position moves on.
  run->ApplyFormattingToNewRun(position, false);
  // A note run takes up one position: inserted at 10, it leaves the next content to go in at 11.
  position.SetLogPosition(logPosition + 1);
  return run;
}

// The note's own mark.
template <bool FootNote>
class SelfReferenceDestination : public LeafElementDestination {
 public:
  SelfReferenceDestination(RichTextDestinationAndXmlBasedImporter* importer,
                           std::vector<FootNoteRunBase*>* runs)
      : LeafElementDestination(importer), runs_(runs) {}
  void ProcessElementOpen(XmlReader&) override {
    // The index is not known while the note is still being read, so -1 holds its place until
    // ProcessElementClose of the note sets the real one.
    runs_->push_back(InsertNoteRun<FootNote>(*Importer(), -1));
  }

 private:
  // Not owned: the list belongs to the note destination, which has to stay alive while this one is
  // in use.
  std::vector<FootNoteRunBase*>* runs_;
};

// A reference in the text.
template <bool FootNote>
class NoteReferenceDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    OpenXmlImporter& importer = OpenXmlOf(*Importer());
    const core::String id = importer.ReadAttribute(reader, u"id");
    // Maps the id as written in the file to the note's index in the model; the two numbers need
    // not agree.
    const auto& notes = FootNote ? importer.FootNoteIds() : importer.EndNoteIds();
    auto it = notes.find(id);
    // An id that is not registered inserts no run and leaves the position where it was.
    if (it != notes.end()) InsertNoteRun<FootNote>(importer, it->second);
  }
};

// Note properties: pos, numStart, numFmt and numRestart into one section's settings.
class NotePropertiesDestination : public ElementDestination {
 public:
  // The flag does not choose where values are stored, which the pointer already decides; it only
  // selects the defaults that differ between footnotes and endnotes.
  NotePropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                            SectionFootNote* properties, bool footNotes)
      : ElementDestination(importer), properties_(properties), footNotes_(footNotes) {}
  SectionFootNote& Properties() const { return *properties_; }
  bool FootNotes() const { return footNotes_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  // Not owned: points into a section of the model, which has to outlive this destination.
  SectionFootNote* properties_;
  bool footNotes_;
};

// One class serves all the property elements; the reader function is a template argument, so each
// instantiation differs only in what it reads and sets.
template <void (*Read)(OpenXmlImporter&, XmlReader&, NotePropertiesDestination&)>
class NotePropertyDestination : public LeafElementDestination {
 public:
  NotePropertyDestination(RichTextDestinationAndXmlBasedImporter* importer,
                          NotePropertiesDestination* owner)
      : LeafElementDestination(importer), owner_(owner) {}
  void ProcessElementOpen(XmlReader& reader) override {
    Read(OpenXmlOf(*Importer()), reader, *owner_);
  }

 private:
  NotePropertiesDestination* owner_;
};

// Expects the enclosing NotePropertiesDestination to be on top of the stack when the handler runs.
// The cast is unchecked, so this handler belongs in that class's table only.
template <void (*Read)(OpenXmlImporter&, XmlReader&, NotePropertiesDestination&)>
Destination* NewNoteProperty(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new NotePropertyDestination<Read>(
      &importer, static_cast<NotePropertiesDestination*>(importer.PeekDestination()));
}

// A value the table does not know falls back to the bottom of the page for footnotes and the end
// of the document for endnotes.
void ReadPlacement(OpenXmlImporter& i, XmlReader& r, NotePropertiesDestination& d) {
  d.Properties().SetPosition(FootNotePositionTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"),
      d.FootNotes() ? FootNotePosition::BottomOfPage : FootNotePosition::EndOfDocument));
}

// Numbering starts at 1 when the element gives no value.
void ReadNumberingStart(OpenXmlImporter& i, XmlReader& r, NotePropertiesDestination& d) {
  d.Properties().SetStartingNumber(i.GetWpSTIntegerValue(r, u"val", 1));
}

// The fallback differs by kind: decimal numbers for footnotes, lower-case roman for endnotes.
void ReadNumberingFormat(OpenXmlImporter& i, XmlReader& r, NotePropertiesDestination& d) {
  d.Properties().SetNumberingFormat(NumberingFormatTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"),
      d.FootNotes() ? RichTextNumberingFormat::Decimal : RichTextNumberingFormat::LowerRoman));
}

void ReadNumberingRestart(OpenXmlImporter& i, XmlReader& r, NotePropertiesDestination& d) {
  const core::String value = i.ReadAttribute(r, u"val");
  using R = RichTextLineNumberingRestart;
  // The standard's values as well as the line-numbering ones the writer produces.
  R restart = LineNumberingRestartTable().GetKeyByStringDef(value, R::Continuous);
  // These checks come after the lookup so that they override its result: eachPage ends as NewPage
  // whatever the table returned, while a value unknown to both stays Continuous.
  if (value == u"eachPage") restart = R::NewPage;
  if (value == u"eachSect") restart = R::NewSection;
  d.Properties().SetNumberingRestartType(restart);
}

const ElementHandlerTable& NotePropertiesDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"pos", NewNoteProperty<ReadPlacement>},
      {"numStart", NewNoteProperty<ReadNumberingStart>},
      {"numFmt", NewNoteProperty<ReadNumberingFormat>},
      {"numRestart", NewNoteProperty<ReadNumberingRestart>},
  };
  return table;
}

// Needs a model that already has a section, as item 0 is dereferenced without a check.
Section& FirstSection(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<Section*>(importer.DocumentModel()->Sections()->Items(0));
}

}  // namespace note_destinations

namespace noted = note_destinations;

// The parts' roots.

const ElementHandlerTable& FootNotesDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"footnote", NewDestination<FootNoteElementDestination>}};
  return table;
}

const ElementHandlerTable& EndNotesDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"endnote", NewDestination<EndNoteElementDestination>}};
  return table;
}

// Notes.

NoteElementDestinationBase::NoteElementDestinationBase(
    RichTextDestinationAndXmlBasedImporter* importer)
    : BodyDestinationBase(importer) {}

// Defined here, where FootNoteBase is a complete type, as the unique_ptr member needs for
// deletion.
NoteElementDestinationBase::~NoteElementDestinationBase() = default;

// Until close, this destination owns the note while the importer writes into its story, so note_
// must not be released in between.
void NoteElementDestinationBase::ProcessElementOpen(XmlReader& reader) {
  note_ = CreateNote();
  wp::PieceTable* story = note_->GetPieceTable();
  // Gives the story its first paragraph before it becomes the target of the content that follows.
  DocumentModel()->UnsafeEditor().InsertFirstParagraph(story);
  Importer()->PushCurrentPieceTable(story);
  // Kept for the close step, when the reader no longer stands on the start tag.
  id_ = Importer()->ReadAttribute(reader, u"id");
}

void NoteElementDestinationBase::ProcessElementClose(XmlReader&) {
  // Without a note no story was pushed, so there is none to finish or pop.
  if (!note_) return;
  // Has to come before the pop, because it works on whichever story is current.
  Importer()->FinishPieceTable();
  Importer()->PopCurrentPieceTable();
  // Ownership passes on here and note_ is empty afterwards. The returned index replaces the -1 in
  // the note's own marks: for a note registered at 2, each of them becomes 2.
  const int32_t index = RegisterNote(std::move(note_), id_);
  for (FootNoteRunBase* run : selfReferenceRuns_) run->SetNoteIndex(index);
}

std::unique_ptr<FootNoteBase> FootNoteElementDestination::CreateNote() {
  return std::make_unique<FootNote>(DocumentModel());
}

int32_t FootNoteElementDestination::RegisterNote(std::unique_ptr<FootNoteBase> note,
                                                 const core::String& id) {
  return noted::OpenXmlOf(*Importer()).RegisterFootNote(std::move(note), id);
}

// Passes the address of this note's run list, so that the mark about to be inserted gets its index
// when the note closes.
Destination* FootNoteElementDestination::OnFootNoteReference(XmlReader&) {
  return new noted::SelfReferenceDestination<true>(Importer(), &SelfReferenceRuns());
}

std::unique_ptr<FootNoteBase> EndNoteElementDestination::CreateNote() {
  return std::make_unique<EndNote>(DocumentModel());
}

int32_t EndNoteElementDestination::RegisterNote(std::unique_ptr<FootNoteBase> note,
                                                const core::String& id) {
  return noted::OpenXmlOf(*Importer()).RegisterEndNote(std::move(note), id);
}

Destination* EndNoteElementDestination::OnEndNoteReference(XmlReader&) {
  return new noted::SelfReferenceDestination<false>(Importer(), &SelfReferenceRuns());
}

// Entry points of the run and section tables.

Destination* CreateFootNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                XmlReader&) {
  return new noted::NoteReferenceDestination<true>(&importer);
}

Destination* CreateEndNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                               XmlReader&) {
  return new noted::NoteReferenceDestination<false>(&importer);
}

// A footnote mark inside an endnote finds no footnote destination and gives null, as does one in
// the body text.
Destination* CreateFootNoteSelfReferenceDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) {
  FootNoteElementDestination* note =
      noted::NoteDestinationOnStack<FootNoteElementDestination>(importer);
  return note ? note->OnFootNoteReference(reader) : nullptr;
}

Destination* CreateEndNoteSelfReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                   XmlReader& reader) {
  EndNoteElementDestination* note =
      noted::NoteDestinationOnStack<EndNoteElementDestination>(importer);
  return note ? note->OnEndNoteReference(reader) : nullptr;
}

// The section is looked up when the element is met, so a later change of the current section does
// not redirect these values.
Destination* CreateSectionFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new noted::NotePropertiesDestination(&importer, &importer.CurrentSection()->FootNote(),
                                              true);
}

Destination* CreateSectionEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new noted::NotePropertiesDestination(&importer, &importer.CurrentSection()->EndNote(),
                                              false);
}

// Document-wide settings have no store of their own here: they go into the first section, and a
// value read later for that same section overwrites them.
Destination* CreateDocumentFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new noted::NotePropertiesDestination(&importer, &noted::FirstSection(importer).FootNote(),
                                              true);
}

Destination* CreateDocumentEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new noted::NotePropertiesDestination(&importer, &noted::FirstSection(importer).EndNote(),
                                              false);
}

}  // namespace qv::wp
