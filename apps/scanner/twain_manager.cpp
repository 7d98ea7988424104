// The TWAIN session: identity fields, the manager's loading, listing and rebuilding, the
// source's states, message processing and native transfers, and capability containers.
#include "apps/scanner/twain_manager.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "apps/scanner/select_source_form.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/dib.h"
#include "platform/scan/source_manager.h"
#include "platform/scan/twain_memory.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/timer.h"

namespace qv::apps::scanner {

using namespace platform::scan;

namespace {

// A true TWAIN boolean as the session writes it: all bits set.
constexpr uint16_t kTrue = 0xFFFF;

// The length is bounded by the field, so a record whose text fills all 34 bytes without a
// terminator is read no further than its end.
String FieldText(const char (&field)[34]) {
  return core::U16(std::string_view(field, strnlen(field, sizeof field)));
}

// The whole field is cleared first, so nothing of a longer earlier text stays behind the new one,
// and the two bytes after the 32 usable ones remain zero.
void SetFieldText(char (&field)[34], StringView text) {
  std::memset(field, 0, sizeof field);
  const std::string utf8 = core::U8(text);
  // The cut then moves back while it points at a UTF-8 continuation byte. Thirty-one letters
  // followed by a two-byte character are 33 bytes: byte 32 is the second half of the character, so
  // n drops to 31 and the character is left out whole.
  size_t n = std::min<size_t>(utf8.size(), 32);
  while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, utf8.data(), n);
}

// Assembles the value byte by byte, low byte first, so p needs no alignment, which matters as
// items start at offset 2 or 6 of a container. The bytes 2C 01 give 300.
uint32_t Le(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The counterpart of Le: 300 written with n = 4 becomes 2C 01 00 00.
void PutLe(uint8_t* p, uint32_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The text of one item of `type` at `p` (TwainItemSize(type) bytes are there).
String ItemToText(const uint8_t* p, uint16_t type) {
  // Narrow signed types are cast to their own width before they are widened, or the sign would be
  // lost: the bytes FF FF read as -1 for INT16 and as 65535 for UINT16 and BOOL.
  switch (type) {
    case TWTY_INT8:
      return core::IntToStr(static_cast<int8_t>(p[0]));
    case TWTY_INT16:
      return core::IntToStr(static_cast<int16_t>(Le(p, 2)));
    case TWTY_INT32:
      return core::IntToStr(static_cast<int32_t>(Le(p, 4)));
    case TWTY_UINT8:
      return core::IntToStr(p[0]);
    case TWTY_UINT16:
    case TWTY_BOOL:
      return core::IntToStr(Le(p, 2));
    case TWTY_UINT32:
      return core::IntToStr(Le(p, 4));
    case TWTY_FIX32:
      // The whole part is signed and comes first, the unsigned fraction of 65536 follows.
      return Fix32ToText({static_cast<TW_INT16>(Le(p, 2)), static_cast<TW_UINT16>(Le(p + 2, 2))});
    case TWTY_FRAME: {
      // Four FIX32 values in a row, joined as "left,top,right,bottom" in the order they are
      // stored.
      String s;
      for (int i = 0; i < 4; ++i) {
        if (i) s += u",";
        s += Fix32ToText({static_cast<TW_INT16>(Le(p + 4 * i, 2)),
                          static_cast<TW_UINT16>(Le(p + 4 * i + 2, 2))});
      }
      return s;
    }
    case TWTY_STR32:
    case TWTY_STR64:
    case TWTY_STR128:
    case TWTY_STR255:
    case TWTY_STR1024: {
      // A string item need not be terminated, so its length is bounded by the item size the caller
      // has checked.
      const size_t size = TwainItemSize(type);
      const char* c = reinterpret_cast<const char*>(p);
      return core::U16(std::string_view(c, strnlen(c, size)));
    }
    default:
      return String();
  }
}

// The text must be a number to its last character. from_chars ignores the locale, so "1.5" is read
// the same everywhere, and "1,5" is refused because the comma is left over.
bool ParseDouble(const String& text, double& value) {
  const std::string s = core::U8(core::Trim(text));
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

double TextToDouble(const String& text, double def) {
  double v = 0;
  return ParseDouble(text, v) ? v : def;
}

// Writes the item given as text; numbers that cannot be read become 0.
void TextToItem(const String& text, uint16_t type, uint8_t* p) {
  const size_t size = TwainItemSize(type);
  switch (type) {
    case TWTY_FIX32: {
      const TW_FIX32 f = DoubleToFix32(TextToDouble(text, 0));
      PutLe(p, static_cast<uint16_t>(f.Whole), 2);
      PutLe(p + 2, f.Frac, 2);
      return;
    }
    case TWTY_STR32:
    case TWTY_STR64:
    case TWTY_STR128:
    case TWTY_STR255:
    case TWTY_STR1024: {
      const std::string utf8 = core::U8(text);
      // Stops one byte short of the item, so the last byte stays the zero of the freshly allocated
      // block and the text is terminated.
      std::memcpy(p, utf8.data(), std::min(utf8.size(), size - 1));
      return;
    }
    case TWTY_FRAME:
      return;  // frames are set through the image layout
    default:
      if (size == 0) return;
      // Goes through a 64-bit integer because converting a negative double straight to an unsigned
      // type is undefined. "-1" becomes FFFFFFFF, of which the item keeps its low bytes; "2.9" is
      // cut to 2.
      PutLe(p, static_cast<uint32_t>(static_cast<int64_t>(TextToDouble(text, 0))), size);
  }
}

// A container the source handed back: its bytes, checked against its size, and freed
// when this goes.
class ContainerBytes {
 public:
  // Takes the handle over, including one that a caller passed to a getter: after the getter
  // returns, the handle is no longer valid.
  explicit ContainerBytes(TW_HANDLE h)
      : handle_(h),
        data_(static_cast<const uint8_t*>(LockHandle(h))),
        size_(data_ ? HandleSize(h) : 0) {}
  // The lock is given back before the block is freed.
  ~ContainerBytes() {
    UnlockHandle(handle_);
    FreeHandle(handle_);
  }
  // Two copies would free the same handle twice.
  ContainerBytes(const ContainerBytes&) = delete;
  ContainerBytes& operator=(const ContainerBytes&) = delete;
  // Takes 64 bits so that an item count from the container times the item size arrives unwrapped.
  // A block that could not be locked has no bytes, not even 0.
  bool Has(uint64_t bytes) const { return data_ && bytes <= size_; }
  const uint8_t* Data() const { return data_; }

 private:
  // The order of these members is the order of their initialization: the size is asked for only
  // after the lock, and depends on its result.
  TW_HANDLE handle_;
  const uint8_t* data_;
  size_t size_;
};

uint16_t MessageOf(RetrieveCap mode) {
  switch (mode) {
    case RetrieveCap::rcGetCurrent:
      return MSG_GETCURRENT;
    case RetrieveCap::rcGetDefault:
      return MSG_GETDEFAULT;
    case RetrieveCap::rcReset:
      return MSG_RESET;
    // Covers rcGet, the plain query.
    default:
      return MSG_GET;
  }
}

// A new zero-initialised block; null when memory runs out.
uint8_t* NewContainer(TW_HANDLE& h, size_t size) {
  // The block comes back locked, and SetContainer unlocks and frees it. The setters rely on the
  // zeroes for slots they do not write.
  h = AllocHandle(size);
  return static_cast<uint8_t*>(LockHandle(h));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Enumerations and values.

uint16_t TwainValue(TwainUnit v) {
  // An unknown unit cannot be sent, so it goes out as 0, the standard's value for inches.
  return v == TwainUnit::tuUnknown ? 0 : static_cast<uint16_t>(v);
}
uint16_t TwainValue(TwainPixelType v) {
  return static_cast<uint16_t>(v);
}
uint16_t TwainValue(TwainPixelFlavor v) {
  return v == TwainPixelFlavor::tpfUnknown ? 0 : static_cast<uint16_t>(v);
}
uint16_t TwainValue(TwainOrientation v) {
  // 3 is the standard's landscape value; any other orientation goes out as 0, portrait.
  return v == TwainOrientation::torLandscape ? 3 : 0;
}
uint16_t TwainValue(TwainPaperSize v) {
  switch (v) {
    case TwainPaperSize::tpsA4:
      return TWSS_A4;
    case TwainPaperSize::tpsA5:
      return TWSS_A5;
    case TwainPaperSize::tpsB4:
      return TWSS_B4;
    case TwainPaperSize::tpsB5:
      return TWSS_B5LETTER;
    case TwainPaperSize::tpsB6:
      return TWSS_B6;
    case TwainPaperSize::tpsUSLetter:
      return TWSS_USLETTER;
    case TwainPaperSize::tpsUSLegal:
      return TWSS_USLEGAL;
  }
  // Reached by the sizes without a case above, which leaves the paper size open.
  return TWSS_NONE;
}
uint16_t TwainValue(TwainAutoSize v) {
  return static_cast<uint16_t>(v);
}

TwainUnit TwainUnitOf(int32_t value) {
  // Callers pass -1 for an item that is not a number, and that ends up as tuUnknown here.
  return value >= 0 && value <= 5 ? static_cast<TwainUnit>(value) : TwainUnit::tuUnknown;
}
TwainPixelType TwainPixelTypeOf(int32_t value) {
  // The accepted values have a gap: 9 to 11 are unknown although 12 is known.
  if ((value >= 0 && value <= 8) || value == 12) return static_cast<TwainPixelType>(value);
  return TwainPixelType::tbdUnknown;
}
TwainPixelFlavor TwainPixelFlavorOf(int32_t value) {
  return value == 0 || value == 1 ? static_cast<TwainPixelFlavor>(value)
                                  : TwainPixelFlavor::tpfUnknown;
}

// Bytes of one item inside a container. The string sizes are the full field widths, so a STR32
// takes 34 bytes. 0 stands for an unknown type, which the container getters take as a reason to
// refuse the container.
size_t TwainItemSize(uint16_t itemType) {
  switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
      return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
      return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
      return 4;
    case TWTY_FRAME:
      return 16;
    case TWTY_STR32:
      return 34;
    case TWTY_STR64:
      return 66;
    case TWTY_STR128:
      return 130;
    case TWTY_STR255:
      return 256;
    case TWTY_STR1024:
      return 1026;
    case TWTY_UNI512:
      return 1024;
    default:
      return 0;
  }
}

// For example, whole part 8 and fraction 0x4000 give "8.25", and TextToDouble reads that back
// without loss.
String Fix32ToText(TW_FIX32 value) {
  // Whole + Frac / 65536 is a binary fraction: the shortest decimal that reads back as
  // the same double is exact and needs no locale.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Fix32ToDouble(value));
  return ec == std::errc() ? core::U16(std::string_view(buf, end - buf)) : String(u"0");
}

// ---------------------------------------------------------------------------------------
// TwainIdentity

TwainIdentity::TwainIdentity() {
  // Clears the unused tails of the text fields and any padding too, since identity records are
  // copied and compared as raw bytes.
  std::memset(&structure_, 0, sizeof structure_);
  structure_.Version.Language = TWLG_USERLOCALE;
  structure_.Version.Country = TWCY_USA;
  structure_.Version.MajorNum = 1;
  structure_.Version.MinorNum = 0;
  SetVersionInfo(u"Application name");
  structure_.ProtocolMajor = TWON_PROTOCOLMAJOR;
  structure_.ProtocolMinor = TWON_PROTOCOLMINOR;
  // The setters below leave these bits alone, so an application that wants other groups calls
  // SetGroups before the source manager is opened.
  structure_.SupportedGroups = DG_CONTROL | DG_IMAGE;
  SetManufacturer(u"Application manufacturer");
  SetProductFamily(u"App product family");
  SetProductName(u"App product name");
}

String TwainIdentity::VersionInfo() const {
  return FieldText(structure_.Version.Info);
}
void TwainIdentity::SetVersionInfo(StringView text) {
  SetFieldText(structure_.Version.Info, text);
}
String TwainIdentity::Manufacturer() const {
  return FieldText(structure_.Manufacturer);
}
void TwainIdentity::SetManufacturer(StringView text) {
  SetFieldText(structure_.Manufacturer, text);
}
String TwainIdentity::ProductFamily() const {
  return FieldText(structure_.ProductFamily);
}
void TwainIdentity::SetProductFamily(StringView text) {
  SetFieldText(structure_.ProductFamily, text);
}
String TwainIdentity::ProductName() const {
  return FieldText(structure_.ProductName);
}
void TwainIdentity::SetProductName(StringView text) {
  SetFieldText(structure_.ProductName, text);
}

// Only the low byte counts: the user locale 0xFFFF comes out as -1, and 13 stays 13.
int8_t TwainIdentity::Language() const {
  return static_cast<int8_t>(structure_.Version.Language & 0xFF);
}

void TwainIdentity::SetLanguage(int8_t language) {
  // Negative numbers stand for the user's locale, so what Language gives can be passed back in.
  structure_.Version.Language = language < 0 ? TWLG_USERLOCALE : static_cast<uint16_t>(language);
}

TwainGroups TwainIdentity::Groups() const {
  // Control is reported whatever the bits say, matching SetGroups, which writes it into each set.
  TwainGroups g = {TwainGroup::tgControl};
  const uint32_t bits = structure_.SupportedGroups;
  if (bits & DG_IMAGE) g.insert(TwainGroup::tgImage);
  if (bits & DG_AUDIO) g.insert(TwainGroup::tgAudio);
  return g;
}

void TwainIdentity::SetGroups(const TwainGroups& groups) {
  uint32_t bits = DG_CONTROL;
  if (groups.count(TwainGroup::tgImage)) bits |= DG_IMAGE;
  if (groups.count(TwainGroup::tgAudio)) bits |= DG_AUDIO;
  structure_.SupportedGroups = bits;
}

// ---------------------------------------------------------------------------------------
// TwainSource: states and transfers

TwainSource::TwainSource(CustomTwainManager* owner) : owner_(owner) {}

// Closing goes through the owner's entry point, so a source has to be destroyed while the library
// is still loaded. The owner sees to this by emptying its list before it closes the source
// manager.
TwainSource::~TwainSource() {
  UnloadSource();
}

// For triplets addressed to the opened source. Opening and closing it go to the manager instead,
// with no destination and the identity as data.
uint16_t TwainSource::Call(uint32_t dg, uint16_t dat, uint16_t msg, void* data) {
  return owner_->Call(&Structure(), dg, dat, msg, data);
}

void TwainSource::SetLoaded(bool loaded) {
  if (loaded)
    LoadSource();
  else
    UnloadSource();
}

bool TwainSource::LoadSource() {
  // Loading twice opens the source once, so sourcesLoaded_ counts each source a single time.
  if (loaded_) return true;
  if (owner_->Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &Structure()) == TWRC_SUCCESS) {
    // HookMessage looks at this count before it offers a message to the sources.
    ++owner_->sourcesLoaded_;
    loaded_ = true;
  }
  return loaded_;
}

bool TwainSource::UnloadSource() {
  if (!loaded_) return true;
  // TWAIN wants a source disabled before it is closed.
  DisableSource();
  const bool ok =
      owner_->Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &Structure()) == TWRC_SUCCESS;
  if (ok) --owner_->sourcesLoaded_;
  // Cleared even if the close was refused, so the destructor does not try again; the count goes
  // down only with a successful close.
  loaded_ = false;
  return ok;
}

void TwainSource::SetEnabled(bool enabled) {
  if (enabled)
    EnableSource(showUI_, modal_);
  else
    DisableSource();
}

bool TwainSource::EnableSource(bool showUI, bool modal) {
  // Answers the present state: false for a source that is not loaded, true for one that is already
  // enabled, both without a call.
  if (!loaded_ || enabled_) return enabled_;
  TW_USERINTERFACE ui{};
  ui.ShowUI = showUI ? kTrue : 0;
  ui.ModalUI = modal ? kTrue : 0;
  ui.hParent = reinterpret_cast<TW_HANDLE>(owner_->GetParentWindow());
  // Runs before the source is enabled, because the announcement of an image arrives through
  // PROCESSEVENT and needs messages to carry it, even when the application is idle.
  owner_->EnableMessageTimer();
  const uint16_t rc = Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  // TWRC_CHECKSTATUS means the source was enabled but could not follow a wish, such as hiding its
  // dialog.
  if (rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS) enabled_ = true;
  return enabled_;
}

bool TwainSource::DisableSource() {
  bool ok = true;
  if (loaded_ && enabled_) {
    TW_USERINTERFACE ui{};
    ok = Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS;
    // The handler runs while Enabled() still answers true.
    if (ok && owner_->OnSourceDisable) owner_->OnSourceDisable(*owner_, index_);
  }
  enabled_ = false;
  // Stopped even if the source was not enabled, which also ends the timer of an enable that failed
  // after starting it.
  owner_->DisableMessageTimer();
  return ok;
}

// Offers one window message to the source. False means the message is the application's own; it is
// returned before a handler or a rebuild can have run, so the caller may go on using its list.
bool TwainSource::ProcessMessage(const platform::ui::WindowMessage& message) {
  // The event structure takes a pointer to a modifiable message, and the caller's is const.
  platform::ui::WindowMessage copy = message;
  TW_EVENT event{};
  event.pEvent = &copy;
  event.TWMessage = MSG_NULL;
  if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) != TWRC_DSEVENT) return false;
  const uint16_t what = event.TWMessage;
  if (what == MSG_XFERREADY) {
    TransferImages();  // ends with the session rebuilt: this object is gone
    return true;
  }
  if (what == MSG_CLOSEDSREQ) {
    // Copied to locals because RebuildSession destroys this object, and no member may be read
    // afterwards.
    CustomTwainManager* owner = owner_;
    const int index = index_;
    if (owner->OnAcquireCancel) owner->OnAcquireCancel(*owner, index);
    // Closing the source's dialog counts as a canceled transfer.
    if (owner->OnTransferComplete) owner->OnTransferComplete(*owner, index, true);
    DisableSource();
    owner->RebuildSession();
  }
  return true;
}

