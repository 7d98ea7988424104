// The fixture of the RTF reader tests: a model, a read through the importer itself (its
// errors reach the test, its tables stay), and the texts and fonts of what was read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp::test {

using Texts = std::vector<core::String>;

// Keeps the length of every string the decoder hands over in one piece.
class TextRecordingDestination : public DefaultDestination {
 public:
  TextRecordingDestination(RtfImporter* importer, wp::PieceTable* pieceTable,
                           std::vector<size_t>* lengths)
      : DefaultDestination(importer, pieceTable), lengths_(lengths) {}
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override {
    return std::make_unique<TextRecordingDestination>(importer_, PieceTable(), lengths_);
  }

 protected:
  void HandleText(core::StringView text) override {
    lengths_->push_back(text.size());
    DefaultDestination::HandleText(text);
  }

 private:
  std::vector<size_t>* lengths_;
};

class RecordingRtfImporter : public RtfImporter {
 public:
  using RtfImporter::RtfImporter;
  std::unique_ptr<RichTextRtfDestinationBase> CreateDefaultDestination() override {
    return std::make_unique<TextRecordingDestination>(this, PieceTable(), &Lengths);
  }
  std::vector<size_t> Lengths;
};

class RtfReaderFixture : public ::testing::Test {
 protected:
  RtfReaderFixture() {
    RegisterWordProcessorFormats();
    model = DocumentModel::CreateNew();
  }
  ~RtfReaderFixture() override {
    importer.reset();
    model.reset();
    UnregisterWordProcessorFormats();
  }
  // Reads through the importer itself, so that its errors reach the test; the importer
  // stays for its tables.
  void Read(std::string_view rtf) {
    core::MemoryStream stream(rtf.data(), rtf.size());
    importer = std::make_unique<RecordingRtfImporter>(model.get(), &options);
    importer->SetUpdateFields(updateFields);
    importer->Import(stream);
  }
  // The error's message, empty when the read succeeds.
  std::string ReadError(std::string_view rtf) {
    // A failed read leaves its model in set-content mode: each read gets a new one.
    model = DocumentModel::CreateNew();
    try {
      Read(rtf);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  PieceTable* Main() const { return static_cast<PieceTable*>(model->MainPieceTable()); }
  Texts Paragraphs() const {
    Texts result;
    PieceTable* story = Main();
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const SimpleParagraph* p = story->Paragraphs().GetItem(i);
      core::String text;
      for (int32_t r = p->FirstRunIndex(); r < p->LastRunIndex(); ++r) text += story->GetRunText(r);
      result.push_back(text);
    }
    return result;
  }
  // A story's text with its marks (paragraphs joined with "|").
  static core::String StoryText(const PieceTable& story) {
    core::String text;
    for (int32_t i = 0; i < story.Paragraphs().Count(); ++i) {
      const SimpleParagraph* p = story.Paragraphs().GetItem(i);
      if (i > 0) text += u"|";
      for (int32_t r = p->FirstRunIndex(); r < p->LastRunIndex(); ++r) text += story.GetRunText(r);
    }
    return text;
  }
  core::String Text() const {
    core::String text;
    for (const core::String& p : Paragraphs()) text += (text.empty() ? u"" : u"|") + p;
    return text;
  }
  // The effective character values of the run holding the log position.
  CharacterFormattingInfo CharactersAt(int32_t logPosition) const {
    PieceTable* story = Main();
    int32_t at = 0;
    CharacterFormattingInfo info;
    for (int32_t r = 0; r < story->Runs().Count(); ++r) {
      TextRunBase* run = story->Runs().GetItem(r);
      if (logPosition < at + run->GetLength()) {
        info.CopyFrom(run->GetMergedCharacterProperties()->Info());
        return info;
      }
      at += run->GetLength();
    }
    return info;
  }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(Main()->Paragraphs().GetItem(index));
  }
  // The effective paragraph values.
  ParagraphFormattingInfo ParagraphValues(int32_t index) const {
    ParagraphFormattingInfo info;
    info.CopyFrom(ParagraphAt(index)->GetMergedParagraphProperties()->Info());
    return info;
  }
  // The effective font of the character at the log position.
  core::String FontAt(int32_t logPosition) const {
    PieceTable* story = Main();
    int32_t at = 0;
    for (int32_t r = 0; r < story->Runs().Count(); ++r) {
      TextRunBase* run = story->Runs().GetItem(r);
      if (logPosition < at + run->GetLength())
        return run->GetMergedCharacterProperties()->Info().FontName();
      at += run->GetLength();
    }
    return {};
  }

  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<RecordingRtfImporter> importer;
  RtfDocumentImporterOptions options;
  bool updateFields = true;
};

}  // namespace qv::wp::test
