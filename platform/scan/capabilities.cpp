// The source's capabilities and image layout: containers built and read in the TWAIN
// layouts, values taken from and given to the SANE options.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/scan/data_source.h"
#include "platform/scan/sane_options.h"
#include "platform/scan/twain_memory.h"

namespace qv::platform::scan {

namespace {

// Answers an application's TWAIN capability and image layout requests from the options of a SANE
// device. Capability checks message and state, then calls GetCapability, SetCapability or
// ResetCapability. Reading fills a CapValue that Container packs into a handle; setting unpacks a
// one-value container and writes the device option. RememberDefaults records the values that
// resets and several default answers rely on, so it has to run before the application changes
// them. Scan areas are in millimetres and TWAIN frames in inches, while the transfer count and the
// chosen paper size are kept in the object.
size_t ItemSize(TW_UINT16 type) {
  switch (type) {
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
    default:
      return 0;
  }
}

// Writes byte by byte, lowest first, because container fields sit at offsets such as 2 and 6 where
// a 32-bit store would be misaligned. Going through int64_t keeps negative numbers in two's
// complement: -1 as TWTY_INT16 becomes FF FF. A type of unknown size writes nothing.
void PutItem(uint8_t* p, TW_UINT16 type, double value) {
  uint32_t raw = 0;
  if (type == TWTY_FIX32) {
    const TW_FIX32 f = DoubleToFix32(value);
    // The whole part takes the low half and the fraction the high half: 8.5 is Whole 8 and Frac
    // 32768, stored as 08 00 00 80. The cast to uint16_t keeps the sign of a negative whole part
    // out of the fraction.
    raw = static_cast<uint16_t>(f.Whole) | (static_cast<uint32_t>(f.Frac) << 16);
  } else if (type == TWTY_BOOL) {
    raw = value != 0 ? TW_TRUE : TW_FALSE;
  } else {
    raw = static_cast<uint32_t>(static_cast<int64_t>(value));
  }
  for (size_t i = 0; i < ItemSize(type); ++i) p[i] = static_cast<uint8_t>(raw >> (8 * i));
}

// Reads a number of any numeric item type; a BOOL is true for any non-zero value.
std::optional<double> GetItem(const uint8_t* p, TW_UINT16 type) {
  uint32_t raw = 0;
  for (size_t i = 0; i < ItemSize(type); ++i) raw |= static_cast<uint32_t>(p[i]) << (8 * i);
  switch (type) {
    // Narrowing to the item's own signed type restores the sign: the bytes FF FF read as -1 for
    // TWTY_INT16 but as 65535 for TWTY_UINT16.
    case TWTY_INT8:
      return static_cast<int8_t>(raw);
    case TWTY_INT16:
      return static_cast<int16_t>(raw);
    case TWTY_INT32:
      return static_cast<int32_t>(raw);
    case TWTY_UINT8:
    case TWTY_UINT16:
    case TWTY_UINT32:
      return raw;
    case TWTY_BOOL:
      return raw != 0 ? 1.0 : 0.0;
    case TWTY_FIX32:
      return Fix32ToDouble(
          {static_cast<TW_INT16>(raw & 0xFFFF), static_cast<TW_UINT16>(raw >> 16)});
    default:
      return std::nullopt;
  }
}

// What a capability holds now, before it is put in a container.
struct CapValue {
  // The kind decides which of the other fields Container reads. Values are held as double whatever
  // the item type, which represents 32-bit integers and FIX32 numbers exactly.
  TW_UINT16 type = TWTY_UINT16;
  TW_UINT16 kind = TWON_ONEVALUE;  // the container MSG_GET answers with
  std::vector<double> items;       // enumeration and array items
  double current = 0, defaultValue = 0;
  double min = 0, max = 0, step = 0;  // a range
};

TW_HANDLE OneValue(TW_UINT16 type, double value) {
  // The item field of a one-value container is 32 bits wide, so at least four bytes are reserved
  // for it even when a BOOL fills only two.
  TW_HANDLE h = AllocHandle(2 + std::max<size_t>(ItemSize(type), 4));
  auto* p = static_cast<uint8_t*>(LockHandle(h));
  if (!p) return nullptr;
  PutItem(p, TWTY_UINT16, type);
  PutItem(p + 2, type, value);
  return h;
}

TW_HANDLE Container(const CapValue& v) {
  const size_t itemSize = ItemSize(v.type);
  switch (v.kind) {
    case TWON_ENUMERATION: {
      TW_HANDLE h = AllocHandle(kEnumerationHeaderSize + itemSize * v.items.size());
      auto* p = static_cast<uint8_t*>(LockHandle(h));
      if (!p) return nullptr;
      // An enumeration stores positions, not values: with items 75, 150 and 300 a current value of
      // 150 is written as 1. A value that is not among the items is written as position 0.
      const auto index = [&](double value) {
        const auto it = std::find(v.items.begin(), v.items.end(), value);
        return it == v.items.end() ? 0.0 : static_cast<double>(it - v.items.begin());
      };
      // The header fields are packed without padding: item type at 0, item count at 2, current
      // index at 6, default index at 10, and the items after the header.
      PutItem(p, TWTY_UINT16, v.type);
      PutItem(p + 2, TWTY_UINT32, static_cast<double>(v.items.size()));
      PutItem(p + 6, TWTY_UINT32, index(v.current));
      PutItem(p + 10, TWTY_UINT32, index(v.defaultValue));
      for (size_t i = 0; i < v.items.size(); ++i)
        PutItem(p + kEnumerationHeaderSize + i * itemSize, v.type, v.items[i]);
      return h;
    }
    case TWON_ARRAY: {
      TW_HANDLE h = AllocHandle(kArrayHeaderSize + itemSize * v.items.size());
      auto* p = static_cast<uint8_t*>(LockHandle(h));
      if (!p) return nullptr;
      PutItem(p, TWTY_UINT16, v.type);
      PutItem(p + 2, TWTY_UINT32, static_cast<double>(v.items.size()));
      for (size_t i = 0; i < v.items.size(); ++i)
        PutItem(p + kArrayHeaderSize + i * itemSize, v.type, v.items[i]);
      return h;
    }
    case TWON_RANGE: {
      TW_HANDLE h = AllocHandle(sizeof(TW_RANGE));
      auto* p = static_cast<uint8_t*>(LockHandle(h));
      if (!p) return nullptr;
      PutItem(p, TWTY_UINT16, v.type);
      // The order is fixed by TW_RANGE. Each value has a four-byte slot, so they land at offsets
      // 2, 6, 10, 14 and 18.
      const double values[] = {v.min, v.max, v.step, v.defaultValue, v.current};
      for (int i = 0; i < 5; ++i) PutItem(p + 2 + 4 * i, v.type, values[i]);
      return h;
    }
    default:
      // Only the current value fits in this container, which is why GetCapability moves the
      // default into it for MSG_GETDEFAULT.
      return OneValue(v.type, v.current);
  }
}

constexpr double kMmPerInch = 25.4;

// The resolution's value and what it allows.
std::optional<CapValue> ResolutionValue(const sane::Device& device, bool vertical,
                                        double defaultValue) {
  const sane::Option* o = ResolutionOption(device, vertical);
  if (!o) return std::nullopt;
  CapValue v;
  v.type = TWTY_FIX32;
  if (!device.GetNumber(o->Name, v.current)) return std::nullopt;
  // When no positive default was remembered, the value the device has now stands in for it.
  v.defaultValue = defaultValue > 0 ? defaultValue : v.current;
  if (o->Constraint == sane::ConstraintType::Range) {
    v.kind = TWON_RANGE;
    v.min = o->Min;
    v.max = o->Max;
    // A SANE quantum of 0 means that there is no fixed step, but a TWAIN range has to name one, so
    // 1 is reported.
    v.step = o->Quant > 0 ? o->Quant : 1;
  } else if (o->Constraint == sane::ConstraintType::WordList && !o->Words.empty()) {
    v.kind = TWON_ENUMERATION;
    v.items = o->Words;
  }
  // Without a range or a word list the kind is still TWON_ONEVALUE, so only the present value is
  // reported.
  return v;
}

// The allowed value of a number option nearest to `value`.
double Constrain(const sane::Option& o, double value) {
  if (o.Constraint == sane::ConstraintType::Range) {
    value = std::clamp(value, o.Min, o.Max);
    // Steps are counted from Min, not from zero: in a range from 50 in steps of 50, 170 gives 50 +
    // round(2.4) * 50 = 150.
    if (o.Quant > 0) value = o.Min + std::round((value - o.Min) / o.Quant) * o.Quant;
    // Rounding can step past the end: with 75 to 640 in steps of 100, 640 rounds to 675 and is
    // brought back to 640.
    return std::min(value, o.Max);
  }
  if (o.Constraint == sane::ConstraintType::WordList && !o.Words.empty()) {
    double best = o.Words.front();
    // The strict comparison lets the earlier entry win a tie: 150 against the words 100 and 200
    // gives 100.
    for (double w : o.Words)
      if (std::fabs(w - value) < std::fabs(best - value)) best = w;
    return best;
  }
  return value;
}

}  // namespace

// The flags mark the numbers the device really supplied. Mode and source need none, as an empty
// string is taken as not recorded, and ResetCapability skips whatever is missing.
void DataSource::RememberDefaults() {
  Defaults& d = defaults_;
  d.haveResolution = device_->GetNumber(sane::kOptResolution, d.resolution);
  d.haveXResolution = device_->GetNumber(sane::kOptXResolution, d.xResolution);
  d.haveYResolution = device_->GetNumber(sane::kOptYResolution, d.yResolution);
  device_->GetString(sane::kOptMode, d.mode);
  device_->GetString(sane::kOptSource, d.source);
  d.haveDepth = device_->GetNumber(sane::kOptDepth, d.depth);
  ScanArea a;
  d.haveGeometry = GetScanArea(*device_, a);
  d.tlX = a.Left;
  d.tlY = a.Top;
  d.brX = a.Right;
  d.brY = a.Bottom;
}

TW_UINT16 DataSource::Capability(TW_UINT16 msg, TW_CAPABILITY* cap) {
  if (!cap) return Fail(TWCC_BADVALUE);
  switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
      // The device is not asked while its worker reads from it.
      if (AcquisitionRunning()) return Fail(TWCC_SEQERROR);
      return GetCapability(msg, cap);
    case MSG_SET:
      // State 4 is the TWAIN state in which the source is open but not yet enabled; settings may
      // change only there.
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      return SetCapability(cap);
    case MSG_RESET:
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      return ResetCapability(cap);
    default:
      return Fail(TWCC_BADPROTOCOL);
  }
}

