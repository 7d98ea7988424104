// The code of a table of contents as a document holds it, read by the Table of Contents
// dialog: the boxes it fills and the code it writes back. The written code reads back to the
// same boxes and the same code, so that OK without a change keeps the table as it was.
#include <cstdio>
#include <cstdlib>

#include "apps/docs/dialogs/table_of_contents_dialog.h"
#include "core/strings.h"
#include "core/text_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace core = qv::core;
  namespace docs = qv::apps::docs;
  // A field code is a line of switches.
  if (size > 16 * 1024) return 0;
  const core::String code = core::DecodeUtf8Text({data, size});
  docs::TableOfContentsDialog dialog(code);
  const core::String written = dialog.Code();
  dialog.PreviewEntries();
  core::String accepted;
  core::String message;
  dialog.Accept(accepted, message);
  docs::TableOfContentsDialog again(written);
  // The heading levels apply to a table of headings only; one of captions drops them.
  const bool headings = dialog.CaptionLabel().empty();
  if (again.Code() != written || again.CaptionLabel() != dialog.CaptionLabel() ||
      (headings && (again.LevelsText() != dialog.LevelsText() ||
                    again.UseOutlineLevels() != dialog.UseOutlineLevels())) ||
      again.ShowPageNumbers() != dialog.ShowPageNumbers() ||
      again.RightAlignPageNumbers() != dialog.RightAlignPageNumbers() ||
      again.UseHyperlinks() != dialog.UseHyperlinks()) {
    std::fprintf(stderr, "the written code reads back differently\n");
    std::abort();
  }
  return 0;
}
