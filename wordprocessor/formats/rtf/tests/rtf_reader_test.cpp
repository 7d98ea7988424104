// The RTF reader core: tokens, groups, decoding, tables of fonts and colours, formatting
// application and the document-level destinations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

class RtfReaderFixture : public ::testing::Test {
 protected:
  RtfReaderFixture() {
    RegisterWordProcessorFormats();
    model = DocumentModel::CreateNew();
  }
  ~RtfReaderFixture() override {
    model.reset();
    UnregisterWordProcessorFormats();
  }
  // Reads through the importer itself, so that its errors reach the test.
  void Read(std::string_view rtf) {
    core::MemoryStream stream(rtf.data(), rtf.size());
    RtfImporter importer(model.get(), &options);
    importer.Import(stream);
  }
  PieceTable* Main() const { return static_cast<PieceTable*>(model->MainPieceTable()); }
  std::vector<core::String> Paragraphs() const {
    std::vector<core::String> result;
    PieceTable* story = Main();
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const SimpleParagraph* p = story->Paragraphs().GetItem(i);
      core::String text;
      for (int32_t r = p->FirstRunIndex(); r < p->LastRunIndex(); ++r) text += story->GetRunText(r);
      result.push_back(text);
    }
    return result;
  }

  std::unique_ptr<DocumentModel> model;
  RtfDocumentImporterOptions options;
};

TEST_F(RtfReaderFixture, PlainText) {
  Read("{\\rtf1 Hello\\par World}");
  EXPECT_EQ(Paragraphs(), (std::vector<core::String>{u"Hello", u"World"}));
}

}  // namespace
}  // namespace qv::wp