TW_UINT16 DataSource::GetCapability(TW_UINT16 msg, TW_CAPABILITY* cap) {
  // Stays empty when a case finds that the device lacks what it needs, so those cases simply break
  // and share the TWCC_CAPUNSUPPORTED answer after the switch.
  std::optional<CapValue> value;
  const auto enumeration = [](TW_UINT16 type, std::vector<double> items, double current,
                              double def) {
    CapValue v;
    v.type = type;
    v.kind = TWON_ENUMERATION;
    v.items = std::move(items);
    v.current = current;
    v.defaultValue = def;
    return v;
  };
  const auto one = [](TW_UINT16 type, double current, double def) {
    CapValue v;
    v.type = type;
    v.current = current;
    v.defaultValue = def;
    return v;
  };
  switch (cap->Cap) {
    case CAP_SUPPORTEDCAPS: {
      CapValue v;
      v.kind = TWON_ARRAY;
      for (TW_UINT16 c :
           {CAP_XFERCOUNT, ICAP_PIXELTYPE, ICAP_UNITS, ICAP_XFERMECH, CAP_SUPPORTEDCAPS,
            CAP_UICONTROLLABLE, ICAP_XRESOLUTION, ICAP_YRESOLUTION, ICAP_BITDEPTH})
        v.items.push_back(c);
      // The list follows the device: resolutions are dropped when it has no such option, while the
      // size and feeder capabilities are added only if it can support them.
      if (ResolutionOption(*device_, false) == nullptr) {
        std::erase(v.items, ICAP_XRESOLUTION);
        std::erase(v.items, ICAP_YRESOLUTION);
      }
      if (HasGeometry(*device_))
        for (TW_UINT16 c : {ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT, ICAP_SUPPORTEDSIZES})
          v.items.push_back(c);
      if (HasFeeder(*device_)) v.items.push_back(CAP_FEEDERENABLED);
      value = v;
      break;
    }
    case CAP_XFERCOUNT:
      // In TWAIN a count of -1 means as many images as the source can deliver, and it is the
      // default here.
      value = one(TWTY_INT16, xferCount_, -1);
      break;
    case CAP_UICONTROLLABLE:
      value = one(TWTY_BOOL, 1, 1);
      break;
    case ICAP_UNITS:
      value = enumeration(TWTY_UINT16, {TWUN_INCHES}, TWUN_INCHES, TWUN_INCHES);
      break;
    case ICAP_XFERMECH:
      value = enumeration(TWTY_UINT16, {TWSX_NATIVE}, TWSX_NATIVE, TWSX_NATIVE);
      break;
    case ICAP_PIXELTYPE: {
      const int current = CurrentPixelType(*device_);
      if (current < 0) break;
      std::vector<double> items;
      for (TW_UINT16 t : SupportedPixelTypes(*device_)) items.push_back(t);
      value = enumeration(TWTY_UINT16, std::move(items), current, current);
      break;
    }
    case ICAP_BITDEPTH: {
      const int current = CurrentPixelType(*device_);
      if (current < 0) break;
      // The depth follows from the pixel type, so exactly one value is offered, and SetCapability
      // accepts no other.
      const double depth = BitDepthOf(current);
      value = enumeration(TWTY_UINT16, {depth}, depth, depth);
      break;
    }
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
      const bool vertical = cap->Cap == ICAP_YRESOLUTION;
      // The remembered value of the axis's own option comes first, then that of the shared
      // resolution option.
      const double def = vertical && defaults_.haveYResolution    ? defaults_.yResolution
                         : !vertical && defaults_.haveXResolution ? defaults_.xResolution
                                                                  : defaults_.resolution;
      value = ResolutionValue(*device_, vertical, def);
      break;
    }
    case ICAP_PHYSICALWIDTH:
    case ICAP_PHYSICALHEIGHT: {
      ScanArea max;
      if (!GetMaximumArea(*device_, max)) break;
      const double mm =
          cap->Cap == ICAP_PHYSICALWIDTH ? max.Right - max.Left : max.Bottom - max.Top;
      // The maximum area is in millimetres: a width of 215.9 is reported as 8.5 inches.
      value = one(TWTY_FIX32, mm / kMmPerInch, mm / kMmPerInch);
      break;
    }
    case ICAP_SUPPORTEDSIZES: {
      ScanArea max;
      if (!GetMaximumArea(*device_, max)) break;
      std::vector<double> items = {TWSS_NONE};
      // Half a millimetre of slack keeps a paper on the list when the device reports slightly less
      // than its size: a 210 by 297 sheet still fits an area of 209.8 by 296.6.
      for (const PaperSize& s : PaperSizes())
        if (s.Width <= max.Right - max.Left + 0.5 && s.Height <= max.Bottom - max.Top + 0.5)
          items.push_back(s.Code);
      value = enumeration(TWTY_UINT16, std::move(items), supportedSize_, TWSS_NONE);
      break;
    }
    case CAP_FEEDERENABLED:
      if (!HasFeeder(*device_)) break;
      value =
          one(TWTY_BOOL, FeederEnabled(*device_) ? 1 : 0, IsFeederSource(defaults_.source) ? 1 : 0);
      break;
    default:
      break;
  }
  if (!value) return Fail(TWCC_CAPUNSUPPORTED);
  CapValue v = *value;
  // MSG_GETCURRENT and MSG_GETDEFAULT want a single value, so the range or list is discarded and
  // the wanted value is put where OneValue looks for it.
  if (msg != MSG_GET) {
    v.current = msg == MSG_GETDEFAULT ? v.defaultValue : v.current;
    v.kind = TWON_ONEVALUE;
  }
  TW_HANDLE h = Container(v);
  if (!h) return Fail(TWCC_LOWMEMORY);
  // Under the TWAIN protocol the application receives the handle and has to free it. The structure
  // is filled in only after the allocation succeeded.
  cap->ConType = v.kind;
  cap->hContainer = h;
  return TWRC_SUCCESS;
}

