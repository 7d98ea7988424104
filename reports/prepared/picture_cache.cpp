// The picture cache of prepared reports: the stores (bytes appended to memory or
// temporary-file streams), MD5 keys for equal pictures, reduced copies, shared decoded
// pictures and the "picturecache" and "thumbnailcache" elements.
#include "reports/prepared/picture_cache.h"

#include <cstdio>

#include "core/stream.h"
#include "platform/crypto/md5.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/xml_document.h"
#include "reports/graphics/graphic_formats.h"

namespace qv::report {

namespace {

// Capitals, for the picture bytes written to XML; the MD5 keys use small letters.
constexpr char kPictureHexDigits[] = "0123456789ABCDEF";

// Returns 0 to 15 for a digit in either case, and -1 for other characters, which the caller must
// test before combining digits.
int PictureHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

core::String PictureHexOf(const std::vector<uint8_t>& bytes) {
  core::String text(bytes.size() * 2, u'0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The high half of the byte comes first: 63 is written as 3F.
    text[2 * i] = static_cast<char16_t>(kPictureHexDigits[bytes[i] >> 4]);
    text[2 * i + 1] = static_cast<char16_t>(kPictureHexDigits[bytes[i] & 15]);
  }
  return text;
}

// Raises the reader's error for a character that is no hexadecimal digit; a last odd
// digit is ignored.
std::vector<uint8_t> PictureBytesOfHex(core::StringView text) {
  // The division drops an odd last digit: five digits give two bytes.
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = PictureHexValue(text[2 * i]), lo = PictureHexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) throw foundation::InvalidXMLException();
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return bytes;
}

// Gives the 16 bytes of the digest as 32 small hexadecimal digits. Equal saved bytes give equal
// keys, which is how PictureCache finds a picture it already holds.
std::string PictureKeyOf(const std::vector<uint8_t>& bytes) {
  const platform::crypto::Md5Digest digest = platform::crypto::Md5::Of(bytes);
  static constexpr char kLower[] = "0123456789abcdef";
  std::string key(32, '0');
  for (size_t i = 0; i < digest.size(); ++i) {
    key[2 * i] = kLower[digest[i] >> 4];
    key[2 * i + 1] = kLower[digest[i] & 15];
  }
  return key;
}

// The saved form serves twice: as the bytes put in a store and as the input of the picture's key.
std::vector<uint8_t> PictureSavedBytes(const platform::graphics::Graphic& graphic) {
  core::MemoryStream stream;
  graphic.SaveToStream(stream);
  return std::move(stream.Data());
}

}  // namespace

// A decoded picture shared by the views that show its index.
class AutoRefGraphic : public ICachedGraphic {
 public:
  AutoRefGraphic(std::unique_ptr<platform::graphics::Graphic> graphic, CachedGraphicType type,
                 int32_t index, int32_t width, int32_t height)
      : graphic_(std::move(graphic)), type_(type), index_(index), width_(width), height_(height) {}
  // Both getters give the same graphic; CacheType() tells whether it was asked for as original or
  // as thumbnail. The object keeps ownership.
  platform::graphics::Graphic* GetOriginalGraphic() override { return graphic_.get(); }
  platform::graphics::Graphic* GetDisplayGraphic() override { return graphic_.get(); }
  CachedGraphicType CacheType() const override { return type_; }
  // Changes just the label, for the case where an original stands in for a missing thumbnail.
  void SetCacheType(CachedGraphicType type) { type_ = type; }
  // Changes the graphic for all holders at once. The old one is destroyed, so pointers taken from
  // the getters before must be fetched again.
  void Replace(std::unique_ptr<platform::graphics::Graphic> graphic, CachedGraphicType type) {
    graphic_ = std::move(graphic);
    type_ = type;
  }
  int32_t Index() const { return index_; }
  // The size recorded with the original picture, which can be larger than the graphic held here.
  int32_t OriginalWidth() const { return width_; }
  int32_t OriginalHeight() const { return height_; }

