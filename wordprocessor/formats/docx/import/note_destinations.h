// Footnotes and endnotes: the two parts' notes, each read into a story of its own, the
// references in runs, the notes' own marks, and the note properties of the document and of
// sections.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/formats/docx/import/document_destinations.h"

namespace qv::wp {

class FootNoteBase;
class FootNoteRunBase;

// w:footnotes and w:endnotes.
class FootNotesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

class EndNotesDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// One note: its story is the current one while it is read; its own mark runs take the
// note's index when it is registered at close.
class NoteElementDestinationBase : public BodyDestinationBase {
 public:
  explicit NoteElementDestinationBase(RichTextDestinationAndXmlBasedImporter* importer);
  ~NoteElementDestinationBase() override;
  const ElementHandlerTable& HandlerTable() const override { return ContentTable(); }
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;

  virtual Destination* OnFootNoteReference(XmlReader& reader) = 0;
  virtual Destination* OnEndNoteReference(XmlReader& reader) = 0;
  std::vector<FootNoteRunBase*>& SelfReferenceRuns() { return selfReferenceRuns_; }

 protected:
  virtual std::unique_ptr<FootNoteBase> CreateNote() = 0;
  // The note's index in the model's list; -1 (and the note dropped) for an empty id.
  virtual int32_t RegisterNote(std::unique_ptr<FootNoteBase> note, const core::String& id) = 0;

 private:
  std::unique_ptr<FootNoteBase> note_;
  core::String id_;
  std::vector<FootNoteRunBase*> selfReferenceRuns_;
};

class FootNoteElementDestination : public NoteElementDestinationBase {
 public:
  using NoteElementDestinationBase::NoteElementDestinationBase;
  Destination* OnFootNoteReference(XmlReader& reader) override;
  Destination* OnEndNoteReference(XmlReader&) override { return nullptr; }

 protected:
  std::unique_ptr<FootNoteBase> CreateNote() override;
  int32_t RegisterNote(std::unique_ptr<FootNoteBase> note, const core::String& id) override;
};

class EndNoteElementDestination : public NoteElementDestinationBase {
 public:
  using NoteElementDestinationBase::NoteElementDestinationBase;
  Destination* OnFootNoteReference(XmlReader&) override { return nullptr; }
  Destination* OnEndNoteReference(XmlReader& reader) override;

 protected:
  std::unique_ptr<FootNoteBase> CreateNote() override;
  int32_t RegisterNote(std::unique_ptr<FootNoteBase> note, const core::String& id) override;
};

// footnoteReference and endnoteReference: a note run for a known id; footnoteRef and
// endnoteRef: the note's own mark, handed to the note destination of their kind on the
// stack (skipped outside one).
Destination* CreateFootNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                XmlReader& reader);
Destination* CreateEndNoteReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                               XmlReader& reader);
Destination* CreateFootNoteSelfReferenceDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateEndNoteSelfReferenceDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                                   XmlReader& reader);
// footnotePr and endnotePr of a section (the current one) and of the document (the first
// section).
Destination* CreateSectionFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateSectionEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateDocumentFootNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);
Destination* CreateDocumentEndNotePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader);

}  // namespace qv::wp