// Fetches images until none is pending, then disables the source and rebuilds the session. With
// five sheets and a handler that cancels the first, it runs one transfer, ENDXFER (4 left) and
// RESET, and leaves the loop.
void TwainSource::TransferImages() {
  CustomTwainManager* owner = owner_;
  const int index = index_;
  bool canceled = false;
  // A source that fails every transfer but keeps announcing more is stopped.
  int failures = 0;
  for (;;) {
    TW_HANDLE handle = nullptr;
    const uint16_t rc = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
    if (rc == TWRC_CANCEL) {
      canceled = true;
      if (owner->OnAcquireCancel) owner->OnAcquireCancel(*owner, index);
      break;
    }
    if (rc == TWRC_XFERDONE) {
      // The limit below is for failures in a row, so a good image starts the count again.
      failures = 0;
      // The handler may set canceled; it takes effect after ENDXFER below.
      DeliverNativeImage(handle, canceled);
    } else {
      ++failures;
      // The condition code belongs to the call that just failed, so it is asked for before
      // ENDXFER.
      if (owner->OnAcquireError) owner->OnAcquireError(*owner, index, rc, GetReturnStatus());
    }
    // Each transfer, good or failed, is acknowledged before the next one. A refused ENDXFER ends
    // the loop as well, since its count would mean nothing.
    TW_PENDINGXFERS pending{};
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) != TWRC_SUCCESS ||
        pending.Count == 0)
      break;
    if (canceled || failures >= 16) {
      TW_PENDINGXFERS reset{};
      // If the reset is refused, images are still pending and the loop fetches the next one,
      // unless sixteen failures in a row have been reached.
      if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset) == TWRC_SUCCESS) break;
      if (failures >= 16) break;
    }
  }
  // Disabled before the completion handler runs, so the handler finds the source at rest. The
  // rebuild comes last because it destroys this object.
  SetEnabled(false);
  if (owner->OnTransferComplete) owner->OnTransferComplete(*owner, index, canceled);
  owner->RebuildSession();
}

