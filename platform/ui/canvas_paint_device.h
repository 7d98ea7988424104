// Qt's painter onto a graphics canvas, for the implementation of platform/ui and of the
// views built on it (engines and the shell never include this): a paint device whose
// engine hands rectangles, lines, polygons, paths, images and text to the canvas, text as
// text so that a PDF canvas keeps it searchable. The views print their pages through it.
#pragma once

#include <QPaintDevice>
#include <memory>

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::ui {

class CanvasPaintEngine;

class CanvasPaintDevice : public QPaintDevice {
 public:
  // A device of width x height pixels (96 to the inch, as the screen's) drawn on `canvas`
  // with its top-left corner at (originX, originY) of the canvas and each pixel `scale`
  // canvas units wide. The canvas must outlive the device.
  CanvasPaintDevice(graphics::Canvas& canvas, int width, int height, double scale, double originX,
                    double originY);
  ~CanvasPaintDevice() override;
  CanvasPaintDevice(const CanvasPaintDevice&) = delete;
  CanvasPaintDevice& operator=(const CanvasPaintDevice&) = delete;

  // Leaves out text and shapes wholly outside this rectangle of the device (a page of a
  // larger view), so that a PDF page holds only what it shows.
  void SetVisibleRect(double x, double y, double width, double height);

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  int width_, height_;
  std::unique_ptr<CanvasPaintEngine> engine_;
};

}  // namespace qv::platform::ui