TW_UINT16 DataSource::SetCapability(TW_CAPABILITY* cap) {
  const TW_UINT16 id = cap->Cap;
  const bool known =
      id == CAP_XFERCOUNT || id == ICAP_UNITS || id == ICAP_XFERMECH || id == ICAP_PIXELTYPE ||
      id == ICAP_BITDEPTH || id == ICAP_XRESOLUTION || id == ICAP_YRESOLUTION ||
      id == ICAP_SUPPORTEDSIZES || id == CAP_FEEDERENABLED || id == CAP_SUPPORTEDCAPS ||
      id == CAP_UICONTROLLABLE || id == ICAP_PHYSICALWIDTH || id == ICAP_PHYSICALHEIGHT;
  // Two refusals are kept apart: an unknown capability is unsupported, whereas a known one that
  // can only be read is a bad operation.
  if (!known) return Fail(TWCC_CAPUNSUPPORTED);
  if (id == CAP_SUPPORTEDCAPS || id == CAP_UICONTROLLABLE || id == ICAP_PHYSICALWIDTH ||
      id == ICAP_PHYSICALHEIGHT)
    return Fail(TWCC_CAPBADOPERATION);
  if (cap->ConType != TWON_ONEVALUE) return Fail(TWCC_CAPBADOPERATION);

  // The container is the application's: check its size before reading it.
  const size_t size = HandleSize(cap->hContainer);
  const auto* p = static_cast<const uint8_t*>(LockHandle(cap->hContainer));
  if (!p || size < 2) return Fail(TWCC_BADVALUE);
  const TW_UINT16 type = static_cast<TW_UINT16>(p[0] | (p[1] << 8));
  // An item type that is not one of the handled numeric ones has size 0 and is refused. The rest
  // must be there in full: a TWTY_FIX32 item needs a container of at least 6 bytes, 2 for the type
  // and 4 for the value.
  if (ItemSize(type) == 0 || size < 2 + ItemSize(type)) return Fail(TWCC_BADVALUE);
  const std::optional<double> item = GetItem(p + 2, type);
  UnlockHandle(cap->hContainer);
  if (!item) return Fail(TWCC_BADVALUE);
  double value = *item;

  switch (id) {
    case CAP_XFERCOUNT: {
      // Some applications send -1 as an unsigned 16-bit value.
      if (type == TWTY_UINT16 && value == 0xFFFF) value = -1;
      // Zero images cannot be asked for, and 32767 is the largest count that fits the 16-bit
      // field.
      if (value != -1 && (value < 1 || value > 32767)) return Fail(TWCC_BADVALUE);
      xferCount_ = static_cast<TW_INT16>(value);
      return TWRC_SUCCESS;
    }
    case ICAP_UNITS:
      return value == TWUN_INCHES ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    case ICAP_XFERMECH:
      return value == TWSX_NATIVE ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    case ICAP_PIXELTYPE:
      if (value < 0 || value > TWPT_RGB) return Fail(TWCC_BADVALUE);
      return SetPixelType(*device_, static_cast<TW_UINT16>(value)) ? TWRC_SUCCESS
                                                                   : Fail(TWCC_BADVALUE);
    case ICAP_BITDEPTH: {
      const int current = CurrentPixelType(*device_);
      // Nothing is written to the device: the request succeeds only if it names the depth the
      // current pixel type already has.
      return current >= 0 && value == BitDepthOf(current) ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    }
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
      const sane::Option* o = ResolutionOption(*device_, id == ICAP_YRESOLUTION);
      if (!o) return Fail(TWCC_CAPUNSUPPORTED);
      if (!(value > 0)) return Fail(TWCC_BADVALUE);
      // Setting an option can make a SANE device reload its option descriptions, so the name is
      // copied instead of being read through o afterwards.
      const std::string name = o->Name;
      const double wanted = Constrain(*o, value);
      if (!device_->SetNumber(name, wanted)) return Fail(TWCC_BADVALUE);
      double now = 0;
      device_->GetNumber(name, now);
      // The tolerance is the smallest step of a FIX32. Asking for 310 where the device allows 150,
      // 300 and 600 sets 300 and returns TWRC_CHECKSTATUS, which tells the application to read the
      // value back.
      return std::fabs(now - value) < 1.0 / 65536 ? TWRC_SUCCESS : TWRC_CHECKSTATUS;
    }
    case ICAP_SUPPORTEDSIZES: {
      ScanArea max;
      if (!GetMaximumArea(*device_, max)) return Fail(TWCC_CAPUNSUPPORTED);
      // No named paper means the whole area the device can scan.
      if (value == TWSS_NONE) {
        if (!SetScanArea(*device_, max)) return Fail(TWCC_BADVALUE);
        supportedSize_ = TWSS_NONE;
        return TWRC_SUCCESS;
      }
      for (const PaperSize& s : PaperSizes()) {
        if (s.Code != value) continue;
        // Uses the same slack as the list in GetCapability, so a size offered there is not refused
        // here for its dimensions.
        if (s.Width > max.Right - max.Left + 0.5 || s.Height > max.Bottom - max.Top + 0.5)
          return Fail(TWCC_BADVALUE);
        // The paper is laid against the top left corner of the maximum area, and its code is
        // remembered only once the device has accepted the area.
        if (!SetScanArea(*device_, {max.Left, max.Top, max.Left + s.Width, max.Top + s.Height}))
          return Fail(TWCC_BADVALUE);
        supportedSize_ = s.Code;
        return TWRC_SUCCESS;
      }
      return Fail(TWCC_BADVALUE);
    }
    case CAP_FEEDERENABLED:
      if (!HasFeeder(*device_)) return Fail(TWCC_CAPUNSUPPORTED);
      return SetFeederEnabled(*device_, value != 0) ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    default:
      return Fail(TWCC_CAPUNSUPPORTED);
  }
}