 private:
  std::unique_ptr<platform::graphics::Graphic> graphic_;
  CachedGraphicType type_;
  int32_t index_, width_, height_;
};

// ---- one store ---------------------------------------------------------------------------

InternalPictureCache::InternalPictureCache() = default;

// Clearing also deletes the temporary files, which would otherwise stay on disk.
InternalPictureCache::~InternalPictureCache() {
  Clear();
}

// Takes effect just while there are no streams; afterwards the call changes nothing until Clear().
// This keeps the streams of one filling all of the same kind.
void InternalPictureCache::SetUseFileCache(bool on) {
  std::lock_guard<std::mutex> lock(crit_);
  if (streams_.empty()) useFileCache_ = on;
}

// Like the kind of store, the folder is fixed once the first stream exists.
void InternalPictureCache::SetTempDir(const core::String& dir) {
  std::lock_guard<std::mutex> lock(crit_);
  if (streams_.empty()) tempDir_ = dir;
}

int32_t InternalPictureCache::Count() const {
  std::lock_guard<std::mutex> lock(crit_);
  return static_cast<int32_t>(items_.size());
}

// Returns the stream to append to; the caller must hold the lock. The size is tested before
// writing, so a stream may pass the limit by its last picture, but a picture is never divided
// between two streams.
core::Stream& InternalPictureCache::WritableStream(int64_t adding) {
  (void)adding;
  if (streams_.empty() || streams_.back()->Size() > kStreamLimit) {
    if (useFileCache_) {
      // An empty or missing folder means the system's temporary folder.
      const core::String name = foundation::GetTempFileName(tempDir_, u"rfPic");
      streams_.push_back(std::make_unique<core::FileStream>(name, core::FileMode::CreateReadWrite));
      // Remembered so that Clear() can delete the file.
      tempFiles_.push_back(name);
    } else {
      streams_.push_back(std::make_unique<core::MemoryStream>());
    }
  }
  return *streams_.back();
}

int32_t InternalPictureCache::AddPicture(const platform::graphics::Graphic* graphic, int32_t width,
                                         int32_t height) {
  // Index 0 stands for "no picture"; real indexes start at 1.
  if (!graphic || (graphic->Width() == 0 && graphic->Height() == 0)) return 0;
  // A negative width or height means the graphic's own. Callers that pass a reduced graphic give
  // the original size instead.
  return AddBytes(PictureSavedBytes(*graphic), width < 0 ? graphic->Width() : width,
                  height < 0 ? graphic->Height() : height);
}

// Appends one picture as a whole and returns its index from 1, which is the new number of records.
// Empty bytes are allowed and make a record of length 0.
int32_t InternalPictureCache::AddBytes(const std::vector<uint8_t>& bytes, int32_t width,
                                       int32_t height) {
  std::lock_guard<std::mutex> lock(crit_);
  core::Stream& stream = WritableStream(static_cast<int64_t>(bytes.size()));
  Record& record = items_.emplace_back();
  // Read after WritableStream, which may have just added the stream this record points to.
  record.Stream = static_cast<int32_t>(streams_.size()) - 1;
  // The end of the stream before writing is where this picture begins. The length isn't stored;
  // LengthOf works it out from the neighbours.
  record.Offset = static_cast<uint32_t>(stream.Size());
  // Marks the record as incomplete. If writing throws, the mark stays and ReadBytes refuses the
  // record.
  record.Writing.exchange(1);
  // Reading moves the position of the same stream, so it has to be set to the end again before
  // each write.
  stream.Seek(0, core::SeekOrigin::End);
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  record.Width = width;
  record.Height = height;
  record.Writing.exchange(0);
  return static_cast<int32_t>(items_.size());
}

