// The drawing records: a record tree (version, instance, type, own data, children)
// flattened with the sizes of its children, the drawing group with the picture store and
// its default properties, and each sheet's drawing of picture frames.
#include "olap/export/escher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/crypto/md5.h"

namespace qv::olap {

namespace {

// A record with its whole subtree. Children are held by value, so a child must be complete before
// it is moved into its parent; later changes to the local would not reach the tree.
struct EscherRec {
  uint16_t Version = 0;
  uint16_t Instance = 0;
  uint16_t Kind = 0;
  std::vector<uint8_t> Data;
  std::vector<EscherRec> Children;

  EscherRec(uint16_t version, uint16_t instance, uint16_t kind)
      : Version(version), Instance(instance), Kind(kind) {}
  // Version 15 marks a record whose body consists of other records.
  static EscherRec Container(uint16_t instance, uint16_t kind) { return {15, instance, kind}; }
  // Appends the low bytes of the value, lowest first; bytes must not exceed 4.
  void Put(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  // The body size: without the record's own 8-byte header but with the headers of its children. A
  // child with 8 data bytes gives 8, and a container holding just that child gives 16.
  size_t Size() const {
    size_t n = Data.size();
    for (const EscherRec& c : Children) n += c.Size() + 8;
    return n;
  }
  void Flush(std::vector<uint8_t>& out) const {
    // The version takes the low 4 bits and the instance the 12 above: version 3 with instance 1
    // gives 0x0013. Instances must therefore stay below 4096.
    const uint32_t head = (Version & 0xF) | (static_cast<uint32_t>(Instance) << 4);
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(head >> (8 * i)));
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(Kind >> (8 * i)));
    const auto size = static_cast<uint32_t>(Size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), Data.begin(), Data.end());
    for (const EscherRec& c : Children) c.Flush(out);
  }
};

// Properties in ascending id order (FOPT body).
EscherRec Properties(std::vector<std::pair<uint16_t, uint32_t>> props) {
  // The top two bits of an id are flags and do not count for the order: 0x4104 sorts as 0x0104.
  std::stable_sort(props.begin(), props.end(), [](const auto& a, const auto& b) {
    return (a.first & 0x3FFF) < (b.first & 0x3FFF);
  });
  // The instance carries the number of properties; each adds 6 bytes to the body.
  EscherRec opt(3, static_cast<uint16_t>(props.size()), 0xF00B);
  for (const auto& [id, value] : props) {
    opt.Put(id, 2);
    opt.Put(value, 4);
  }
  return opt;
}

std::pair<uint16_t, uint16_t> BlipInstanceAndType(uint8_t kind) {
  switch (kind) {
    case 2:
      return {0x03D4, 0xF01A};
    case 3:
      return {0x0216, 0xF01B};
    case 5:
      return {0x046A, 0xF01D};
    case 6:
      return {0x06E0, 0xF01E};
    case 7:
      return {0x07A8, 0xF01F};
    case 8:
      return {0x06E4, 0xF020};
    default:
      // The listed kinds follow the same sum for their type, such as 0xF01A for 2, but have an
      // instance of their own.
      return {0, static_cast<uint16_t>(0xF018 + kind)};
  }
}

}  // namespace

EscherShape& EscherGroup::Add() {
  auto shape = std::make_unique<EscherShape>();
  // Ids count up from id_ * 1024, which Bytes gives to the group shape: in drawing 2 that is 2048.
  // So sid_ must not be 0 here.
  shape->Id = id_ * 1024 + sid_;
  ++sid_;
  shapes_.push_back(std::move(shape));
  // The shape is held through a pointer, so the reference survives later additions.
  return *shapes_.back();
}

std::vector<uint8_t> EscherGroup::Bytes() const {
  EscherRec dg = EscherRec::Container(0, 0xF002);
  EscherRec fdg(0, static_cast<uint16_t>(id_), 0xF008);
  // The count includes the group shape. The number after it is the last id in use, which in an
  // empty drawing is the group shape's own.
  fdg.Put(static_cast<uint32_t>(Count() + 1), 4);
  fdg.Put(static_cast<uint32_t>(shapes_.empty() ? id_ * 1024 : shapes_.back()->Id), 4);
  dg.Children.push_back(std::move(fdg));
  EscherRec spgr = EscherRec::Container(0, 0xF003);
  // The group shape (the patriarch).
  EscherRec groupShape = EscherRec::Container(0, 0xF004);
  EscherRec fspgr(1, 0, 0xF009);
  fspgr.Data.assign(16, 0);
  groupShape.Children.push_back(std::move(fspgr));
  EscherRec fsp(2, 0, 0xF00A);
  fsp.Put(static_cast<uint32_t>(id_ * 1024), 4);
  fsp.Put(5, 4);
  groupShape.Children.push_back(std::move(fsp));
  spgr.Children.push_back(std::move(groupShape));
  for (const auto& shape : shapes_) {
    EscherRec sp = EscherRec::Container(0, 0xF004);
    EscherRec frame(2, 75, 0xF00A);  // a picture frame
    frame.Put(static_cast<uint32_t>(shape->Id), 4);
    frame.Put(shape->Flags, 4);
    sp.Children.push_back(std::move(frame));
    // Pictures are numbered from 1 here, while AddBlip returns indexes from 0: image 0 is written
    // as 1.
    sp.Children.push_back(Properties({{0x4104, static_cast<uint32_t>(shape->Image + 1)}}));
    EscherRec anchor(0, 0, 0xF010);
    const EscherShapePos& p = shape->Pos;
    for (const uint16_t v : {uint16_t{0}, p.Left, p.LeftOffset, p.Top, p.TopOffset, p.Right,
                             p.RightOffset, p.Bottom, p.BottomOffset})
      anchor.Put(v, 2);
    sp.Children.push_back(std::move(anchor));
    spgr.Children.push_back(std::move(sp));
  }
  dg.Children.push_back(std::move(spgr));
  std::vector<uint8_t> out;
  dg.Flush(out);
  return out;
}

