// A thin layer over SANE: the process-wide initialisation, the device list, and one
// opened device with its options and its acquisition calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv::platform::scan::sane {

// Initialises SANE on the first call in the process; later calls answer the first
// result. SANE stays initialised until the process ends.
bool EnsureInitialised();
// The version code sane_init reported (0 before a successful initialisation).
int VersionCode();

struct DeviceInfo {
  std::string Name;    // unique device name, e.g. "test:0"
  std::string Vendor;  // e.g. "Noname"
  std::string Model;   // e.g. "frontend-tester"
  std::string Type;    // e.g. "virtual device"
};

// Asks SANE for the devices now present (local and remote).
std::vector<DeviceInfo> ListDevices();

// Status codes as SANE gives them.
enum Status {
  kGood = 0,
  kUnsupported = 1,
  kCancelled = 2,
  kDeviceBusy = 3,
  kInvalid = 4,
  kEof = 5,
  kJammed = 6,
  kNoDocs = 7,
  kCoverOpen = 8,
  kIoError = 9,
  kNoMem = 10,
  kAccessDenied = 11
};
std::string StatusText(int status);

enum class ValueType { Bool, Int, Fixed, String, Button, Group };
enum class ConstraintType { None, Range, WordList, StringList };

struct Option {
  int Index = 0;
  std::string Name;
  std::string Title;
  std::string Description;
  ValueType Type = ValueType::Int;
  int Unit = 0;  // SANE's unit: 0 none, 1 pixel, 2 bit, 3 mm, 4 dpi, 5 percent, 6 us
  int Size = 0;
  bool Active = false;
  bool Settable = false;
  bool Advanced = false;
  ConstraintType Constraint = ConstraintType::None;
  double Min = 0, Max = 0, Quant = 0;  // a range, in the option's unit
  std::vector<double> Words;           // a word list
  std::vector<std::string> Strings;    // a string list
  // A single value (not an array) of a number or Boolean type.
  bool IsScalar() const;
};

// What a frame holds, as sane_get_parameters reports it.
enum class FrameKind { Gray, Rgb, Red, Green, Blue, Other };
struct Parameters {
  FrameKind Kind = FrameKind::Gray;
  bool LastFrame = true;
  int BytesPerLine = 0;
  int PixelsPerLine = 0;
  int Lines = 0;  // -1 when unknown in advance
  int Depth = 8;
};

// One opened device. Options are read and set on the thread that owns the device; the
// acquisition calls (Start, GetParameters, Read) may run on a worker thread while no
// other call is made, except Cancel, which may come from any thread at any time. A cancel
// never meets the backend inside its start, its parameters, or a read of a frame whose
// descriptor it offers (such a read waits for data on the descriptor first): one that comes
// during them is made by the acquiring thread once the backend's call has returned. A
// cancel ends the acquisition begun by the last BeginAcquisition: one that comes before its
// first Start or between two frames makes the next Start answer kCancelled. An image of
// colour passes that a cancel or a fault left unfinished is not resumed: the next
// acquisition begins with a new image's first pass.
class Device {
 public:
  // Opens the named device; null with the SANE status in `status` when it cannot.
  static std::unique_ptr<Device> Open(const std::string& name, int& status);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const std::string& Name() const { return name_; }

  // The option list, read anew from the device.
  const std::vector<Option>& Options() const { return options_; }
  void ReloadOptions();
  const Option* Find(const std::string& name) const;

  // Scalar values (Bool, Int and Fixed options); Fixed values are unfixed to doubles.
  bool GetNumber(const std::string& name, double& value) const;
  bool SetNumber(const std::string& name, double value);
  bool GetString(const std::string& name, std::string& value) const;
  bool SetString(const std::string& name, const std::string& value);
  // Presses a button option.
  bool Press(const std::string& name);

