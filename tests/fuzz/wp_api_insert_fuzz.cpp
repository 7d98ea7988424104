// Content inserted through the document interface: the first byte picks the format (RTF,
// WordprocessingML, plain text, RTF text) and whether the content goes in inside a paragraph
// or is appended as one of its own; the rest is the content. Whatever it holds, the range
// answered lies in the story, the story keeps its final paragraph, the exports of the whole
// story run, and undo brings the story's text back.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/exception.h"
#include "core/stream.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

namespace wp = qv::wp;

[[noreturn]] void InsertFuzzFailure(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

qv::core::String InsertFuzzStoryText(wp::PieceTable& story) {
  return story.GetPlainText(
      wp::DocumentModelPosition::FromLogPosition(&story, 0),
      wp::DocumentModelPosition::FromLogPosition(&story, story.DocumentEndLogPosition()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static const bool registered = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)registered;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t options = input.Byte();
  const std::vector<uint8_t> content = qv::fuzz::AsVector(input.Rest());

  auto server = wp::NativeRichTextDocumentServer::Create();
  wp::DocumentModel& model = *server->GetDocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
  story.InsertPlainText(0, u"before\rafter");
  model.History()->Clear();
  const qv::core::String before = InsertFuzzStoryText(story);
  std::shared_ptr<wp::NativeDocument> document = server->NativeInnerServer()->GetNativeDocument();

  static const wp::RichTextDocumentFormat kFormats[] = {wp::RichTextDocumentFormat::Rtf,
                                                        wp::RichTextDocumentFormat::OpenXml,
                                                        wp::RichTextDocumentFormat::PlainText};
  const bool append = options & 0x80;
  std::shared_ptr<wp::NativeDocumentRange> range;
  try {
    if ((options & 3) == 3) {
      qv::core::String text;
      for (const uint8_t byte : content) text += static_cast<char16_t>(byte);
      range = append ? document->AppendRtfText(text)
                     : document->InsertRtfText(*document->CreatePosition(3), text);
    } else {
      qv::core::MemoryStream stream(content);
      const wp::RichTextDocumentFormat format = kFormats[options & 3];
      range = append
                  ? document->AppendDocumentContent(stream, format)
                  : document->InsertDocumentContent(*document->CreatePosition(3), stream, format);
    }
  } catch (const qv::core::Exception&) {
    // A reader's error: the document stays as it was.
    if (model.IsUpdateLocked()) InsertFuzzFailure("a failed insertion left the update open");
    if (InsertFuzzStoryText(story) != before) InsertFuzzFailure("a failed insertion changed text");
    return 0;
  }
  if (story.Paragraphs().Count() < 1) InsertFuzzFailure("the insertion left no paragraph");
  const int32_t start = range->NormalizedStart().LogPosition();
  const int32_t end = range->NormalizedEnd().LogPosition();
  if (start < 0 || end < start || end > story.DocumentEndLogPosition() + 1)
    InsertFuzzFailure("the range answered lies outside the story");
  (void)document->GetText(*document->Range());
  (void)document->GetRtfText(*document->Range());
  while (model.History()->CanUndo()) model.Undo();
  if (InsertFuzzStoryText(story) != before) InsertFuzzFailure("undo did not bring the text back");
  return 0;
}