void TwainSource::DeliverNativeImage(TW_HANDLE handle, bool& canceled) {
  const void* block = LockHandle(handle);
  // A block that cannot be locked is passed on as an empty span.
  const size_t size = block ? HandleSize(handle) : 0;
  try {
    // The block is the source's: every header field is checked against its length, and
    // an image without pixels is refused before anything divides by its size.
    const platform::imaging::Bitmap image = platform::imaging::DecodePackedDib(
        std::span<const uint8_t>(static_cast<const uint8_t*>(block), size));
    // The handler gets a reference to a local bitmap and has to copy what it wants to keep.
    owner_->DoTwainAcquire(index_, canceled, image);
  } catch (const core::Exception& e) {
    // A malformed image, or a failure of the application's handler: the scan is lost,
    // the session goes on.
    platform::ui::MessageDlg(u"The scanned image cannot be used. " + e.Message(),
                             platform::ui::MsgDlgType::Error, {platform::ui::MsgDlgBtn::OK});
  } catch (const std::bad_alloc&) {
    platform::ui::MessageDlg(u"The scanned image cannot be used: there is not enough memory.",
                             platform::ui::MsgDlgType::Error, {platform::ui::MsgDlgBtn::OK});
  }
  // Reached after success and after both kinds of caught failure: the application owns the block
  // of a native transfer and has to free it.
  UnlockHandle(handle);
  FreeHandle(handle);
}

// Has to follow the failed call directly, as another call to the source can replace its condition
// code. A source that is not loaded answers 0 without being asked.
uint16_t TwainSource::GetReturnStatus() {
  if (!loaded_) return 0;
  TW_STATUS status{};
  Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  return status.ConditionCode;
}

