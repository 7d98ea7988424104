// The metafile player over arbitrary bytes: its interpreter's loop, the record objects and
// the device context's queries, and playback of what reads as an EMF or a WMF onto a
// recording canvas and a small image surface.
#include "core/exception.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/graphics/metafile_play_interpreter.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace pg = qv::platform::graphics;

// Calls the accessors of one record object; each may refuse the record.
void TouchPlayedRecord(const pg::EnhMetaObj& obj) {
  // The casts are tried in order and the first match wins, so a record that fits several of these
  // types is touched only through the earliest branch.
  if (auto* h = dynamic_cast<const pg::EnhMetaHeaderObj*>(&obj)) {
    h->Extension();
    h->Description();
    h->PixelFormatDescriptor();
  } else if (auto* e = dynamic_cast<const pg::EoFObj*>(&obj)) {
    e->NSizeLast();
  } else if (auto* p = dynamic_cast<const pg::EMRPolyPolygon16Obj*>(&obj)) {
    // Both loops stop at 64, so whatever counts the record reports, it costs at most 64 * 64 =
    // 4096 point reads.
    for (uint32_t i = 0; i < p->NPolys() && i < 64; ++i)
      for (uint32_t j = 0; j < p->PointCount(i) && j < 64; ++j) p->GetPolyPoint(i, j);
  } else if (auto* p32 = dynamic_cast<const pg::EMRPolyPolygonObj*>(&obj)) {
    for (uint32_t i = 0; i < p32->NPolys() && i < 64; ++i)
      for (uint32_t j = 0; j < p32->PointCount(i) && j < 64; ++j) p32->GetPolyPoint(i, j);
  } else if (auto* c = dynamic_cast<const pg::EMRExtSelectClipRgnObj*>(&obj)) {
    for (uint32_t i = 0; i < c->RegionCount() && i < 64; ++i) c->GetRegion(i);
  } else if (auto* b = dynamic_cast<const pg::EMRCreateBrushObj*>(&obj)) {
    b->CountMonoColors();
    b->PixelFormat();
    b->GetBitmap32OutOf1();
  } else if (auto* a = dynamic_cast<const pg::EMRAlphaBlendObj*>(&obj)) {
    a->GetBitmap24();
  } else if (auto* bm = dynamic_cast<const pg::EMRBitmap*>(&obj)) {
    bm->GetBitmap(pg::EMRGetBitmapMethod::egmFlipVertical);
  } else if (auto* t = dynamic_cast<const pg::EMRExtTextOutWObj*>(&obj)) {
    t->TextLength();
    t->OutputDy();
    t->OutputString(u"Serif", true);
  } else if (auto* s = dynamic_cast<const pg::EMRSmallTextOutObj*>(&obj)) {
    // The casts to void give both arms of the conditional one type, whatever the two calls return.
    s->IsANSI() ? (void)s->OutputStringANSI() : (void)s->OutputStringWide();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input of exactly 1 << 20 = 1048576 bytes still runs; one byte more is skipped.
  if (size > qv::fuzz::kMaxInputSize) return 0;
  pg::EmfInterpreter player({data, size});
  try {
    // A throw here does not end the run: the records and device context the player holds by then
    // are still queried below.
    player.PlayMetaFile();
  } catch (const qv::core::Exception&) {
  }
  for (const auto& obj : player.EMRList()) {
    // The try sits inside the loop so that a record that refuses ends only its own accessors and
    // the next one is still visited.
    try {
      TouchPlayedRecord(*obj);
    } catch (const qv::core::Exception&) {
    }
  }
  const auto& dc = player.DC();
  try {
    dc.PenStyleEntry();
    dc.FontFamily();
    dc.LineOrientation();
    for (uint32_t ih = 0; ih < player.EMRLastCreated().size() && ih < 64; ++ih)
      dc.BrushAverageColor(ih, player.EMRLastCreated());
  } catch (const qv::core::Exception&) {
  }
  // These two calls stand outside any try, so an exception from them would end the run as a crash.
  player.ToDevice(1e9, -1e9);
  player.LengthToDevice(1e9);

  // Optional, so that the picture outlives the try block; the catch returns, so it is set wherever
  // it is dereferenced below.
  std::optional<pg::Metafile> picture;
  try {
    picture = pg::Metafile::Load({data, size});
  } catch (const qv::core::Exception&) {
    return 0;
  }
  try {
    pg::EmfCanvas recording(120, 90, u"fuzz");
    pg::PlayMetafile(recording, *picture, {0, 0, 120, 90});
    // Taken as corners, x runs from 100 back to 4 and y from 80 back to 6, on the canvas that
    // already holds the first playback.
    pg::PlayMetafile(recording, *picture, {100, 80, 4, 6});  // mirrored and small
    pg::ImageCanvas surface(48, 36);
    pg::PlayMetafile(surface, *picture, {0, 0, 48, 36});
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
