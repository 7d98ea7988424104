// The pictures of a prepared report: each picture stored once as its saved bytes in a
// growing stream (in memory or in temporary files), under an index counted from 1; with
// hashing on, equal pictures share one index. Reduced copies (thumbnails) may be kept
// beside the originals, and decoded pictures are shared while anyone holds them.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "reports/graphics/picture_cache.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class Stream;
}
namespace qv::report::foundation {
using platform::storage::XMLItem;
}

namespace qv::report {

enum class ThumbnailsUpdateState : uint8_t { tusAdded, tusClear };

// One store: the pictures' bytes appended to streams, a record per picture. Readers are
// serialized by the store's lock, and a picture still being written is not read.
class InternalPictureCache {
 public:
  // A stream that would grow past this starts a new one, so offsets stay 32-bit.
  static constexpr int64_t kStreamLimit = 1789569705;

  InternalPictureCache();
  ~InternalPictureCache();
  InternalPictureCache(const InternalPictureCache&) = delete;
  InternalPictureCache& operator=(const InternalPictureCache&) = delete;

  // 0 for no graphic or one without size; else the new picture's index. `width` and
  // `height` are what the record keeps (the picture's own size when negative).
  int32_t AddPicture(const platform::graphics::Graphic* graphic, int32_t width = -1,
                     int32_t height = -1);
  // Appends a picture's bytes as they are.
  int32_t AddBytes(const std::vector<uint8_t>& bytes, int32_t width, int32_t height);
  // The stored bytes of picture `index`; false out of range or while it is written.
  bool ReadBytes(int32_t index, std::vector<uint8_t>& bytes) const;
  // A new graphic decoded from picture `index`; null when it is missing or unreadable.
  std::unique_ptr<platform::graphics::Graphic> GetGraphic(int32_t index) const;
  int32_t Count() const;
  // The size recorded for the picture (0 x 0 out of range).
  void GetOriginalSize(int32_t index, int32_t& width, int32_t& height) const;
  // Frees the streams and deletes the temporary files.
  void Clear();
  // The element's "item" children, one per picture (their bytes in hexadecimal and a
  // "size" child), replacing its content; and the reverse.
  void SaveToXML(foundation::XMLItem& element) const;
  void LoadFromXML(const foundation::XMLItem& element);

  // Take effect only while the store holds no stream.
  bool UseFileCache() const { return useFileCache_; }
  void SetUseFileCache(bool on);
  const core::String& TempDir() const { return tempDir_; }
  void SetTempDir(const core::String& dir);
  bool OnlyInternalFormats = false;
  // The names of the temporary files in use.
  const std::vector<core::String>& TempFiles() const { return tempFiles_; }

 private:
  struct Record {
    int32_t Stream = 0;
    uint32_t Offset = 0;
    std::atomic<uint8_t> Writing{0};
    int32_t Width = 0, Height = 0;
  };
  // The stream new bytes go to, started anew when there is none or the last is full.
  core::Stream& WritableStream(int64_t adding);
  int64_t LengthOf(size_t position) const;

  std::deque<Record> items_;
  std::vector<std::unique_ptr<core::Stream>> streams_;
  std::vector<core::String> tempFiles_;
  core::String tempDir_;
  bool useFileCache_ = false;
  mutable std::mutex crit_;
};

class AutoRefGraphic;

// The prepared report's picture cache (PictureCacheOptions decide thumbnails, hashing and
// reductions).
class PictureCache final : public IPictureCache {
 public:
  PictureCache();
  ~PictureCache() override;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  int32_t AddPicture(const platform::graphics::Graphic* graphic) override;
  void GetPicture(platform::graphics::Picture& picture, int32_t index) override;
  // The shared decoded picture of that index; a thumbnail that does not exist gives the
  // original marked as thumbnail. Null for an index of 0 or less or a missing picture.
  std::shared_ptr<ICachedGraphic> GetCachedBitmap(CachedGraphicType type, int32_t index) override;
  bool IsCachedImages() const override;

  // A new graphic decoded from the originals (null when missing or unreadable).
  std::unique_ptr<platform::graphics::Graphic> GetGraphic(int32_t index) const;
  void GetOriginalSize(int32_t index, int32_t& width, int32_t& height) const;
  // The hash of the picture at `position` (its index minus 1); "-1" when none or without
  // hashing.
  core::String GetPictureHashByIndex(int32_t position) const;
  int32_t Count() const { return originals_.Count(); }
  int32_t HistoryCount() const { return historyCount_; }
  // Empties both stores, the shared pictures' list and the hashes; without clearing the
  // history, HistoryCount grows by the pictures removed.
  void Clear(bool clearHistory = true);
  // The run finished: with thumbnails built at preview, they are not there yet.
  void BuildFinished();
  // "picturecache" (and "thumbnailcache" when thumbnails are kept) of the prepared-report
  // root; and the reverse.
  void SaveToXML(foundation::XMLItem& root);
  void LoadFromXML(foundation::XMLItem& root);
  // Every picture of the originals gets its thumbnail (building stops at an unreadable
  // one).
  void BuildThumbnails();

  PictureCacheOptions& Options() { return *options_; }
  void SetOptions(const PictureCacheOptions& options);
  bool UseFileCache() const { return originals_.UseFileCache(); }
  void SetUseFileCache(bool on) { originals_.SetUseFileCache(on); }
  const core::String& TempDir() const { return originals_.TempDir(); }
  void SetTempDir(const core::String& dir) { originals_.SetTempDir(dir); }
  bool OnlyInternalFormats() const { return originals_.OnlyInternalFormats; }
  void SetOnlyInternalFormats(bool on);
  InternalPictureCache& Originals() { return originals_; }
  InternalPictureCache& Thumbnails() { return thumbnails_; }

  std::function<void(PictureCache& sender, ThumbnailsUpdateState state)> OnThumbnailUpdated;

 private:
  void UpdateHashMode();
  // Stores the graphic, reduced as the options ask, with its own size recorded.
  int32_t Store(InternalPictureCache& store, CachedGraphicType type,
                const platform::graphics::Graphic& graphic);

  std::unique_ptr<PictureCacheOptions> options_;
  InternalPictureCache originals_;
  InternalPictureCache thumbnails_;
  // Shared decoded pictures by index, while someone holds them.
  std::map<int32_t, std::weak_ptr<AutoRefGraphic>> cachedBitmaps_;
  bool isUpdating_ = false;
  bool hashing_ = false;
  // Each MD5 key to the index its picture was stored under; the keys by position.
  std::unordered_map<std::string, int32_t> hashIndex_;
  std::vector<std::string> hashes_;
  int32_t historyCount_ = 0;
};

}  // namespace qv::report