// A picture ends where the next one in its stream begins, or at the stream's end. Offsets 0, 100
// and 250 in a stream of 400 bytes give lengths 100, 150 and 150. This holds because records are
// appended in order and removed all together. The caller must hold the lock.
int64_t InternalPictureCache::LengthOf(size_t position) const {
  const Record& record = items_[position];
  if (position + 1 < items_.size() && items_[position + 1].Stream == record.Stream)
    return static_cast<int64_t>(items_[position + 1].Offset) - record.Offset;
  return streams_[static_cast<size_t>(record.Stream)]->Size() - record.Offset;
}

// Reads the bytes of an index counted from 1. Returns false, with `bytes` empty, for an index out
// of range or a record still being written.
bool InternalPictureCache::ReadBytes(int32_t index, std::vector<uint8_t>& bytes) const {
  std::lock_guard<std::mutex> lock(crit_);
  bytes.clear();
  if (index < 1 || index > static_cast<int32_t>(items_.size()) || streams_.empty()) return false;
  const auto position = static_cast<size_t>(index) - 1;
  const Record& record = items_[position];
  if (record.Writing.load() != 0) return false;
  const int64_t length = LengthOf(position);
  // An empty record is a valid answer: the result is true with no bytes.
  if (length <= 0) return length == 0;
  core::Stream& stream = *streams_[static_cast<size_t>(record.Stream)];
  bytes.resize(static_cast<size_t>(length));
  // Moves the shared stream position although the method is const, which is one reason the lock
  // covers the whole read.
  stream.Seek(record.Offset, core::SeekOrigin::Begin);
  const int64_t read = stream.Read(bytes.data(), length);
  // A short read leaves just the bytes that arrived, and a negative result leaves none.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
  return true;
}

std::unique_ptr<platform::graphics::Graphic> InternalPictureCache::GetGraphic(int32_t index) const {
  std::vector<uint8_t> bytes;
  // ReadBytes has released the lock when it returns, so decoding doesn't hold up other users of
  // the store. Empty records, such as those that fill gaps among the thumbnails, give no graphic.
  if (!ReadBytes(index, bytes) || bytes.empty()) return nullptr;
  core::MemoryStream stream(std::move(bytes));
  GraphicFormatCaps caps;
  // Limits the search for a matching format to the internal adapters.
  if (OnlyInternalFormats) caps.Include(GraphicFormatCap::gcInternalAdapters);
  try {
    return GraphicFormatList().LoadFromStream(stream, caps);
  } catch (const std::exception&) {
    return nullptr;  // unreadable picture data draws nothing
  }
}

void InternalPictureCache::GetOriginalSize(int32_t index, int32_t& width, int32_t& height) const {
  std::lock_guard<std::mutex> lock(crit_);
  // An unknown index answers 0 x 0, so callers needn't set the values first.
  width = height = 0;
  if (index < 1 || index > static_cast<int32_t>(items_.size())) return;
  width = items_[static_cast<size_t>(index) - 1].Width;
  height = items_[static_cast<size_t>(index) - 1].Height;
}

void InternalPictureCache::Clear() {
  std::lock_guard<std::mutex> lock(crit_);
  items_.clear();
  // The streams go before the files, so that each file is closed when it is deleted; some systems
  // refuse to delete an open file.
  streams_.clear();
  for (const core::String& name : tempFiles_) std::remove(core::U8(name).c_str());
  tempFiles_.clear();
}

// Takes no lock of its own: Count, ReadBytes and GetOriginalSize each take it, and locking the
// mutex twice in one thread isn't allowed.
void InternalPictureCache::SaveToXML(foundation::XMLItem& element) const {
  element.Clear();
  const int32_t count = Count();
  std::vector<uint8_t> bytes;
  for (int32_t i = 1; i <= count; ++i) {
    // ReadBytes empties the buffer first, so a record that can't be read is written as an empty
    // item and the later items keep their indexes.
    ReadBytes(i, bytes);
    foundation::XMLItem* item = element.Add(u"item");
    item->SetProp(u"stream", PictureHexOf(bytes));
    foundation::XMLItem* size = item->Add(u"size");
    int32_t w = 0, h = 0;
    GetOriginalSize(i, w, h);
    size->SetPropAsInteger(u"w", w);
    size->SetPropAsInteger(u"h", h);
  }
}

