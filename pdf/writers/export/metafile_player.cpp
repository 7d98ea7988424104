// Enhanced metafiles played on the PDF report canvas.
#include "pdf/writers/export/metafile_player.h"

#include "pdf/writers/export/report_canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play_canvas.h"

namespace qv::pdf {

namespace pg = platform::graphics;

namespace {

class PSPDFMetaFilePlayer : public pg::EmfCanvasPlayer {
 public:
  using pg::EmfCanvasPlayer::EmfCanvasPlayer;

 protected:
  int64_t RestoreLevels(int32_t) const override { return -1; }
  // The canvas's clip holds; the rectangle bounds only the clips the records set.
  bool ClipToDestination() const override { return false; }
};

}  // namespace

void PSPDFMetaFileExportProvider::Render(const pg::EmfMetafile& metafile, const core::Rect& rect) {
  // The picture is drawn from its rectangle's corner: the window origin moves there.
  const core::Rect r = canvas_.AbsoluteRect(rect);
  const core::Point origin = canvas_.WindowOrigin();
  canvas_.SaveState();
  canvas_.SetWindowOrigin({-r.Left, -r.Top});
  struct Back {
    PSPDFReportRenderCanvas& C;
    core::Point Origin;
    ~Back() {
      C.SetWindowOrigin(Origin);
      C.RestoreState();
    }
  } back{canvas_, origin};
  PSPDFMetaFilePlayer(canvas_, metafile, {0, 0, r.Width(), r.Height()}).Play();
}

void PSPDFDrawMetafile(PSPDFReportRenderCanvas& canvas, const pg::GraphicMetafile& graphic,
                       const core::Rect& rect) {
  const pg::Metafile* metafile = graphic.GetMetafile();
  if (!metafile || rect.Width() <= 0 || rect.Height() <= 0) return;
  PSPDFMetaFileExportProvider provider(canvas);
  if (const pg::EmfMetafile* emf = metafile->Emf())
    provider.Render(*emf, rect);
  else
    provider.Render(metafile->ToEmf(), rect);
}

}  // namespace qv::pdf
