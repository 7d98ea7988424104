// The text view cache's table: lock-free reads, linked entries appended under a writer's
// lock, bucket arrays doubled by rebuilding the links (entries never move).
#include "wordprocessor/layout/measuring/text_view_info_cache.h"

namespace qv::wp {

namespace {
constexpr size_t kLinkBlockSize = 4096;

// MurmurHash2 over the little-endian bytes of the UTF-16 text, started from `initial`
// (the standard hash starts from the seed exclusive-or the byte count).
uint32_t MurmurHash2OfUnits(core::StringView text, uint32_t initial) {
  constexpr uint32_t m = 0x5BD1E995;
  constexpr int r = 24;
  uint32_t h = initial;
  size_t i = 0;
  for (; i + 2 <= text.size(); i += 2) {
    uint32_t k = static_cast<uint32_t>(text[i]) | (static_cast<uint32_t>(text[i + 1]) << 16);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
  }
  if (i < text.size()) {  // two bytes left
    h ^= static_cast<uint32_t>(text[i] >> 8) << 8;
    h ^= static_cast<uint32_t>(text[i] & 0xFF);
    h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}
}  // namespace

uint32_t TextViewInfoCache::CalcHash(core::StringView text, const FontInfo* fontInfo) {
  const auto identity = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fontInfo) / 8);
  return (identity * 33) ^ MurmurHash2OfUnits(text, static_cast<uint32_t>(text.size()));
}

TextViewInfoCache::Table::Table(size_t size) : Size(size), Buckets(new std::atomic<Link*>[size]) {
  for (size_t i = 0; i < size; ++i) Buckets[i].store(nullptr, std::memory_order_relaxed);
}

TextViewInfoCache::Link* TextViewInfoCache::Table::NewLink(const Item* entry) {
  if (LinkBlocks.empty() || LinksUsed == kLinkBlockSize) {
    LinkBlocks.push_back(std::make_unique<Link[]>(kLinkBlockSize));
    LinksUsed = 0;
  }
  Link* link = &LinkBlocks.back()[LinksUsed++];
  link->Entry = entry;
  return link;
}

// Appends at the end of the chain: a reader sees the chain with or without the new link.
void TextViewInfoCache::Table::Insert(const Item* entry) {
  Link* link = NewLink(entry);
  std::atomic<Link*>* slot = &Buckets[entry->Hash % Size];
  while (Link* next = slot->load(std::memory_order_relaxed)) slot = &next->Next;
  slot->store(link, std::memory_order_release);
}

TextViewInfoCache::TextViewInfoCache() {
  tables_.push_back(std::make_unique<Table>(kInitialTableSize));
  table_.store(tables_.back().get(), std::memory_order_release);
}

TextViewInfoCache::~TextViewInfoCache() = default;

const TextViewInfo* TextViewInfoCache::TryGetTextViewInfo(core::StringView text,
                                                          const FontInfo* fontInfo) const {
  const uint32_t hash = CalcHash(text, fontInfo);
  const Table* table = table_.load(std::memory_order_acquire);
  for (const Link* link = table->Buckets[hash % table->Size].load(std::memory_order_acquire); link;
       link = link->Next.load(std::memory_order_acquire)) {
    const Item& item = *link->Entry;
    if (item.Hash == hash && item.Font == fontInfo && item.Text == text) return item.Info.get();
  }
  return nullptr;
}

const TextViewInfo* TextViewInfoCache::AddTextViewInfo(core::StringView text,
                                                       const FontInfo* fontInfo,
                                                       std::unique_ptr<TextViewInfo> info) {
  std::lock_guard lock(writeMutex_);
  auto item = std::make_unique<Item>(
      Item{CalcHash(text, fontInfo), core::String(text), fontInfo, std::move(info)});
  const Item* entry = item.get();
  items_.push_back(std::move(item));
  table_.load(std::memory_order_relaxed)->Insert(entry);
  count_.store(static_cast<int32_t>(items_.size()), std::memory_order_release);
  // Chains of two on average: double the buckets.
  if (items_.size() > 2 * table_.load(std::memory_order_relaxed)->Size) Grow();
  return entry->Info.get();
}

void TextViewInfoCache::Grow() {
  auto bigger = std::make_unique<Table>(table_.load(std::memory_order_relaxed)->Size * 2 + 1);
  for (const std::unique_ptr<Item>& item : items_) bigger->Insert(item.get());
  tables_.push_back(std::move(bigger));
  table_.store(tables_.back().get(), std::memory_order_release);
}

void TextViewInfoCache::Clear() {
  std::lock_guard lock(writeMutex_);
  tables_.clear();
  items_.clear();
  tables_.push_back(std::make_unique<Table>(kInitialTableSize));
  table_.store(tables_.back().get(), std::memory_order_release);
  count_.store(0, std::memory_order_release);
}

}  // namespace qv::wp