int TwainSource::PendingXfers() {
  if (loaded_ && enabled_) {
    // A plain query, which leaves the count of the source as it is, unlike ENDXFER.
    TW_PENDINGXFERS pending{};
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending) == TWRC_SUCCESS) return pending.Count;
  }
  // Stands for "not known": the source is not enabled or did not answer.
  return 32767;
}

// ---------------------------------------------------------------------------------------
// TwainSource: capability containers

CapabilityRet TwainSource::ResultOfFailure() {
  // Asks the source for the reason, so it has to come right after the refused triplet, with no
  // other call between them.
  switch (GetReturnStatus()) {
    case TWCC_LOWMEMORY:
      return CapabilityRet::crLowMemory;
    case TWCC_SEQERROR:
      return CapabilityRet::crInvalidState;
    case TWCC_CAPUNSUPPORTED:
      return CapabilityRet::crUnsupported;
    case TWCC_CAPSEQERROR:
      return CapabilityRet::crDependencyError;
    // Also taken when the source gives no reason at all.
    default:
      return CapabilityRet::crBadOperation;
  }
}

// Both outputs are written only on success; from then on the caller owns the handle and has to
// free it or pass it to one of the getters.
CapabilityRet TwainSource::GetCapabilityRec(uint16_t capability, TW_HANDLE& handle,
                                            RetrieveCap mode, uint16_t& container) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  TW_CAPABILITY cap{};
  cap.Cap = capability;
  // Leaves the choice of container to the source, which writes back the kind it used.
  cap.ConType = TWON_DONTCARE16;
  cap.hContainer = nullptr;
  if (Call(DG_CONTROL, DAT_CAPABILITY, MessageOf(mode), &cap) != TWRC_SUCCESS)
    return ResultOfFailure();
  handle = cap.hContainer;
  container = cap.ConType;
  return CapabilityRet::crSuccess;
}

namespace {
// Fetches the container unless one is given; a fetched one must be of `kind`.
CapabilityRet Fetch(TwainSource& s, uint16_t capability, RetrieveCap mode, uint16_t kind,
                    TW_HANDLE& h) {
  // A given container comes from a caller that knows its kind, so neither the source nor the kind
  // is checked.
  if (h) return CapabilityRet::crSuccess;
  uint16_t container = 0;
  const CapabilityRet r = s.GetCapabilityRec(capability, h, mode, container);
  if (r != CapabilityRet::crSuccess) return r;
  if (container != kind) {
    // On an error the caller builds no ContainerBytes, so the block has to be freed here.
    FreeHandle(h);
    h = nullptr;
    return CapabilityRet::crInvalidContainer;
  }
  return CapabilityRet::crSuccess;
}
}  // namespace

// Layout: item type in bytes 0 and 1, the item from byte 2. The bytes 06 00 FF FF 00 00 are a BOOL
// and give the text "65535". The container is freed on return, also one passed in as memHandle.
CapabilityRet TwainSource::GetOneValue(uint16_t capability, uint16_t& itemType, String& value,
                                       RetrieveCap mode, TW_HANDLE memHandle) {
  TW_HANDLE h = memHandle;
  const CapabilityRet r = Fetch(*this, capability, mode, TWON_ONEVALUE, h);
  if (r != CapabilityRet::crSuccess) return r;
  ContainerBytes c(h);
  // The type itself has to be there before it can be read, and its size then decides how much more
  // is needed: 36 bytes in all for a STR32.
  if (!c.Has(2)) return CapabilityRet::crInvalidContainer;
  itemType = static_cast<uint16_t>(Le(c.Data(), 2));
  const size_t size = TwainItemSize(itemType);
  if (size == 0 || !c.Has(2 + size)) return CapabilityRet::crInvalidContainer;
  value = ItemToText(c.Data() + 2, itemType);
  return CapabilityRet::crSuccess;
}

// The values are read from five slots of four bytes in the order minimum, maximum, step, default,
// current, so the current value starts at 2 + 4 * 4 = 18.
CapabilityRet TwainSource::GetRangeValue(uint16_t capability, uint16_t& itemType, String& min,
                                         String& max, String& step, String& def, String& current,
                                         TW_HANDLE memHandle) {
  TW_HANDLE h = memHandle;
  const CapabilityRet r = Fetch(*this, capability, RetrieveCap::rcGet, TWON_RANGE, h);
  if (r != CapabilityRet::crSuccess) return r;
  ContainerBytes c(h);
  if (!c.Has(sizeof(TW_RANGE))) return CapabilityRet::crInvalidContainer;
  itemType = static_cast<uint16_t>(Le(c.Data(), 2));
  const size_t size = TwainItemSize(itemType);
  // Strings and frames do not fit into a slot and would be read across its end.
  if (size == 0 || size > 4) return CapabilityRet::crInvalidContainer;
  String* out[] = {&min, &max, &step, &def, &current};
  for (int i = 0; i < 5; ++i) *out[i] = ItemToText(c.Data() + 2 + 4 * i, itemType);
  return CapabilityRet::crSuccess;
}

// Layout: type at 0, item count at 2, current index at 6, default index at 10, items from 14 on.
// Both outputs are indexes into the list, not values.
CapabilityRet TwainSource::GetEnumerationValue(uint16_t capability, uint16_t& itemType,
                                               GetCapabilityList& list, int& current, int& def,
                                               RetrieveCap mode, TW_HANDLE memHandle) {
  TW_HANDLE h = memHandle;
  const CapabilityRet r = Fetch(*this, capability, mode, TWON_ENUMERATION, h);
  if (r != CapabilityRet::crSuccess) return r;
  ContainerBytes c(h);
  if (!c.Has(kEnumerationHeaderSize)) return CapabilityRet::crInvalidContainer;
  itemType = static_cast<uint16_t>(Le(c.Data(), 2));
  const uint32_t count = Le(c.Data() + 2, 4);
  const size_t size = TwainItemSize(itemType);
  // The count comes from the source and is multiplied in 64 bits: 0x40000001 items of four bytes
  // would wrap to 4 in 32 bits and pass the check.
  if (size == 0 || !c.Has(kEnumerationHeaderSize + uint64_t{count} * size))
    return CapabilityRet::crInvalidContainer;
  // The indexes are handed on as they are; they can lie outside the list, so callers check them
  // before use.
  current = static_cast<int>(Le(c.Data() + 6, 4));
  def = static_cast<int>(Le(c.Data() + 10, 4));
  // Cleared after the last check, so a refused container leaves the caller's list as it was.
  list.clear();
  for (uint32_t i = 0; i < count; ++i)
    list.push_back(ItemToText(c.Data() + kEnumerationHeaderSize + i * size, itemType));
  return CapabilityRet::crSuccess;
}

// Like an enumeration without its two indexes: the items start at byte 6, and there is no current
// value to report.
CapabilityRet TwainSource::GetArrayValue(uint16_t capability, uint16_t& itemType,
                                         GetCapabilityList& list, TW_HANDLE memHandle) {
  TW_HANDLE h = memHandle;
  const CapabilityRet r = Fetch(*this, capability, RetrieveCap::rcGet, TWON_ARRAY, h);
  if (r != CapabilityRet::crSuccess) return r;
  ContainerBytes c(h);
  if (!c.Has(kArrayHeaderSize)) return CapabilityRet::crInvalidContainer;
  itemType = static_cast<uint16_t>(Le(c.Data(), 2));
  const uint32_t count = Le(c.Data() + 2, 4);
  const size_t size = TwainItemSize(itemType);
  if (size == 0 || !c.Has(kArrayHeaderSize + uint64_t{count} * size))
    return CapabilityRet::crInvalidContainer;
  list.clear();
  for (uint32_t i = 0; i < count; ++i)
    list.push_back(ItemToText(c.Data() + kArrayHeaderSize + i * size, itemType));
  return CapabilityRet::crSuccess;
}