// Replaces the content. Items are added in the order of the element, so they get the indexes they
// had when saved.
void InternalPictureCache::LoadFromXML(const foundation::XMLItem& element) {
  Clear();
  for (int32_t i = 0; i < element.Count(); ++i) {
    const foundation::XMLItem& item = *element.GetItems(i);
    int32_t w = 0, h = 0;
    // The size is expected in the first child; without it, or without one of its properties, the
    // value is 0.
    if (item.Count() > 0) {
      const foundation::XMLItem& size = *item.GetItems(0);
      if (size.PropExists(u"w")) w = size.GetPropAsInteger(u"w");
      if (size.PropExists(u"h")) h = size.GetPropAsInteger(u"h");
    }
    // A wrong digit raises an error here, and the items read before it stay in the store.
    AddBytes(PictureBytesOfHex(item.GetProp(u"stream")), w, h);
  }
}

// ---- the cache ---------------------------------------------------------------------------

PictureCache::PictureCache() : options_(std::make_unique<PictureCacheOptions>()) {}

PictureCache::~PictureCache() = default;

bool PictureCache::IsCachedImages() const {
  return options_->CachedImagesBuildType() != ThumbnailBuildType::tbtNone;
}

// The hash mode is derived from the options and has to follow each change of them.
void PictureCache::SetOptions(const PictureCacheOptions& options) {
  options_->Assign(options);
  UpdateHashMode();
}

void PictureCache::SetOnlyInternalFormats(bool on) {
  originals_.OnlyInternalFormats = on;
  thumbnails_.OnlyInternalFormats = on;
}

// Without hashing, both key lists are dropped. When hashing is switched on later, they start
// empty, so pictures added in between aren't recognised as equal to new ones.
void PictureCache::UpdateHashMode() {
  hashing_ = options_->CalculateHash();
  if (!hashing_) {
    hashIndex_.clear();
    hashes_.clear();
  }
}

// Adds the graphic to the given store, reduced by the percentage the options give for its type and
// size, and returns the index there.
int32_t PictureCache::Store(InternalPictureCache& store, CachedGraphicType type,
                            const platform::graphics::Graphic& graphic) {
  const int32_t w = graphic.Width(), h = graphic.Height();
  const int32_t percent = options_->GetPercentFor(type, w, h);
  // The percentage is what is taken away: a width of 800 at 75 becomes 200. The product is formed
  // in 64 bits, as it could pass the 32-bit range for large sides.
  int32_t tw = static_cast<int32_t>(static_cast<int64_t>(w) * (100 - percent) / 100);
  int32_t th = static_cast<int32_t>(static_cast<int64_t>(h) * (100 - percent) / 100);
  // A side reduced to nothing keeps its full length: 3 at 75 percent gives 0 and so stays 3.
  if (tw == 0) tw = w;
  if (th == 0) th = h;
  if ((tw == w && th == h) || options_->CachedImagesBuildType() == ThumbnailBuildType::tbtNone)
    return store.AddPicture(&graphic, w, h);
  std::unique_ptr<platform::graphics::Graphic> scaled =
      GraphicFormatList().ScaleGraphicToNew(graphic, tw, th);
  // If scaling gives no result, the graphic is stored unreduced. In both cases the recorded size
  // is the original one, which GetOriginalSize later reports.
  return store.AddPicture(scaled ? scaled.get() : &graphic, w, h);
}

