// The view's metafile that the report export's PDF converter plays.
#include "reports/export/pdf/emf_interpreter.h"

#include "core/stream.h"
#include "reports/export/common/export_pictures.h"
#include "reports/graphics/graphic_canvas_helpers.h"
#include "reports/model/views/view.h"

namespace qv::report {

std::unique_ptr<core::MemoryStream> GetPictureVectorStream(View& view, bool useHelper) {
  std::unique_ptr<GraphicCanvasHelper> helper;
  if (useHelper) helper = GetPictureViewGraphic(&view);
  if (helper) helper->SwitchFullOpacity();
  // The helper switches back however drawing ends.
  struct OpacityBack {
    GraphicCanvasHelper* Helper;
    ~OpacityBack() {
      if (Helper) Helper->SwitchFullOpacity();
    }
  } back{helper.get()};
  auto stream = std::make_unique<core::MemoryStream>();
  const std::vector<uint8_t> bytes = view.GetVectorGraphic(false).Write();
  stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

}  // namespace qv::report