// Sends a filled container and takes its handle over: the block is freed whether or not the source
// accepts it, so callers must not touch it afterwards.
CapabilityRet TwainSource::SetContainer(uint16_t capability, uint16_t conType, TW_HANDLE handle) {
  if (!handle) return CapabilityRet::crLowMemory;
  // Unlocked before the call, since the source locks the block itself.
  UnlockHandle(handle);
  TW_CAPABILITY cap{};
  cap.Cap = capability;
  cap.ConType = conType;
  cap.hContainer = handle;
  const uint16_t rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
  FreeHandle(handle);
  // TWRC_CHECKSTATUS means that the source took the setting with a change of its own, so the value
  // in effect can differ from the one sent.
  if (rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS) return CapabilityRet::crSuccess;
  return ResultOfFailure();
}

// The value has to point to as many bytes as TwainItemSize gives for the type; they are copied as
// they lie in memory.
CapabilityRet TwainSource::SetOneValue(uint16_t capability, uint16_t itemType, const void* value) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  const size_t size = TwainItemSize(itemType);
  TW_HANDLE h = nullptr;
  // The item gets at least four bytes, as the standard's one-value structure has a 32-bit item: a
  // BOOL makes a block of 6 bytes, a STR32 one of 36.
  uint8_t* p = NewContainer(h, 2 + std::max<size_t>(size, 4));
  if (!p) return CapabilityRet::crLowMemory;
  PutLe(p, itemType, 2);
  // Without a value, or with a type of unknown size, the item stays zero.
  if (value && size) std::memcpy(p + 2, value, size);
  return SetContainer(capability, TWON_ONEVALUE, h);
}

CapabilityRet TwainSource::SetRangeValue(uint16_t capability, uint16_t itemType, int32_t min,
                                         int32_t max, int32_t step, int32_t current) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  TW_HANDLE h = nullptr;
  uint8_t* p = NewContainer(h, sizeof(TW_RANGE));
  if (!p) return CapabilityRet::crLowMemory;
  PutLe(p, itemType, 2);
  // The fourth slot, the default, is sent as 0. The numbers go in as plain 32-bit integers
  // whatever the type, so a FIX32 range needs bounds that the caller has already packed.
  const int32_t values[] = {min, max, step, 0, current};
  for (int i = 0; i < 5; ++i) PutLe(p + 2 + 4 * i, static_cast<uint32_t>(values[i]), 4);
  return SetContainer(capability, TWON_RANGE, h);
}

CapabilityRet TwainSource::SetEnumerationValue(uint16_t capability, uint16_t itemType,
                                               int32_t currentIndex,
                                               const SetCapabilityList& list) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  const size_t size = TwainItemSize(itemType);
  TW_HANDLE h = nullptr;
  // For two UINT16 items this is 14 + 4 = 18 bytes.
  uint8_t* p = NewContainer(h, kEnumerationHeaderSize + size * list.size());
  if (!p) return CapabilityRet::crLowMemory;
  PutLe(p, itemType, 2);
  PutLe(p + 2, static_cast<uint32_t>(list.size()), 4);
  // Bytes 10 to 13, the default index, are not written and stay 0.
  PutLe(p + 6, static_cast<uint32_t>(currentIndex), 4);
  for (size_t i = 0; i < list.size(); ++i)
    TextToItem(list[i], itemType, p + kEnumerationHeaderSize + i * size);
  return SetContainer(capability, TWON_ENUMERATION, h);
}

CapabilityRet TwainSource::SetArrayValue(uint16_t capability, uint16_t itemType,
                                         const SetCapabilityList& list) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  const size_t size = TwainItemSize(itemType);
  TW_HANDLE h = nullptr;
  // The items follow the type and the count directly; one FIX32 makes 6 + 4 = 10 bytes.
  uint8_t* p = NewContainer(h, kArrayHeaderSize + size * list.size());
  if (!p) return CapabilityRet::crLowMemory;
  PutLe(p, itemType, 2);
  PutLe(p + 2, static_cast<uint32_t>(list.size()), 4);
  for (size_t i = 0; i < list.size(); ++i)
    TextToItem(list[i], itemType, p + kArrayHeaderSize + i * size);
  return SetContainer(capability, TWON_ARRAY, h);
}

// ---------------------------------------------------------------------------------------
// TwainSource: typed capabilities

CapabilityRet TwainSource::SetUint16(uint16_t capability, uint16_t value) {
  return SetOneValue(capability, TWTY_UINT16, &value);
}

CapabilityRet TwainSource::SetBool(uint16_t capability, bool value) {
  // True is sent as 0xFFFF, while reading accepts any value but 0.
  const uint16_t v = value ? kTrue : 0;
  return SetOneValue(capability, TWTY_BOOL, &v);
}

CapabilityRet TwainSource::GetBool(uint16_t capability, bool& value) {
  uint16_t type = 0;
  String text;
  // Asks for the current value; the default of the capability plays no part here.
  const CapabilityRet r = GetOneValue(capability, type, text, RetrieveCap::rcGetCurrent);
  if (r != CapabilityRet::crSuccess) return r;
  // A number of another type is refused instead of being read as true or false.
  if (type != TWTY_BOOL) return CapabilityRet::crUnsupported;
  // Sources write TRUE as 1 or with all bits set: any value but 0 is true.
  value = core::StrToIntDef(text, 0) != 0;
  return CapabilityRet::crSuccess;
}

CapabilityRet TwainSource::SetCapXferCount(int16_t count) {
  // -1, the standard's way to allow any number of images, keeps its bit pattern and goes out as
  // 0xFFFF.
  const uint16_t v = static_cast<uint16_t>(count);
  return SetOneValue(CAP_XFERCOUNT, TWTY_UINT16, &v);
}

CapabilityRet TwainSource::GetCapXferCount(int16_t& count, RetrieveCap mode) {
  uint16_t type = 0;
  String text;
  const CapabilityRet r = GetOneValue(CAP_XFERCOUNT, type, text, mode);
  if (r != CapabilityRet::crSuccess) return r;
  if (type != TWTY_INT16) return CapabilityRet::crUnsupported;
  // A text that is not a number also gives -1.
  count = static_cast<int16_t>(core::StrToIntDef(text, -1));
  return CapabilityRet::crSuccess;
}

