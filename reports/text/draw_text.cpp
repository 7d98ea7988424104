// The shared text layout object and its lock.
#include "reports/text/draw_text.h"

#include <mutex>

namespace qv::report::text {

namespace {

class DrawTextSingletone : public DrawText {
 public:
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace

DrawText& SharedDrawText() {
  static DrawTextSingletone shared;
  return shared;
}

}  // namespace qv::report::text
