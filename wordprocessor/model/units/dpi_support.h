// The screen resolution carried by the document model and the unit converters.
#pragma once

namespace qv::wp {

// A resolution in dots per inch for both axes and the one value used where a single
// resolution is needed. The screen's own resolution is read once at start-up (96 when
// there is no real screen) and never refreshed.
class DpiSupport {
 public:
  // The screen resolution for all three values.
  DpiSupport();
  // ScreenDpi() takes the horizontal value.
  DpiSupport(float screenDpiX, float screenDpiY);
  DpiSupport(float screenDpiX, float screenDpiY, float screenDpi);

  float ScreenDpiX() const { return screenDpiX_; }
  float ScreenDpiY() const { return screenDpiY_; }
  float ScreenDpi() const { return screenDpi_; }

  // The process-wide screen resolution (the screen's vertical logical resolution; the
  // horizontal one is not read).
  static float GetScreenDpiX();
  static float GetScreenDpiY();
  static float GetScreenDpi();

 private:
  float screenDpiX_;
  float screenDpiY_;
  float screenDpi_;
};

}  // namespace qv::wp