namespace {
// Reads a UINT16 enumeration: every item, and the current (or default) one.
template <typename T, typename Convert>
CapabilityRet GetEnumerated(TwainSource& s, uint16_t capability, RetrieveCap mode, T& current,
                            std::set<T>& supported, T unknown, Convert convert) {
  // Shared by unit, pixel type and pixel flavor, which differ in their conversion function and in
  // their value for unknown.
  uint16_t type = 0;
  GetCapabilityList list;
  int cur = 0, def = 0;
  const CapabilityRet r = s.GetEnumerationValue(capability, type, list, cur, def, mode);
  if (r != CapabilityRet::crSuccess) return r;
  if (type != TWTY_UINT16) return CapabilityRet::crUnsupported;
  supported.clear();
  // Values the conversion does not know fall together into one unknown entry of the set.
  for (const String& item : list) supported.insert(convert(core::StrToIntDef(item, -1)));
  // The container holds both indexes; the mode decides which of them current is taken from.
  const int index = mode == RetrieveCap::rcGetDefault ? def : cur;
  current = index >= 0 && index < static_cast<int>(list.size())
                ? convert(core::StrToIntDef(list[static_cast<size_t>(index)], -1))
                : unknown;
  return CapabilityRet::crSuccess;
}
}  // namespace

CapabilityRet TwainSource::SetICapUnits(TwainUnit unit) {
  return SetUint16(ICAP_UNITS, TwainValue(unit));
}
CapabilityRet TwainSource::GetICapUnits(TwainUnit& current, std::set<TwainUnit>& supported,
                                        RetrieveCap mode) {
  return GetEnumerated(*this, ICAP_UNITS, mode, current, supported, TwainUnit::tuUnknown,
                       TwainUnitOf);
}
CapabilityRet TwainSource::SetIPixelType(TwainPixelType type) {
  return SetUint16(ICAP_PIXELTYPE, TwainValue(type));
}
CapabilityRet TwainSource::GetIPixelType(TwainPixelType& current,
                                         std::set<TwainPixelType>& supported, RetrieveCap mode) {
  return GetEnumerated(*this, ICAP_PIXELTYPE, mode, current, supported, TwainPixelType::tbdUnknown,
                       TwainPixelTypeOf);
}
CapabilityRet TwainSource::SetIPixelFlavor(TwainPixelFlavor flavor) {
  return SetUint16(ICAP_PIXELFLAVOR, TwainValue(flavor));
}
CapabilityRet TwainSource::GetIPixelFlavor(TwainPixelFlavor& current,
                                           std::set<TwainPixelFlavor>& supported,
                                           RetrieveCap mode) {
  return GetEnumerated(*this, ICAP_PIXELFLAVOR, mode, current, supported,
                       TwainPixelFlavor::tpfUnknown, TwainPixelFlavorOf);
}
CapabilityRet TwainSource::SetIBitDepth(uint16_t depth) {
  return SetUint16(ICAP_BITDEPTH, depth);
}
// Written out apart from GetEnumerated because depths are plain numbers and keep the order in
// which the source lists them.
CapabilityRet TwainSource::GetIBitDepth(uint16_t& current, std::vector<uint16_t>& list,
                                        RetrieveCap mode) {
  uint16_t type = 0;
  GetCapabilityList items;
  int cur = 0, def = 0;
  const CapabilityRet r = GetEnumerationValue(ICAP_BITDEPTH, type, items, cur, def, mode);
  if (r != CapabilityRet::crSuccess) return r;
  if (type != TWTY_UINT16) return CapabilityRet::crUnsupported;
  list.clear();
  for (const String& item : items)
    list.push_back(static_cast<uint16_t>(core::StrToIntDef(item, 0)));
  const int index = mode == RetrieveCap::rcGetDefault ? def : cur;
  // An index outside the list gives 0, which is no valid depth.
  current =
      index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
  return CapabilityRet::crSuccess;
}

CapabilityRet TwainSource::SetIXResolution(double dpi) {
  // For 72.25 this is whole part 72 and fraction 16384; the structure is then copied into the
  // container as it is.
  const TW_FIX32 f = DoubleToFix32(dpi);
  return SetOneValue(ICAP_XRESOLUTION, TWTY_FIX32, &f);
}
CapabilityRet TwainSource::SetIYResolution(double dpi) {
  const TW_FIX32 f = DoubleToFix32(dpi);
  return SetOneValue(ICAP_YRESOLUTION, TWTY_FIX32, &f);
}
CapabilityRet TwainSource::GetIXResolution(double& current, std::vector<double>& list,
                                           RetrieveCap mode) {
  return GetResolution(ICAP_XRESOLUTION, current, list, mode);
}
CapabilityRet TwainSource::GetIYResolution(double& current, std::vector<double>& list,
                                           RetrieveCap mode) {
  return GetResolution(ICAP_YRESOLUTION, current, list, mode);
}

// Sources describe resolutions with different containers, so the container is fetched once, its
// kind looked at, and the handle passed to the matching getter, which frees it.
CapabilityRet TwainSource::GetResolution(uint16_t capability, double& current,
                                         std::vector<double>& list, RetrieveCap mode) {
  TW_HANDLE h = nullptr;
  uint16_t container = 0;
  CapabilityRet r = GetCapabilityRec(capability, h, mode, container);
  if (r != CapabilityRet::crSuccess) return r;
  uint16_t type = 0;
  GetCapabilityList items;
  int cur = 0, def = 0;
  if (container == TWON_ENUMERATION) {
    r = GetEnumerationValue(capability, type, items, cur, def, mode, h);
  } else if (container == TWON_ARRAY) {
    r = GetArrayValue(capability, type, items, h);
  } else {
    // A range or a single value is not read here; no getter takes the handle over in this branch,
    // so it is freed.
    FreeHandle(h);
    return CapabilityRet::crInvalidContainer;
  }
  if (r != CapabilityRet::crSuccess) return r;
  if (type != TWTY_FIX32) return CapabilityRet::crUnsupported;
  list.clear();
  for (const String& item : items) list.push_back(TextToDouble(item, -1));
  const int index = mode == RetrieveCap::rcGetDefault ? def : cur;
  // An array has no current item, hence 0; -1 tells of an enumeration whose index points outside
  // its list.
  current = container == TWON_ARRAY                               ? 0
            : index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                                  : -1;
  return CapabilityRet::crSuccess;
}

CapabilityRet TwainSource::GetIPhysicalWidth(double& value, RetrieveCap mode) {
  uint16_t type = 0;
  String text;
  const CapabilityRet r = GetOneValue(ICAP_PHYSICALWIDTH, type, text, mode);
  if (r != CapabilityRet::crSuccess) return r;
  // The value is in the unit set with ICAP_UNITS, and the standard gives it as FIX32, so another
  // type is refused.
  if (type != TWTY_FIX32) return CapabilityRet::crUnsupported;
  value = TextToDouble(text, -1);
  return CapabilityRet::crSuccess;
}
CapabilityRet TwainSource::GetIPhysicalHeight(double& value, RetrieveCap mode) {
  uint16_t type = 0;
  String text;
  const CapabilityRet r = GetOneValue(ICAP_PHYSICALHEIGHT, type, text, mode);
  if (r != CapabilityRet::crSuccess) return r;
  if (type != TWTY_FIX32) return CapabilityRet::crUnsupported;
  value = TextToDouble(text, -1);
  return CapabilityRet::crSuccess;
}