TW_UINT16 DataSource::ResetCapability(TW_CAPABILITY* cap) {
  const Defaults& d = defaults_;
  switch (cap->Cap) {
    case CAP_XFERCOUNT:
      xferCount_ = -1;
      break;
    case ICAP_PIXELTYPE:
    case ICAP_BITDEPTH:
      // The mode goes first because on SANE devices the depth option can depend on it.
      if (!d.mode.empty()) device_->SetString(sane::kOptMode, d.mode);
      if (d.haveDepth) device_->SetNumber(sane::kOptDepth, d.depth);
      break;
    case ICAP_XRESOLUTION:
      // Writes back whichever options were recorded. Where the device has only the shared
      // resolution, resetting one axis therefore resets the other too.
      if (d.haveXResolution) device_->SetNumber(sane::kOptXResolution, d.xResolution);
      if (d.haveResolution) device_->SetNumber(sane::kOptResolution, d.resolution);
      break;
    case ICAP_YRESOLUTION:
      if (d.haveYResolution) device_->SetNumber(sane::kOptYResolution, d.yResolution);
      if (d.haveResolution) device_->SetNumber(sane::kOptResolution, d.resolution);
      break;
    case ICAP_SUPPORTEDSIZES:
      if (d.haveGeometry) SetScanArea(*device_, {d.tlX, d.tlY, d.brX, d.brY});
      supportedSize_ = TWSS_NONE;
      break;
    case CAP_FEEDERENABLED:
      if (!d.source.empty()) device_->SetString(sane::kOptSource, d.source);
      break;
    default:
      break;
  }
  // A reset answers with the value now in force, as MSG_GET does. A capability without a case
  // above changes nothing and gets that answer or its refusal.
  return GetCapability(MSG_GET, cap);
}