// Stores a picture and returns its index from 1, or 0 for a missing or empty one. With hashing on,
// an equal picture gets the index of the first and nothing new is stored.
int32_t PictureCache::AddPicture(const platform::graphics::Graphic* graphic) {
  // The options can have changed since the last call, so the mode is read again.
  UpdateHashMode();
  if (!graphic || graphic->Empty()) return 0;
  std::string key;
  if (hashing_) {
    // The key is made from the picture as given, before any reduction, so two pictures that differ
    // just in detail lost by scaling stay apart.
    key = PictureKeyOf(PictureSavedBytes(*graphic));
    // Each key answers the index its picture was stored under, also after loading.
    if (auto it = hashIndex_.find(key); it != hashIndex_.end()) return it->second;
  }
  const int32_t index = Store(originals_, CachedGraphicType::cgOriginal, *graphic);
  if (index == 0) return 0;
  if (options_->CachedImagesBuildType() == ThumbnailBuildType::tbtAtPrepare) {
    // Thumbnails keep the originals' indexes: a gap gets empty records.
    while (thumbnails_.Count() < index - 1) thumbnails_.AddBytes({}, 0, 0);
    // With index 5 and two thumbnails present, records 3 and 4 were filled empty above, so this
    // one becomes number 5.
    Store(thumbnails_, CachedGraphicType::cgThumbnail, *graphic);
    if (OnThumbnailUpdated) OnThumbnailUpdated(*this, ThumbnailsUpdateState::tusAdded);
  }
  if (hashing_) {
    // The map takes a copy of the key first, as the list below moves the key away.
    hashIndex_.emplace(key, index);
    // Indexes stored while no key was made are left as empty strings, which GetPictureHashByIndex
    // reports as "-1".
    if (hashes_.size() < static_cast<size_t>(index)) hashes_.resize(static_cast<size_t>(index));
    hashes_[static_cast<size_t>(index) - 1] = std::move(key);
  }
  return index;
}

// An index that gives no graphic sets the picture's graphic to null instead of leaving the
// previous one in place.
void PictureCache::GetPicture(platform::graphics::Picture& picture, int32_t index) {
  std::unique_ptr<platform::graphics::Graphic> graphic = originals_.GetGraphic(index);
  if (graphic)
    picture.TakeGraphic(std::move(graphic));
  else
    picture.SetGraphic(nullptr);
}

std::unique_ptr<platform::graphics::Graphic> PictureCache::GetGraphic(int32_t index) const {
  return originals_.GetGraphic(index);
}

void PictureCache::GetOriginalSize(int32_t index, int32_t& width, int32_t& height) const {
  originals_.GetOriginalSize(index, width, height);
}

// Gives all views of an index the same decoded object. The cache holds just a weak reference: once
// the last holder lets go, the next call decodes the picture again.
std::shared_ptr<ICachedGraphic> PictureCache::GetCachedBitmap(CachedGraphicType type,
                                                              int32_t index) {
  if (index <= 0) return nullptr;
  auto read = [this,
               index](CachedGraphicType kind) -> std::unique_ptr<platform::graphics::Graphic> {
    // While thumbnails are being made they count as absent, so the original is used in their
    // place.
    if (kind == CachedGraphicType::cgThumbnail)
      return isUpdating_ ? nullptr : thumbnails_.GetGraphic(index);
    return originals_.GetGraphic(index);
  };
  std::shared_ptr<AutoRefGraphic> shared;
  // lock() gives null for an object that has already been released, which then counts as not
  // cached.
  if (auto it = cachedBitmaps_.find(index); it != cachedBitmaps_.end()) shared = it->second.lock();
  if (!shared) {
    if (std::unique_ptr<platform::graphics::Graphic> graphic = read(type)) {
      int32_t w = 0, h = 0;
      originals_.GetOriginalSize(index, w, h);
      shared = std::make_shared<AutoRefGraphic>(std::move(graphic), type, index, w, h);
      cachedBitmaps_[index] = shared;
      return shared;
    }
    // Ends the fallback: the call below asks for the original, so it can't call itself a second
    // time.
    if (type == CachedGraphicType::cgOriginal) return nullptr;
    // No such thumbnail: the original stands in for it.
    std::shared_ptr<ICachedGraphic> original =
        GetCachedBitmap(CachedGraphicType::cgOriginal, index);
    // Labelled with the type asked for, so the next request for a thumbnail returns it without
    // reading again. A request for the original then sees another type and reads the picture anew.
    if (auto* own = dynamic_cast<AutoRefGraphic*>(original.get())) own->SetCacheType(type);
    return original;
  }
  // One object serves both types, so a request for the other type replaces the graphic for all
  // holders. If it can't be read, the present graphic and its type stay.
  if (shared->CacheType() != type)
    if (std::unique_ptr<platform::graphics::Graphic> graphic = read(type))
      shared->Replace(std::move(graphic), type);
  return shared;
}

