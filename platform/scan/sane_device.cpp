// SANE calls behind the device layer.
#include "platform/scan/sane_device.h"

#include <dirent.h>
#include <poll.h>
#include <sane/sane.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace qv::platform::scan::sane {

namespace {

struct Library {
  bool initialised = false;
  int version = 0;
};

Library& TheLibrary() {
  static Library library;
  return library;
}

std::once_flag initOnce;

std::string Text(SANE_String_Const s) {
  return s ? std::string(s) : std::string();
}

// The ids of this process's threads, sorted.
std::vector<int> ThreadIds() {
  std::vector<int> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir))
      if (const int id = std::atoi(e->d_name); id > 0) ids.push_back(id);
    closedir(dir);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A thread's name; a new thread has its creator's until it is given one of its own.
std::string ThreadName(int id) {
  std::string name;
  if (FILE* f = std::fopen(("/proc/self/task/" + std::to_string(id) + "/comm").c_str(), "r")) {
    char buffer[64] = {};
    if (std::fgets(buffer, sizeof buffer, f)) name = buffer;
    std::fclose(f);
  }
  return name;
}

bool ThreadAlive(int id) {
  return access(("/proc/self/task/" + std::to_string(id)).c_str(), F_OK) == 0;
}

constexpr auto kBackendThreadWait = std::chrono::seconds(5);

constexpr unsigned kRedPass = 1, kGreenPass = 2, kBluePass = 4;
constexpr unsigned kAllPasses = kRedPass | kGreenPass | kBluePass;

unsigned PassOf(SANE_Frame format) {
  switch (format) {
    case SANE_FRAME_RED:
      return kRedPass;
    case SANE_FRAME_GREEN:
      return kGreenPass;
    case SANE_FRAME_BLUE:
      return kBluePass;
    default:
      return 0;
  }
}

}  // namespace

bool EnsureInitialised() {
  std::call_once(initOnce, [] {
    SANE_Int version = 0;
    // No authorisation callback: devices that need a password are not offered one.
    if (sane_init(&version, nullptr) == SANE_STATUS_GOOD) {
      TheLibrary().initialised = true;
      TheLibrary().version = version;
    }
  });
  return TheLibrary().initialised;
}

int VersionCode() {
  return TheLibrary().version;
}

std::vector<DeviceInfo> ListDevices() {
  std::vector<DeviceInfo> out;
  if (!EnsureInitialised()) return out;
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return out;
  for (const SANE_Device** d = list; *d; ++d) {
    if (!(*d)->name || !*(*d)->name) continue;
    out.push_back({Text((*d)->name), Text((*d)->vendor), Text((*d)->model), Text((*d)->type)});
  }
  return out;
}

std::string StatusText(int status) {
  return Text(sane_strstatus(static_cast<SANE_Status>(status)));
}

bool Option::IsScalar() const {
  return (Type == ValueType::Bool || Type == ValueType::Int || Type == ValueType::Fixed) &&
         Size == static_cast<int>(sizeof(SANE_Word));
}

std::unique_ptr<Device> Device::Open(const std::string& name, int& status) {
  status = SANE_STATUS_INVAL;
  if (!EnsureInitialised()) return nullptr;
  SANE_Handle h = nullptr;
  status = sane_open(name.c_str(), &h);
  if (status != SANE_STATUS_GOOD || !h) {
    if (status == SANE_STATUS_GOOD) status = SANE_STATUS_INVAL;
    return nullptr;
  }
  std::unique_ptr<Device> d(new Device(h, name));
  d->ReloadOptions();
  return d;
}

Device::~Device() {
  sane_cancel(handle_);
  sane_close(handle_);
}