CapabilityRet TwainSource::GetUIControllable(bool& value) {
  return GetBool(CAP_UICONTROLLABLE, value);
}
CapabilityRet TwainSource::GetFeederLoaded(bool& value) {
  return GetBool(CAP_FEEDERLOADED, value);
}
CapabilityRet TwainSource::GetFeederEnabled(bool& value) {
  return GetBool(CAP_FEEDERENABLED, value);
}
// Sends the caller's 16-bit value unchanged, unlike the setters based on SetBool: true has to be
// given as the bit pattern wanted, such as 0xFFFF.
CapabilityRet TwainSource::SetFeederEnabled(uint16_t value) {
  return SetOneValue(CAP_FEEDERENABLED, TWTY_BOOL, &value);
}
CapabilityRet TwainSource::GetAutofeed(bool& value) {
  return GetBool(CAP_AUTOFEED, value);
}
CapabilityRet TwainSource::SetAutoFeed(uint16_t value) {
  return SetOneValue(CAP_AUTOFEED, TWTY_BOOL, &value);
}
CapabilityRet TwainSource::SetAutoBorderDetection(bool value) {
  return SetBool(ICAP_AUTOMATICBORDERDETECTION, value);
}
CapabilityRet TwainSource::SetAutoDeskew(bool value) {
  return SetBool(ICAP_AUTOMATICDESKEW, value);
}
CapabilityRet TwainSource::SetAutoRotate(bool value) {
  return SetBool(ICAP_AUTOMATICROTATE, value);
}
CapabilityRet TwainSource::SetAutoSize(TwainAutoSize value) {
  return SetUint16(ICAP_AUTOSIZE, TwainValue(value));
}
CapabilityRet TwainSource::SetOrientation(TwainOrientation value) {
  return SetUint16(ICAP_ORIENTATION, TwainValue(value));
}
CapabilityRet TwainSource::SetPaperSize(TwainPaperSize value) {
  return SetUint16(ICAP_SUPPORTEDSIZES, TwainValue(value));
}
CapabilityRet TwainSource::SetUndefinedImageSize(bool value) {
  return SetBool(ICAP_UNDEFINEDIMAGESIZE, value);
}
CapabilityRet TwainSource::SetIndicators(bool value) {
  return SetBool(CAP_INDICATORS, value);
}

// The frame travels as a structure of its own and not in a capability container, so no handle is
// allocated or freed. The edges are in the current unit.
CapabilityRet TwainSource::SetImagelayoutFrame(double left, double top, double right,
                                               double bottom) {
  if (!loaded_) return CapabilityRet::crInvalidState;
  // Zeroed, so the document, page and frame numbers are not left undefined.
  TW_IMAGELAYOUT layout{};
  layout.Frame.Left = DoubleToFix32(left);
  layout.Frame.Top = DoubleToFix32(top);
  layout.Frame.Right = DoubleToFix32(right);
  layout.Frame.Bottom = DoubleToFix32(bottom);
  const uint16_t rc = Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
  // With TWRC_CHECKSTATUS the source has moved the frame to one it can scan, so the area scanned
  // can differ from the one asked for.
  if (rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS) return CapabilityRet::crSuccess;
  return ResultOfFailure();
}

// ---------------------------------------------------------------------------------------
// CustomTwainManager

CustomTwainManager::CustomTwainManager() {
  // -1 means no selection. It is set here and not in DoCreate, which is why the selection outlives
  // RebuildSession.
  selectedSourceIndex_ = -1;
}

// Does not call DoDestroy: a derived class has to do so in its own destructor, while its overrides
// are still in force.
CustomTwainManager::~CustomTwainManager() = default;

// The single way to the entry point. Without a loaded library it answers TWRC_FAILURE, so callers
// take their normal failure path.
uint16_t CustomTwainManager::Call(TW_IDENTITY* dest, uint32_t dg, uint16_t dat, uint16_t msg,
                                  void* data) {
  if (!twainProc_) return TWRC_FAILURE;
  return twainProc_(appInfo_, dest, dg, dat, msg, data);
}

// Puts each part of the session back to its start but leaves selectedSourceIndex_ alone.
void CustomTwainManager::DoCreate() {
  deviceList_.clear();
  sourcesLoaded_ = 0;
  hasEnumerated_ = false;
  libraryLoaded_ = false;
  sourceManagerLoaded_ = false;
  handle_ = nullptr;
  twainProc_ = nullptr;
  transferMode_ = TwainTransferMode::ttmNative;
  info_ = std::make_unique<TwainIdentity>();
  // Points into info_, so the two are replaced and dropped together.
  appInfo_ = &info_->Structure();
}

void CustomTwainManager::DoDestroy() {
  // Comes first, because closing the sources and the manager still passes the application identity
  // with each call.
  UnloadLibrary();
  deviceList_.clear();
  appInfo_ = nullptr;
  info_.reset();
}

// Ends with both the library handle and the entry point, or with neither: a library without the
// entry point is released again.
bool CustomTwainManager::LoadLibrary() {
  if (libraryLoaded_) return true;
  handle_ = LoadDsmLibrary();
  if (!handle_) return false;
  twainProc_ = DsmEntryPoint(handle_);
  if (!twainProc_) {
    FreeDsmLibrary(handle_);
    handle_ = nullptr;
    return false;
  }
  libraryLoaded_ = true;
  return true;
}

bool CustomTwainManager::UnloadLibrary() {
  bool ok = false;
  if (libraryLoaded_) {
    // Must happen while twainProc_ is set, or the closing calls would not reach the source
    // manager.
    UnloadSourceManager(false);
    ok = FreeDsmLibrary(handle_);
    if (ok) handle_ = nullptr;
    twainProc_ = nullptr;
  }
  // Cleared even if the library could not be released. The return value tells of that, and it is
  // also false when nothing was loaded.
  libraryLoaded_ = false;
  DisableMessageTimer();
  return ok;
}

void CustomTwainManager::SetLibraryLoaded(bool loaded) {
  if (loaded)
    LoadLibrary();
  else
    UnloadLibrary();
}

bool CustomTwainManager::LoadSourceManager() {
  if (libraryLoaded_ && !sourceManagerLoaded_) {
    // The manager gets the address of the window handle and not the handle itself, so
    // SetVirtualWindow has to be called before this.
    if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &virtualWindow_) == TWRC_SUCCESS) {
      sourceManagerLoaded_ = true;
      hasEnumerated_ = false;  // the list is taken anew after each load
    }
  }
  return sourceManagerLoaded_;
}

// Answers whether the source manager is closed now, so it is true if it was not open to begin
// with. With forced set, the closing call is left out and the session just counts as closed.
bool CustomTwainManager::UnloadSourceManager(bool forced) {
  if (libraryLoaded_ && sourceManagerLoaded_) {
    // The sources go first, as the manager cannot be closed properly while one of them is open.
    ClearDeviceList();
    const bool ok = forced || Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM,
                                   &virtualWindow_) == TWRC_SUCCESS;
    if (ok) sourceManagerLoaded_ = false;
  }
  return !sourceManagerLoaded_;
}

void CustomTwainManager::SetSourceManagerLoaded(bool loaded) {
  if (!libraryLoaded_) return;
  if (loaded)
    LoadSourceManager();
  else
    UnloadSourceManager(false);
}

