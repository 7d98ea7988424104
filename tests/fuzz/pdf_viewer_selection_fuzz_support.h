// Selecting in a loaded PDF viewer for the fuzz targets: clicks, drags and a rectangle at
// points taken from the input's last bytes, then every caret move, with the text of each
// selection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/viewer_control.h"

namespace qv::fuzz {

// Gestures at points from the input's last 16 bytes (some presses close enough in time to
// count as double clicks), a rectangle, then every caret key with and without Shift and
// Ctrl from the caret they leave, or from the first word. The viewer's clock hook is set
// for the gestures only.
inline void SelectInPdfViewer(pdf::PDFCustomViewer& viewer, const uint8_t* data, size_t size,
                              pdf::ManualTimerClock& clock) {
  pdf::PDFViewerSelectionController& selection = viewer.SelectionController();
  int64_t now = 0;
  const auto hostClock = viewer.Hooks.Clock;
  viewer.Hooks.Clock = [&now] { return now; };
  const auto point = [&](size_t i) {
    const core::Size client = viewer.ClientSize();
    const uint8_t x = size > i ? data[size - 1 - i] : 0, y = size > i + 1 ? data[size - 2 - i] : 0;
    return core::Point{x * (client.Width + 40) / 255 - 20, y * (client.Height + 40) / 255 - 20};
  };
  try {
    for (size_t i = 0; i < 16; i += 4) {
      const core::Point a = point(i), b = point(i + 2);
      const pdf::PDFViewerShiftState shift{(a.X & 1) != 0, false};
      selection.MouseDown(pdf::PDFViewerMouseButton::Left, shift, a.X, a.Y);
      selection.MouseMove(shift, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
      selection.MouseMove(shift, b.X, b.Y);
      selection.MouseUp(shift, b.X, b.Y);
      now += (a.Y & 1) ? 100 : 1000;
      selection.MouseDown(pdf::PDFViewerMouseButton::Left, {}, b.X, b.Y);
      selection.MouseUp({}, b.X, b.Y);
    }
    selection.Select(core::Rect{point(0).X, point(0).Y, point(2).X, point(2).Y}, true);
    selection.AsText();
    clock.Advance(20);
    if (!selection.Caret().IsValid())
      selection.SetCaretPosition(pdf::PDFTextPosition::Create(0, 1, 0));
    for (pdf::PDFViewerKey key :
         {pdf::PDFViewerKey::Left, pdf::PDFViewerKey::Right, pdf::PDFViewerKey::Up,
          pdf::PDFViewerKey::Down, pdf::PDFViewerKey::Home, pdf::PDFViewerKey::End})
      for (int32_t modifiers = 0; modifiers < 4; ++modifiers)
        for (int32_t repeat = 0; repeat < 3; ++repeat)
          selection.KeyDown(key, {(modifiers & 1) != 0, (modifiers & 2) != 0});
    selection.AsText();
    selection.MakeSelectionVisible();
    selection.Clear();
  } catch (const core::Exception&) {
  }
  viewer.Hooks.Clock = hostClock;
}

}  // namespace qv::fuzz