// Counts from 0, while picture indexes count from 1: the key of picture 3 is at position 2.
core::String PictureCache::GetPictureHashByIndex(int32_t position) const {
  if (!hashing_ || position < 0 || static_cast<size_t>(position) >= hashes_.size() ||
      hashes_[static_cast<size_t>(position)].empty())
    return u"-1";
  return core::U16(hashes_[static_cast<size_t>(position)]);
}

void PictureCache::Clear(bool clearHistory) {
  // Must come before the stores are emptied, while Count() still tells how many pictures are
  // going. With 10 in the history and 5 present, the history becomes 15.
  historyCount_ = clearHistory ? 0 : historyCount_ + Count();
  cachedBitmaps_.clear();  // shared pictures live on with their holders
  originals_.Clear();
  thumbnails_.Clear();
  hashIndex_.clear();
  hashes_.clear();
  isUpdating_ = false;
  // Raised after the stores are empty, so a handler doesn't find old thumbnails.
  if (OnThumbnailUpdated) OnThumbnailUpdated(*this, ThumbnailsUpdateState::tusClear);
  UpdateHashMode();
}

void PictureCache::BuildFinished() {
  // From here until BuildThumbnails() ends, GetCachedBitmap answers requests for thumbnails with
  // originals.
  if (options_->CachedImagesBuildType() == ThumbnailBuildType::tbtAtPreview) isUpdating_ = true;
}

void PictureCache::BuildThumbnails() {
  isUpdating_ = true;
  // Continues after the thumbnails that exist, so a repeated call makes just the missing ones.
  for (int32_t i = thumbnails_.Count() + 1; i <= Count(); ++i) {
    std::unique_ptr<platform::graphics::Graphic> original = originals_.GetGraphic(i);
    // Skipping an unreadable original would give the next thumbnail its index, so the work ends
    // here.
    if (!original) break;
    Store(thumbnails_, CachedGraphicType::cgThumbnail, *original);
  }
  isUpdating_ = false;
}

void PictureCache::SaveToXML(foundation::XMLItem& root) {
  auto section = [&root](core::StringView name) -> foundation::XMLItem& {
    return *root.FindItem(name);  // made when absent
  };
  originals_.SaveToXML(section(u"picturecache"));
  const ThumbnailBuildType build = options_->CachedImagesBuildType();
  // Must run before the thumbnails are counted and written below. Thumbnails made while preparing
  // are already there.
  if (build == ThumbnailBuildType::tbtAtSave) BuildThumbnails();
  // Thumbnails of the other build types aren't written.
  if ((build == ThumbnailBuildType::tbtAtPrepare || build == ThumbnailBuildType::tbtAtSave) &&
      thumbnails_.Count() > 0)
    thumbnails_.SaveToXML(section(u"thumbnailcache"));
}

void PictureCache::LoadFromXML(foundation::XMLItem& root) {
  UpdateHashMode();
  if (const int32_t at = root.Find(u"picturecache"); at >= 0)
    originals_.LoadFromXML(*root.GetItems(at));
  if (const int32_t at = root.Find(u"thumbnailcache"); at >= 0) {
    thumbnails_.LoadFromXML(*root.GetItems(at));
    // Thumbnails that came with the report would go with a build type of "none", by which
    // IsCachedImages() answers false; the type is changed so that it answers true.
    if (options_->CachedImagesBuildType() == ThumbnailBuildType::tbtNone)
      options_->SetCachedImagesBuildType(ThumbnailBuildType::tbtOriginal);
  }
}

}  // namespace qv::report
