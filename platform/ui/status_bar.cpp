// The status bar over a panel, the track bar over a Qt slider and the progress bar over
// Qt's.
#include "platform/ui/status_bar.h"

#include <QProgressBar>
#include <QSlider>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// The text panel is a member of the bar rather than an added control; aligned Client, it takes the
// width that controls aligned Right leave free.
StatusBar::StatusBar() {
  SetHeight(kHeight);
  SetPadding(4, 1, 4, 1);
  SetSpacing(6);
  text_.SetParent(*this, Align::Client);
}

StatusBar::~StatusBar() = default;

namespace {
QSlider* TrackBarSlider(const Widget& w) {
  return static_cast<QSlider*>(NativeWidget(w));
}
}  // namespace

TrackBar::TrackBar() : Widget(new QSlider(Qt::Horizontal)) {
  QSlider* s = TrackBarSlider(*this);
  s->setTracking(true);
  // Qt emits valueChanged for changes made by code as well as by the user; programmatic_ tells
  // them apart. The handler is copied so that it may replace OnChange while it runs.
  QObject::connect(s, &QSlider::valueChanged, s, [this](int) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}

TrackBar::~TrackBar() = default;

void TrackBar::SetRange(int min, int max) {
  // Narrowing the range can move the slider: at position 80, a range of 0 to 50 pulls it to 50.
  // The flag keeps that change from raising OnChange.
  programmatic_ = true;
  if (QSlider* s = TrackBarSlider(*this)) s->setRange(min, max);
  programmatic_ = false;
}
int TrackBar::Min() const {
  QSlider* s = TrackBarSlider(*this);
  return s ? s->minimum() : 0;
}
int TrackBar::Max() const {
  QSlider* s = TrackBarSlider(*this);
  return s ? s->maximum() : 0;
}
int TrackBar::Position() const {
  QSlider* s = TrackBarSlider(*this);
  return s ? s->value() : 0;
}
void TrackBar::SetPosition(int position) {
  programmatic_ = true;
  if (QSlider* s = TrackBarSlider(*this)) s->setValue(position);
  programmatic_ = false;
}
void TrackBar::UserSetPosition(int position) {
  if (QSlider* s = TrackBarSlider(*this); s && s->isEnabled()) s->setValue(position);
}

ProgressBar::ProgressBar() : Widget(new QProgressBar()) {
  static_cast<QProgressBar*>(NativeWidget(*this))->setTextVisible(false);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetRange(int min, int max) {
  if (auto* b = static_cast<QProgressBar*>(NativeWidget(*this))) b->setRange(min, max);
}
int ProgressBar::Position() const {
  auto* b = static_cast<QProgressBar*>(NativeWidget(*this));
  return b ? b->value() : 0;
}
void ProgressBar::SetPosition(int position) {
  auto* b = static_cast<QProgressBar*>(NativeWidget(*this));
  // QProgressBar ignores a value outside its range instead of clamping it as the slider does, so
  // SetRange has to come before positions that need the wider range.
  if (!b || b->value() == position) return;
  b->setValue(position);
  if (b->isVisible()) b->repaint();
}

}  // namespace qv::platform::ui