TW_UINT16 DataSource::ImageLayout(TW_UINT16 msg, TW_IMAGELAYOUT* layout) {
  if (!layout) return Fail(TWCC_BADVALUE);
  if (!HasGeometry(*device_)) return Fail(TWCC_BADPROTOCOL);
  // Reads the area back from the device, so after a reset the application sees what was really
  // set. A bottom edge at 297 mm becomes about 11.69 inches.
  const auto fill = [&]() -> TW_UINT16 {
    ScanArea a;
    if (!GetScanArea(*device_, a)) return Fail(TWCC_OPERATIONERROR);
    layout->Frame = {DoubleToFix32(a.Left / kMmPerInch), DoubleToFix32(a.Top / kMmPerInch),
                     DoubleToFix32(a.Right / kMmPerInch), DoubleToFix32(a.Bottom / kMmPerInch)};
    layout->DocumentNumber = layout->PageNumber = layout->FrameNumber = 1;
    return TWRC_SUCCESS;
  };
  switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
      if (AcquisitionRunning()) return Fail(TWCC_SEQERROR);
      return fill();
    // Answered from the remembered area instead of the device's present one, so there is no check
    // for a running acquisition.
    case MSG_GETDEFAULT: {
      const Defaults& d = defaults_;
      layout->Frame = {DoubleToFix32(d.tlX / kMmPerInch), DoubleToFix32(d.tlY / kMmPerInch),
                       DoubleToFix32(d.brX / kMmPerInch), DoubleToFix32(d.brY / kMmPerInch)};
      layout->DocumentNumber = layout->PageNumber = layout->FrameNumber = 1;
      return TWRC_SUCCESS;
    }
    case MSG_RESET:
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      if (defaults_.haveGeometry)
        SetScanArea(*device_, {defaults_.tlX, defaults_.tlY, defaults_.brX, defaults_.brY});
      supportedSize_ = TWSS_NONE;
      return fill();
    case MSG_SET: {
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      const ScanArea wanted{Fix32ToDouble(layout->Frame.Left) * kMmPerInch,
                            Fix32ToDouble(layout->Frame.Top) * kMmPerInch,
                            Fix32ToDouble(layout->Frame.Right) * kMmPerInch,
                            Fix32ToDouble(layout->Frame.Bottom) * kMmPerInch};
      // An empty or inverted frame is refused before the device is touched.
      if (!(wanted.Right > wanted.Left) || !(wanted.Bottom > wanted.Top))
        return Fail(TWCC_BADVALUE);
      if (!SetScanArea(*device_, wanted)) return Fail(TWCC_BADVALUE);
      // A frame set by hand no longer stands for a named paper, so ICAP_SUPPORTEDSIZES goes back
      // to none.
      supportedSize_ = TWSS_NONE;
      // The device may move the edges to positions it supports, so the area is read back and
      // compared. An edge wanted at 210 mm and set at 210.3 counts as exact, while one at 211
      // gives TWRC_CHECKSTATUS. The layout passed in is not updated.
      ScanArea now;
      GetScanArea(*device_, now);
      const double tolerance = 0.5;  // millimetres
      const bool exact = std::fabs(now.Left - wanted.Left) < tolerance &&
                         std::fabs(now.Top - wanted.Top) < tolerance &&
                         std::fabs(now.Right - wanted.Right) < tolerance &&
                         std::fabs(now.Bottom - wanted.Bottom) < tolerance;
      return exact ? TWRC_SUCCESS : TWRC_CHECKSTATUS;
    }
    default:
      return Fail(TWCC_BADPROTOCOL);
  }
}

}  // namespace qv::platform::scan