void Device::ReloadOptions() {
  options_.clear();
  // Option 0 holds the number of options.
  SANE_Int count = 0;
  if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
    return;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!d) continue;
    Option o;
    o.Index = i;
    o.Name = Text(d->name);
    o.Title = Text(d->title);
    o.Description = Text(d->desc);
    switch (d->type) {
      case SANE_TYPE_BOOL:
        o.Type = ValueType::Bool;
        break;
      case SANE_TYPE_INT:
        o.Type = ValueType::Int;
        break;
      case SANE_TYPE_FIXED:
        o.Type = ValueType::Fixed;
        break;
      case SANE_TYPE_STRING:
        o.Type = ValueType::String;
        break;
      case SANE_TYPE_BUTTON:
        o.Type = ValueType::Button;
        break;
      default:
        o.Type = ValueType::Group;
        break;
    }
    o.Unit = d->unit;
    o.Size = d->size;
    o.Active = SANE_OPTION_IS_ACTIVE(d->cap);
    o.Settable = SANE_OPTION_IS_SETTABLE(d->cap);
    o.Advanced = (d->cap & SANE_CAP_ADVANCED) != 0;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : static_cast<double>(w); };
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
      o.Constraint = ConstraintType::Range;
      o.Min = number(d->constraint.range->min);
      o.Max = number(d->constraint.range->max);
      o.Quant = number(d->constraint.range->quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
      o.Constraint = ConstraintType::WordList;
      const SANE_Word n = d->constraint.word_list[0];
      for (SANE_Word k = 1; k <= n && k <= 4096; ++k)
        o.Words.push_back(number(d->constraint.word_list[k]));
    } else if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
      o.Constraint = ConstraintType::StringList;
      for (const SANE_String_Const* s = d->constraint.string_list; *s && o.Strings.size() < 4096;
           ++s)
        o.Strings.push_back(*s);
    }
    options_.push_back(std::move(o));
  }
}

const Option* Device::Find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.Name == name) return &o;
  return nullptr;
}

bool Device::GetNumber(const std::string& name, double& value) const {
  const Option* o = Find(name);
  if (!o || !o->Active || !o->IsScalar()) return false;
  SANE_Word w = 0;
  if (sane_control_option(handle_, o->Index, SANE_ACTION_GET_VALUE, &w, nullptr) !=
      SANE_STATUS_GOOD)
    return false;
  value = o->Type == ValueType::Fixed ? SANE_UNFIX(w) : static_cast<double>(w);
  return true;
}

bool Device::SetNumber(const std::string& name, double value) {
  const Option* o = Find(name);
  if (!o || !o->Active || !o->Settable || !o->IsScalar()) return false;
  const double limit = o->Type == ValueType::Fixed ? 32767.0 : 2147483647.0;
  if (!std::isfinite(value) || std::fabs(value) > limit) return false;
  SANE_Word w = 0;
  if (o->Type == ValueType::Fixed)
    w = static_cast<SANE_Word>(std::lround(value * 65536.0));
  else if (o->Type == ValueType::Bool)
    w = value != 0 ? SANE_TRUE : SANE_FALSE;
  else
    w = static_cast<SANE_Word>(std::lround(value));
  return Control(*o, &w);
}

bool Device::GetString(const std::string& name, std::string& value) const {
  const Option* o = Find(name);
  if (!o || !o->Active || o->Type != ValueType::String || o->Size <= 0 || o->Size > 65536)
    return false;
  std::string buf(static_cast<size_t>(o->Size) + 1, '\0');
  if (sane_control_option(handle_, o->Index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) !=
      SANE_STATUS_GOOD)
    return false;
  value.assign(buf.c_str());
  return true;
}

bool Device::SetString(const std::string& name, const std::string& value) {
  const Option* o = Find(name);
  if (!o || !o->Active || !o->Settable || o->Type != ValueType::String || o->Size <= 0 ||
      o->Size > 65536)
    return false;
  if (value.size() + 1 > static_cast<size_t>(o->Size)) return false;
  std::string buf(static_cast<size_t>(o->Size), '\0');
  std::memcpy(buf.data(), value.data(), value.size());
  return Control(*o, buf.data());
}

bool Device::Press(const std::string& name) {
  const Option* o = Find(name);
  if (!o || !o->Active || !o->Settable || o->Type != ValueType::Button) return false;
  return Control(*o, nullptr);
}

bool Device::Control(const Option& option, void* value) {
  SANE_Int info = 0;
  const SANE_Status st =
      sane_control_option(handle_, option.Index, SANE_ACTION_SET_VALUE, value, &info);
  // Setting one option may change which others are active and what they allow.
  if (info & SANE_INFO_RELOAD_OPTIONS) ReloadOptions();
  return st == SANE_STATUS_GOOD;
}

void Device::BeginAcquisition() {
  const std::lock_guard<std::mutex> lock(cancelLock_);
  cancelled_ = false;
  cancelPending_ = false;
  firstFrame_ = true;
  // The image before ended with passes to come: a backend may offer them next.
  if (passesStarted_ != 0) passesLacking_ = kAllPasses & ~passesStarted_;
  passesStarted_ = 0;
}