// Asks for the sources one by one, each answer going straight into a new object. The old list is
// emptied first, so pointers obtained from Source() before are no longer valid.
bool CustomTwainManager::EnumerateDevices() {
  if (!libraryLoaded_ || !sourceManagerLoaded_) return false;
  ClearDeviceList();
  auto source = std::make_unique<TwainSource>(this);
  source->SetTransferMode(transferMode_);
  source->SetIndex(0);
  uint16_t rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &source->Structure());
  while (rc == TWRC_SUCCESS) {
    deviceList_.push_back(std::move(source));
    source = std::make_unique<TwainSource>(this);
    source->SetTransferMode(transferMode_);
    // The object is not in the list yet, so the present size is the position it will take.
    source->SetIndex(static_cast<int>(deviceList_.size()));
    rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &source->Structure());
  }
  source.reset();  // received no identity
  // Set for an empty list too, so having no sources is also asked for once per load.
  hasEnumerated_ = true;
  return true;
}

void CustomTwainManager::ClearDeviceList() {
  // Each source closes itself as it goes.
  while (!deviceList_.empty()) deviceList_.pop_back();
}

int CustomTwainManager::SourceCount() {
  if (!libraryLoaded_ || !sourceManagerLoaded_) return 0;
  // The list is filled on first use; after a rebuild it stays empty until someone asks here.
  if (!hasEnumerated_) EnumerateDevices();
  return static_cast<int>(deviceList_.size());
}

// The index is a position in the list, or -1 for the system's default source. The default is found
// by comparing whole identity records, so one differing byte gives null although the names agree.
TwainSource* CustomTwainManager::Source(int index) {
  if (!libraryLoaded_ || !sourceManagerLoaded_) return nullptr;
  const int count = SourceCount();
  if (index >= 0 && index < count) return deviceList_[static_cast<size_t>(index)].get();
  if (index == -1 && count > 0) {
    TW_IDENTITY def;
    // Bytes the manager leaves unwritten would otherwise be random and spoil the comparison.
    std::memset(&def, 0, sizeof def);
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &def) != TWRC_SUCCESS)
      return nullptr;
    for (auto& s : deviceList_)
      if (std::memcmp(&s->Structure(), &def, sizeof def) == 0) return s.get();
  }
  return nullptr;
}

TwainSource* CustomTwainManager::SelectedSource() {
  const int count = SourceCount();
  if (count == 0) return nullptr;
  // The index may come from an earlier list that was longer, so it is checked against the present
  // one.
  if (selectedSourceIndex_ >= 0 && selectedSourceIndex_ < count)
    return Source(selectedSourceIndex_);
  return nullptr;
}

int CustomTwainManager::SelectSource() {
  if (!libraryLoaded_ || !sourceManagerLoaded_) return -1;
  // A canceled dialog gives -1 and so clears the selection as well.
  selectedSourceIndex_ = ShowSelectSourceDialog();
  return selectedSourceIndex_;
}

// Closes all of the session and opens it anew. This destroys each TwainSource, so a source that
// calls it must not touch its members afterwards. DoDestroy and DoCreate are overridden, so the
// window hook is taken off and put back with them.
void CustomTwainManager::RebuildSession() {
  DoDestroy();
  DoCreate();
  LoadLibrary();
  SetSourceManagerLoaded(true);
}

// ---------------------------------------------------------------------------------------
// TwainManager

TwainManager::TwainManager() {
  // Called here and not in the base constructor, where a virtual call would not reach the override
  // that installs the hook.
  DoCreate();
  messagesTimer_ = std::make_unique<platform::ui::Timer>();
  messagesTimer_->SetInterval(100);
  messagesTimer_->SetEnabled(false);
  // At least one message every 100 ms reaches the hook while a source is enabled.
  messagesTimer_->OnTimer = [this] {
    // The message carries nothing. Sending it runs HookMessage, which passes it to the enabled
    // source as PROCESSEVENT and so gives the source a chance to report.
    if (VirtualWindow())
      platform::ui::ApplicationMessageWindow().SendMessage(platform::ui::WM_USER, 0, 0);
  };
}

TwainManager::~TwainManager() {
  // Moving the timer out leaves messagesTimer_ null, so the DisableMessageTimer calls during
  // DoDestroy find nothing to do and no tick arrives while the session is taken down.
  std::unique_ptr<platform::ui::Timer> timer = std::move(messagesTimer_);
  timer.reset();
  DoDestroy();
  destroyed_ = true;
}

bool TwainManager::MessageTimerEnabled() const {
  return messagesTimer_ && messagesTimer_->Enabled();
}

void TwainManager::DoCreate() {
  CustomTwainManager::DoCreate();
  platform::ui::MessageWindow& window = platform::ui::ApplicationMessageWindow();
  // The handle has to be set before the source manager is opened, since that call passes it on as
  // the parent window.
  SetVirtualWindow(window.Handle());
  // The hook captures this, so it has to be removed before the manager goes.
  hook_ = window.HookMainWindow([this](platform::ui::WindowMessage& m) { return HookMessage(m); });
}

void TwainManager::DoDestroy() {
  // Taken off first, so no message reaches the sources while they close. During a rebuild this
  // runs from inside the hook's own call, so the window must allow its hooks to change while a
  // message is being handled.
  platform::ui::ApplicationMessageWindow().UnhookMainWindow(hook_);
  hook_ = 0;
  CustomTwainManager::DoDestroy();
}

void TwainManager::EnableMessageTimer() {
  // Can be null: DoCreate runs before the timer exists, and the destructor has already given it
  // up.
  if (messagesTimer_) messagesTimer_->SetEnabled(true);
}

void TwainManager::DisableMessageTimer() {
  if (messagesTimer_) messagesTimer_->SetEnabled(false);
}

int TwainManager::ShowSelectSourceDialog() {
  const int count = SourceCount();
  // With nothing to choose from no dialog appears, and the answer is the same as for a canceled
  // one.
  if (count == 0) return -1;
  std::vector<String> names;
  // Each index is below count, so Source gives an object and not null.
  for (int i = 0; i < count; ++i) names.push_back(Source(i)->ProductName());
  return FormSelectSource::Choose(names, SelectedSourceIndex());
}

platform::ui::WindowHandle TwainManager::GetParentWindow() {
  // A console program has no window of its own to be the parent, so the source gets 0.
  return IsConsoleApplication() ? 0 : platform::ui::ActiveWindowHandle();
}

void TwainManager::DoTwainAcquire(int index, bool& canceled,
                                  const platform::imaging::Bitmap& image) {
  // Without a handler canceled stays as it is, and the transfer loop goes on through the pending
  // images.
  if (OnTwainAcquire) OnTwainAcquire(*this, index, image, canceled);
}

void TwainManager::DoAcquireProgress(int index, const platform::imaging::Bitmap& image,
                                     int32_t current, int32_t total) {
  if (OnAcquireProgress) OnAcquireProgress(*this, index, image, current, total);
}

// Sees the messages of the application window and offers each to the enabled sources until one
// takes it. With no source loaded it returns at once, so ordinary messages cost no TWAIN call.
bool TwainManager::HookMessage(platform::ui::WindowMessage& message) {
  if (SourcesLoaded() <= 0) return false;
  const auto& list = DeviceList();
  for (size_t i = 0; i < list.size(); ++i) {
    TwainSource* s = list[i].get();
    // Once ProcessMessage has answered true, s and list may refer to destroyed objects, so the
    // loop is left at once; after false both are still valid.
    if (s->Loaded() && s->Enabled() && s->ProcessMessage(message)) {
      // The source may have rebuilt the session: nothing of the old list is touched.
      message.Result = 0;
      return true;
    }
  }
  return false;
}

}  // namespace qv::apps::scanner