  // Begins an acquisition of one image (its frames), clearing the cancel of the one before.
  // Called before the acquiring thread starts, on the thread that may cancel it, so that
  // no cancel of the new acquisition can come before it.
  void BeginAcquisition();
  // Starts the next frame; kCancelled without asking the backend once the acquisition
  // has been cancelled. The first frame of an acquisition is never a pass that an
  // unfinished image still lacked: a backend that resumes that image there (as the test
  // device does) has such passes ended until it starts a new image.
  int Start();
  int GetParameters(Parameters& p);
  // Reads at most `max` bytes; `length` receives how many arrived. Before the read that
  // ends a frame, waits (a few seconds at most) until the threads the backend started for
  // the frame have ended: backends that read in a thread of their own cancel it
  // asynchronously when the frame ends, and a thread cancelled while it still frees its
  // memory or leaves dies holding a lock of the C library or the loader, which deadlocks
  // the process (the next thread it starts, or the join).
  int Read(unsigned char* data, int max, int& length);
  void Cancel();

 private:
  Device(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  // Sets a raw value; reloads the option list when the device asks.
  bool Control(const Option& option, void* value);
  // True when the next read may end the frame: only the last byte of a frame of known size
  // is left, or of a frame of unknown size the backend's descriptor holds one byte and its
  // threads have ended (or were given a few seconds). Otherwise limits `max` so that the
  // read leaves that byte.
  bool FrameMayEnd(int& max);
  // True while the backend's descriptor of the frame is open. The backend may close it in the
  // read that gives the frame's last byte, before the read that tells the frame's end; its
  // number may then be any descriptor the process opens next (another thread's event
  // descriptor, which never becomes readable), so the next read drops it and watches it no
  // more. Asked within a backend call of the acquiring thread or under the cancel's lock, when
  // the backend cannot close it meanwhile.
  bool FrameDescriptorOpen() const;
  bool BackendThreadsAlive() const;
  void AwaitBackendThreads();
  // Marks a backend call of the acquisition under way (with `unlessCancelled`, not when
  // the acquisition has been cancelled: false then); ends it, making a cancel that came
  // meanwhile (true when there was one).
  bool BeginCall(bool unlessCancelled = false);
  bool EndCall();
  // The backend's start of a frame, with the frame's threads and descriptor noted, and the
  // colour pass it is (a bit of kRedPass, kGreenPass, kBluePass; 0 for any other frame) and
  // whether it is the image's last.
  int StartFrame(unsigned& pass, bool& lastFrame);
  // Before a cancel ends the frame: lets the threads the backend started for it end (a few
  // seconds at most), reading and dropping what they write but the last byte, which may
  // end the frame. A backend thread cancelled while it runs may die holding a lock of the
  // C library. Only with the backend's descriptor, which tells what can be read at once.
  void SettleBackend();

  void* handle_;
  std::string name_;
  std::vector<Option> options_;
  // The frame being read: threads the backend started for it, its descriptor (-1 when the
  // backend offers none), its size when known (-1 otherwise) and what has been read.
  std::vector<int> backendThreads_;
  int selectFd_ = -1;
  std::pair<uint64_t, uint64_t> selectFile_{};  // its device and inode at the frame's start
  long long frameBytes_ = -1;
  long long frameRead_ = 0;
  std::atomic<bool> cancelled_{false};
  // Colour passes of the image being acquired that the backend has started, while passes
  // of it are still to come (0 once its last frame has started); the passes an image left
  // unfinished lacked, until a new acquisition's first pass shows whether the backend
  // resumes that image; and whether the next Start is its acquisition's first. Used by the
  // acquiring thread and by BeginAcquisition, which comes before that thread starts.
  unsigned passesStarted_ = 0;
  unsigned passesLacking_ = 0;
  bool firstFrame_ = false;
  // Held around the backend's cancel and while a call marks its start and end: a backend
  // may still be setting up the frame (its pipe, its reader thread) or reading from what a
  // cancel tears down, so a cancel during such a call is left to the call's thread.
  std::mutex cancelLock_;
  bool inCall_ = false;
  bool cancelPending_ = false;
};

// Well-known option names.
inline constexpr const char* kOptResolution = "resolution";
inline constexpr const char* kOptXResolution = "x-resolution";
inline constexpr const char* kOptYResolution = "y-resolution";
inline constexpr const char* kOptMode = "mode";
inline constexpr const char* kOptDepth = "depth";
inline constexpr const char* kOptSource = "source";
inline constexpr const char* kOptTlX = "tl-x";
inline constexpr const char* kOptTlY = "tl-y";
inline constexpr const char* kOptBrX = "br-x";
inline constexpr const char* kOptBrY = "br-y";
inline constexpr const char* kOptPreview = "preview";

}  // namespace qv::platform::scan::sane