int Device::Start() {
  // A cancel before this frame (before the first, or between two) ends the acquisition: it
  // is seen here under the cancel's lock, so it cannot slip in before the backend's start.
  if (!BeginCall(true)) return SANE_STATUS_CANCELLED;
  unsigned pass = 0;
  bool lastFrame = true;
  int st = StartFrame(pass, lastFrame);
  if (std::exchange(firstFrame_, false) && st == SANE_STATUS_GOOD && pass != 0) {
    // A pass the unfinished image lacked continues that image: it is ended, and the next
    // start asked for, until a pass of a new image comes (each is skipped once at most).
    while ((passesLacking_ & pass) != 0 && st == SANE_STATUS_GOOD && !cancelled_) {
      passesLacking_ &= ~pass;
      SettleBackend();
      sane_cancel(handle_);
      st = StartFrame(pass, lastFrame);
    }
    passesLacking_ = 0;
  }
  if (st == SANE_STATUS_GOOD) passesStarted_ = pass != 0 && !lastFrame ? passesStarted_ | pass : 0;
  // A cancel that came during the start is made now that the frame is set up.
  if (EndCall() && st == SANE_STATUS_GOOD) st = SANE_STATUS_CANCELLED;
  return st;
}

int Device::StartFrame(unsigned& pass, bool& lastFrame) {
  const std::vector<int> before = ThreadIds();
  const SANE_Status st = sane_start(handle_);
  const std::vector<int> after = ThreadIds();
  // The backend's threads are the ones that appeared during the call and carry this
  // thread's name (threads the rest of the process started meanwhile have names of their own).
  backendThreads_.clear();
  const std::string name = ThreadName(static_cast<int>(gettid()));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(backendThreads_));
  std::erase_if(backendThreads_, [&](int id) { return ThreadName(id) != name; });
  SANE_Int fd = -1;
  selectFd_ =
      st == SANE_STATUS_GOOD && sane_get_select_fd(handle_, &fd) == SANE_STATUS_GOOD ? fd : -1;
  struct stat file {};
  if (selectFd_ >= 0 && fstat(selectFd_, &file) != 0) selectFd_ = -1;
  selectFile_ = {file.st_dev, file.st_ino};
  frameBytes_ = -1;
  frameRead_ = 0;
  pass = 0;
  lastFrame = true;
  SANE_Parameters sp{};
  if (st == SANE_STATUS_GOOD && sane_get_parameters(handle_, &sp) == SANE_STATUS_GOOD) {
    pass = PassOf(sp.format);
    lastFrame = sp.last_frame != SANE_FALSE;
  }
  return st;
}

int Device::GetParameters(Parameters& p) {
  SANE_Parameters sp{};
  BeginCall();
  const SANE_Status st = sane_get_parameters(handle_, &sp);
  if (EndCall()) return SANE_STATUS_CANCELLED;
  if (st != SANE_STATUS_GOOD) return st;
  switch (sp.format) {
    case SANE_FRAME_GRAY:
      p.Kind = FrameKind::Gray;
      break;
    case SANE_FRAME_RGB:
      p.Kind = FrameKind::Rgb;
      break;
    case SANE_FRAME_RED:
      p.Kind = FrameKind::Red;
      break;
    case SANE_FRAME_GREEN:
      p.Kind = FrameKind::Green;
      break;
    case SANE_FRAME_BLUE:
      p.Kind = FrameKind::Blue;
      break;
    default:
      p.Kind = FrameKind::Other;
      break;
  }
  p.LastFrame = sp.last_frame != SANE_FALSE;
  p.BytesPerLine = sp.bytes_per_line;
  p.PixelsPerLine = sp.pixels_per_line;
  p.Lines = sp.lines;
  p.Depth = sp.depth;
  frameBytes_ = sp.lines > 0 && sp.bytes_per_line > 0
                    ? static_cast<long long>(sp.lines) * sp.bytes_per_line
                    : -1;
  return SANE_STATUS_GOOD;
}