EscherGroup& EscherStorage::AddGroup() {
  // The size is read before the new entry is in, so the first drawing gets id 1.
  groups_.push_back(std::make_unique<EscherGroup>(static_cast<int32_t>(groups_.size()) + 1));
  return *groups_.back();
}

int32_t EscherStorage::AddBlip(Blip blip) {
  const platform::crypto::Md5Digest digest = platform::crypto::Md5::Of(blip.Data);
  std::copy(digest.begin(), digest.end(), blip.Hash.begin());
  // Only digests are compared, so equal bytes share an entry, which keeps the kind and dimensions
  // of its first addition. New entries go to the end, so indexes already returned stay valid.
  for (size_t i = 0; i < images_.size(); ++i)
    if (images_[i].Hash == blip.Hash) {
      ++images_[i].RefCount;
      return static_cast<int32_t>(i);
    }
  blip.RefCount = 1;
  images_.push_back(std::move(blip));
  return static_cast<int32_t>(images_.size() - 1);
}

int32_t EscherStorage::AddBitmap(uint8_t kind, std::vector<uint8_t> data) {
  Blip blip;
  blip.Kind = kind;
  blip.Data = std::move(data);
  return AddBlip(std::move(blip));
}

int32_t EscherStorage::AddMetafile(std::vector<uint8_t> data, int32_t width, int32_t height) {
  Blip blip;
  blip.Kind = kEMF;
  blip.Data = std::move(data);
  blip.Metafile = true;
  blip.Width = width;
  blip.Height = height;
  return AddBlip(std::move(blip));
}

// Counts are taken as they stand, so call this after the last picture and drawing are added.
std::vector<uint8_t> EscherStorage::Bytes() const {
  EscherRec dgg = EscherRec::Container(0, 0xF000);
  EscherRec fdgg(0, 0, 0xF006);
  const auto groups = static_cast<uint32_t>(groups_.size());
  uint32_t saved = 0;
  for (const auto& g : groups_) saved += static_cast<uint32_t>(g->Count() + 1);
  // An upper limit for shape ids: 2 drawings give 3073, above 3071, where the second block of 1024
  // ends.
  fdgg.Put(groups * 1024 + 1025, 4);
  fdgg.Put(groups + 1, 4);
  fdgg.Put(saved, 4);
  fdgg.Put(groups, 4);
  for (const auto& g : groups_) {
    fdgg.Put(static_cast<uint32_t>(g->Id()), 4);
    fdgg.Put(static_cast<uint32_t>(g->Count() + 1), 4);
  }
  dgg.Children.push_back(std::move(fdgg));
  EscherRec store = EscherRec::Container(static_cast<uint16_t>(images_.size()), 0xF001);
  for (const Blip& b : images_) {
    const auto [instance, type] = BlipInstanceAndType(b.Kind);
    EscherRec blip(0, instance, type);
    blip.Data.insert(blip.Data.end(), b.Hash.begin(), b.Hash.end());
    if (b.Metafile) {
      const auto size = static_cast<uint32_t>(b.Data.size());
      blip.Put(size, 4);
      for (const int32_t v : {0, 0, b.Width, b.Height}) blip.Put(static_cast<uint32_t>(v), 4);
      // 9525 units make one pixel at 96 dpi: a width of 96 gives 914400, one inch.
      blip.Put(static_cast<uint32_t>(std::lround(b.Width * 9525.0)), 4);
      blip.Put(static_cast<uint32_t>(std::lround(b.Height * 9525.0)), 4);
      // The stored size equals the size given above because the data is not compressed.
      blip.Put(size, 4);
      blip.Put(0xFE, 1);  // not compressed
      blip.Put(0xFE, 1);  // no filter
    } else {
      blip.Put(0xFF, 1);
    }
    blip.Data.insert(blip.Data.end(), b.Data.begin(), b.Data.end());
    EscherRec fbse(2, b.Kind, 0xF007);
    fbse.Put(b.Kind, 1);
    fbse.Put(b.Kind, 1);
    fbse.Data.insert(fbse.Data.end(), b.Hash.begin(), b.Hash.end());
    fbse.Put(0, 2);
    // The sum comes to Size() + 8, since Size leaves out the blip's own header. A 100-byte picture
    // that is no metafile has 16 + 1 + 100 = 117 and gives 125.
    fbse.Put(static_cast<uint32_t>(blip.Size() - 16 + 24), 4);
    fbse.Put(static_cast<uint32_t>(b.RefCount), 4);
    fbse.Put(0, 4);
    fbse.Put(0, 4);
    fbse.Children.push_back(std::move(blip));
    store.Children.push_back(std::move(fbse));
  }
  dgg.Children.push_back(std::move(store));
  dgg.Children.push_back(
      Properties({{0x00BF, 0x00080008}, {0x0181, 0x08000041}, {0x01C0, 0x08000040}}));
  EscherRec colors(0, 4, 0xF11E);
  for (const uint32_t c : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) colors.Put(c, 4);
  dgg.Children.push_back(std::move(colors));
  std::vector<uint8_t> out;
  dgg.Flush(out);
  return out;
}

}  // namespace qv::olap
