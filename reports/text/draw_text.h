// The text layout object of report text: one per report, and one shared instance for
// objects that belong to no report, whose callers bracket their use with Lock and
// Unlock.
#pragma once

namespace qv::report::text {

// Lays out and measures the text of text objects. Lock and Unlock do nothing for a
// report's own instance.
class DrawText {
 public:
  DrawText() = default;
  DrawText(const DrawText&) = delete;
  DrawText& operator=(const DrawText&) = delete;
  virtual ~DrawText() = default;

  virtual void Lock() {}
  virtual void Unlock() {}
};

// The shared instance; its Lock and Unlock take one process-wide lock.
DrawText& SharedDrawText();

}  // namespace qv::report::text