bool Device::FrameMayEnd(int& max) {
  if (frameBytes_ >= 0) {
    // The backend may end the frame in the read that gives its last byte: every byte but
    // that one is read first.
    const long long left = frameBytes_ - frameRead_;
    if (left <= 1) return true;
    max = static_cast<int>(std::min<long long>(max, left - 1));
    return false;
  }
  if (selectFd_ < 0) return false;
  // Of unknown size: the last byte in the backend's descriptor is kept back until its
  // threads have ended (for a little while at most), as it may be the frame's last.
  const auto holdUntil = std::chrono::steady_clock::now() + kBackendThreadWait;
  for (;;) {
    pollfd p{selectFd_, POLLIN, 0};
    const int ready = poll(&p, 1, 20);
    if (cancelled_ || ready < 0 || (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return true;
    int waiting = 0;
    if (ready == 0 || ioctl(selectFd_, FIONREAD, &waiting) != 0 || waiting <= 0) continue;
    if (waiting > 1) {
      max = std::min(max, waiting - 1);
      return false;
    }
    if (!BackendThreadsAlive() || std::chrono::steady_clock::now() >= holdUntil) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool Device::FrameDescriptorOpen() const {
  struct stat file {};
  return selectFd_ >= 0 && fstat(selectFd_, &file) == 0 && file.st_dev == selectFile_.first &&
         file.st_ino == selectFile_.second;
}

bool Device::BackendThreadsAlive() const {
  return std::any_of(backendThreads_.begin(), backendThreads_.end(), ThreadAlive);
}

void Device::AwaitBackendThreads() {
  const auto end = std::chrono::steady_clock::now() + kBackendThreadWait;
  for (const int id : backendThreads_)
    while (ThreadAlive(id) && !cancelled_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A cancel still waits for them before it ends the frame.
  if (!cancelled_) backendThreads_.clear();
}

void Device::SettleBackend() {
  if (!FrameDescriptorOpen()) return;
  const auto end = std::chrono::steady_clock::now() + kBackendThreadWait;
  unsigned char scratch[4096];
  while (BackendThreadsAlive() && std::chrono::steady_clock::now() < end) {
    int waiting = 0;
    if (ioctl(selectFd_, FIONREAD, &waiting) == 0 && waiting > 1) {
      SANE_Int n = 0;
      const int max = std::min(waiting - 1, static_cast<int>(sizeof scratch));
      if (sane_read(handle_, scratch, max, &n) != SANE_STATUS_GOOD) return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

int Device::Read(unsigned char* data, int max, int& length) {
  length = 0;
  SANE_Int n = 0;
  if (selectFd_ < 0) {
    // Without the backend's descriptor a cancel must reach the backend while it reads: it is
    // what ends a read that waits for the device.
    if (!backendThreads_.empty() && FrameMayEnd(max)) AwaitBackendThreads();
    const SANE_Status st = sane_read(handle_, data, max, &n);
    length = st == SANE_STATUS_GOOD ? n : 0;
    frameRead_ += length;
    if (st != SANE_STATUS_GOOD) backendThreads_.clear();  // the frame has ended
    return st;
  }
  // With it the read begins only once there is data (or the frame has ended), so it does
  // not wait for the device, and a cancel meanwhile waits for the read.
  BeginCall();
  // Past the frame's last byte the backend may have closed its descriptor: the frame has then
  // ended, and the read tells so without a wait.
  if (!FrameDescriptorOpen()) selectFd_ = -1;
  while (selectFd_ >= 0 && !cancelled_) {
    pollfd p{selectFd_, POLLIN, 0};
    if (poll(&p, 1, 20) != 0) break;
  }
  if (!cancelled_ && !backendThreads_.empty() && FrameMayEnd(max)) AwaitBackendThreads();
  SANE_Status st = SANE_STATUS_CANCELLED;
  if (!cancelled_) st = sane_read(handle_, data, max, &n);
  if (st != SANE_STATUS_GOOD && !cancelled_) backendThreads_.clear();  // the frame has ended
  if (EndCall()) st = SANE_STATUS_CANCELLED;
  length = st == SANE_STATUS_GOOD ? n : 0;
  frameRead_ += length;
  return st;
}

bool Device::BeginCall(bool unlessCancelled) {
  const std::lock_guard<std::mutex> lock(cancelLock_);
  if (unlessCancelled && cancelled_) return false;
  inCall_ = true;
  cancelPending_ = false;
  return true;
}

bool Device::EndCall() {
  const std::lock_guard<std::mutex> lock(cancelLock_);
  inCall_ = false;
  if (!cancelPending_) return false;
  cancelPending_ = false;
  SettleBackend();
  sane_cancel(handle_);
  return true;
}

void Device::Cancel() {
  const std::lock_guard<std::mutex> lock(cancelLock_);
  cancelled_ = true;
  if (inCall_) {
    cancelPending_ = true;
    return;
  }
  SettleBackend();
  sane_cancel(handle_);
}

}  // namespace qv::platform::scan::sane
