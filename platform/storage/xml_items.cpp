// XML elements with their attribute access, and documents with partial loading.
#include "platform/storage/xml_items.h"

#include "core/atomic_file_stream.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/temp_files.h"
#include "platform/components/object.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/text/encoding.h"

namespace qv::platform::storage {

namespace {

// The position of the attribute `name` in an attribute text: where name="... begins at
// the start or after a blank, compared without regard to case; npos when absent.
size_t FindAttribute(StringView text, StringView name) {
  // Scans each =" and steps back by the name's length. In id="1" name="x", looking for name skips
  // the first =" (at 2, too near the start) and takes the second, at 11, so the result is 7.
  const size_t n = name.size();
  for (size_t eq = text.find(u"=\""); eq != StringView::npos; eq = text.find(u"=\"", eq + 1)) {
    if (eq < n) continue;
    const size_t start = eq - n;
    if (start > 0 && text[start - 1] != u' ') continue;
    if (XMLSameName(text.substr(start, n), name)) return start;
  }
  return StringView::npos;
}

}  // namespace

// ---- XMLItem ----

XMLItem::~XMLItem() {
  // Children go first, then the link in the parent, so deleting an element directly never leaves a
  // dangling pointer in the parent's list.
  Clear();
  if (parent_) parent_->DetachChild(this);
}

// Frees the whole subtree with a work list instead of nested destructor calls, so a deep tree
// can't exhaust the stack. Name, text, value, offset_ and store_ stay, which lets an unloadable
// element be read again later.
void XMLItem::Clear() {
  if (!items_.empty()) {
    // Each element is freed childless, its children detached and waiting here.
    std::vector<XMLItem*> pending;
    pending.swap(items_);
    while (!pending.empty()) {
      XMLItem* item = pending.back();
      pending.pop_back();
      // With the parent link gone, the destructor doesn't search a parent's list for this item.
      item->parent_ = nullptr;
      pending.insert(pending.end(), item->items_.begin(), item->items_.end());
      item->items_.clear();
      delete item;
    }
  }
  // Only an unloadable element can be read back, so only it returns to the unloaded state.
  if (unloadable_) loaded_ = false;
}

// Unlinks without freeing: whoever calls this owns the item afterwards. The search runs from the
// back, so removing the last child is quick.
void XMLItem::DetachChild(XMLItem* item) {
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i] == item) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  item->parent_ = nullptr;
}

// Takes ownership and moves the item from any parent it has. Null is ignored.
void XMLItem::AddItem(XMLItem* item) {
  if (!item) return;
  items_.push_back(item);
  if (XMLItem* old = item->parent_) {
    // Appended first, then removed from the old place (when the old parent is this
    // element, that is the first occurrence, before the new last one).
    auto& list = old->items_;
    // For a child already here the new last entry must survive: [a, b, c] with a added again
    // becomes [a, b, c, a], and only the first three are searched, leaving [b, c, a].
    const size_t limit = old == this ? list.size() - 1 : list.size();
    for (size_t i = 0; i < limit; ++i) {
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  item->parent_ = this;
}

// The index counts positions after the item has left its old place: a put at 1 in [a, b, c] gives
// [b, a, c]. A negative index, or one past the end, leaves the item last.
void XMLItem::InsertItem(int32_t index, XMLItem* item) {
  if (!item) return;
  AddItem(item);
  const auto last = static_cast<int32_t>(items_.size()) - 1;
  if (index < 0 || index >= last) return;
  items_.pop_back();
  items_.insert(items_.begin() + index, item);
}

XMLItem* XMLItem::Add() {
  auto* item = new XMLItem;
  AddItem(item);
  return item;
}

XMLItem* XMLItem::Add(StringView name) {
  XMLItem* item = Add();
  item->name_ = String(name);
  return item;
}

std::unique_ptr<XMLItem> XMLItem::NewItem() const {
  return std::make_unique<XMLItem>();
}

// Hands ownership to the caller; an index out of range gives null, which DeleteItem relies on,
// since deleting null does nothing.
XMLItem* XMLItem::Extract(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  XMLItem* item = items_[static_cast<size_t>(index)];
  DetachChild(item);
  return item;
}

void XMLItem::DeleteItem(int32_t index) {
  delete Extract(index);
}

// Removes only the first child of that name. When there is none, Find gives -1 and nothing
// happens.
void XMLItem::DeleteItem(StringView name) {
  DeleteItem(Find(name));
}

int32_t XMLItem::Find(StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (XMLSameName(items_[i]->name_, name)) return static_cast<int32_t>(i);
  return -1;
}

// Adds an empty element when the name is absent, so a lookup can change the tree. Use Find to test
// without adding.
XMLItem* XMLItem::FindItem(StringView name) {
  const int32_t i = Find(name);
  return i >= 0 ? items_[static_cast<size_t>(i)] : Add(name);
}

int32_t XMLItem::IndexOf(const XMLItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == item) return static_cast<int32_t>(i);
  return -1;
}

// Unlike Extract, treats an index out of range as an error rather than returning null.
XMLItem* XMLItem::GetItems(int32_t index) const {
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

XMLItem* XMLItem::Root() {
  XMLItem* item = this;
  while (item->parent_) item = item->parent_;
  return item;
}

void XMLItem::SetData(String name, String text, String value) {
  name_ = std::move(name);
  text_ = std::move(text);
  value_ = std::move(value);
}

void XMLItem::GetParamNames(platform::components::StringList& list) const {
  const StringView text(text_);
  size_t start = 0;
  for (;;) {
    const size_t eq = text.find(u"=\"", start);
    if (eq == StringView::npos) return;
    const size_t close = text.find(u'"', eq + 2);
    if (close == StringView::npos) return;
    list.Add(String(text.substr(start, eq - start)));
    // Steps over the closing quote and one separator. In a="1" b="2" the first quote closes at 4,
    // so the next name starts at 6; after the last attribute the start passes the end and the loop
    // stops.
    start = close + 2;
    if (start > text.size()) return;
  }
}

// A missing attribute, one without a closing quote and an empty one all give an empty string;
// PropExists tells a missing one apart.
String XMLItem::GetProp(StringView name) const {
  const StringView text(text_);
  const size_t pos = FindAttribute(text, name);
  if (pos == StringView::npos) return String();
  const size_t begin = pos + name.size() + 2;
  const size_t end = text.find(u'"', begin);
  if (end == StringView::npos) return String();
  return XMLUnescape(text.substr(begin, end - begin));
}

// Replaces an attribute where it stands, keeping the order of the others, or appends it at the
// end. The value is escaped here and unescaped in GetProp, so callers pass plain text.
void XMLItem::SetProp(StringView name, StringView value) {
  size_t at = FindAttribute(text_, name);
  if (at != String::npos) {
    const size_t close = text_.find(u'"', at + name.size() + 2);
    // Without a closing quote the rest of the text counts as the old value and is dropped.
    text_.erase(at, close == String::npos ? String::npos : close + 1 - at);
  } else {
    at = text_.size();
  }
  String attr;
  const String encoded = XMLEscape(value);
  attr.reserve(name.size() + encoded.size() + 4);
  // FindAttribute accepts a name only at the start or after a blank, so an appended attribute
  // needs one before it.
  if (at > 0 && text_[at - 1] != u' ') attr.push_back(u' ');
  attr.append(name);
  attr += u"=\"";
  attr += encoded;
  attr.push_back(u'"');
  text_.insert(at, attr);
}

bool XMLItem::PropExists(StringView name) const {
  return FindAttribute(text_, name) != StringView::npos;
}

void XMLItem::DeleteProp(StringView name) {
  const size_t at = FindAttribute(text_, name);
  if (at == String::npos) return;
  // Emptying the value first gives the attribute a known length: the name, =, two quotes and the
  // blank after it make name.size() + 4. Deleting a from a="1" b="2" passes through a="" b="2" and
  // erases 5 characters. For the last attribute the erase stops at the end of the text, and the
  // blank before it stays.
  SetProp(name, StringView());
  text_.erase(at, name.size() + 4);
}

// The typed getters don't throw on a missing or unreadable attribute as far as the conversion
// reports failure: they give false or zero, which can't be told from a stored false or zero.
bool XMLItem::GetPropAsBoolean(StringView name) const {
  bool v = false;
  return XMLTextToBool(GetProp(name), v) && v;
}

int32_t XMLItem::GetPropAsInteger(StringView name) const {
  int32_t v = 0;
  return core::TryStrToInt(GetProp(name), v) ? v : 0;
}

int64_t XMLItem::GetPropAsInt64(StringView name) const {
  int64_t v = 0;
  return core::TryStrToInt64(GetProp(name), v) ? v : 0;
}

double XMLItem::GetPropAsFloat(StringView name) const {
  double v = 0;
  return XMLTextToFloat(GetProp(name), v) ? v : 0.0;
}

double XMLItem::GetPropAsDateTime(StringView name) const {
  double v = 0;
  return XMLTextToDateTime(GetProp(name), v) ? v : 0.0;
}

void XMLItem::SetPropAsBoolean(StringView name, bool value) {
  SetProp(name, XMLBoolToText(value));
}

void XMLItem::SetPropAsInteger(StringView name, int32_t value) {
  SetProp(name, core::IntToStr(value));
}

void XMLItem::SetPropAsInt64(StringView name, int64_t value) {
  SetProp(name, core::IntToStr(value));
}

void XMLItem::SetPropAsFloat(StringView name, double value) {
  SetProp(name, XMLFloatToText(value));
}

void XMLItem::SetPropAsDateTime(StringView name, double value) {
  SetProp(name, XMLDateTimeToText(value));
}

// ---- XMLDocument ----

XMLDocument::XMLDocument() : root_(std::make_unique<XMLItem>()) {}

XMLDocument::~XMLDocument() {
  DeleteTempFile();
}

// The root object itself stays, with its name, text and value; only its children go.
void XMLDocument::Clear() {
  root_->Clear();
  oldVersion_ = false;
  DeleteTempFile();
}

void XMLDocument::CreateTempFile() {
  if (tempFileCreated_) return;
  String path = core::GetTempFileName(tempDir_, u"rf");
  tempStream_ = std::make_unique<core::FileStream>(path, core::FileMode::OpenReadWrite);
  tempFile_ = std::move(path);
  // Each store gets a fresh number, so an element still pointing at a dropped store finds nothing
  // instead of reading other data at its offset.
  tempStore_ = nextStore_++;
  tempFileCreated_ = true;
}

// Drops the source stream as well as the temporary file. Elements still unloaded can't be read
// afterwards, so call it only once their content is saved or no longer wanted.
void XMLDocument::DeleteTempFile() {
  if (tempFileCreated_) {
    // The stream is closed before its file is deleted, since Windows may refuse to delete an open
    // file.
    tempStream_.reset();
    core::DeleteFileAt(tempFile_);
    tempFileCreated_ = false;
    tempStore_ = 0;
  }
  sourceStream_.reset();
  sourceStore_ = 0;
}

// Replaces any earlier source, whose elements then no longer find their store. The returned number
// belongs in store_ of the elements whose offsets refer to this stream.
uint32_t XMLDocument::AdoptSourceStream(std::unique_ptr<core::Stream> stream, bool oldFormat) {
  sourceStream_ = std::move(stream);
  sourceOldFormat_ = oldFormat;
  sourceStore_ = nextStore_++;
  return sourceStore_;
}

XMLStoreRef XMLDocument::Store(uint32_t store) const {
  // Zero means no store, and sourceStore_ and tempStore_ are zero while unset, so it must be
  // sorted out before the comparisons.
  if (store == 0) return {};
  if (store == sourceStore_) return {sourceStream_.get(), sourceOldFormat_};
  // The temporary file is written by XMLWriter in UTF-8, so it is never in the old format,
  // whatever the source was.
  if (store == tempStore_) return {tempStream_.get(), false};
  return {};
}

XMLStoreLookup XMLDocument::StoreLookup() const {
  // The lookup holds a pointer to this document, so it must not outlive it.
  return [this](uint32_t store) { return Store(store); };
}

void XMLDocument::LoadFromStream(core::Stream& stream) {
  DeleteTempFile();
  XMLReader reader(stream);
  root_->Clear();
  root_->offset_ = 0;
  reader.ReadHeader();
  oldVersion_ = reader.OldFormat();
  // The stream belongs to the caller and isn't kept, so everything is read now and nothing may be
  // left unloaded.
  reader.ReadRootItem(*root_, true);
}

void XMLDocument::LoadFromStream(std::unique_ptr<core::Stream> stream, bool allowPartialLoading) {
  if (!stream) throw core::ArgumentNullException(u"stream");
  if (!allowPartialLoading) {
    // The stream is freed on return, so this path must read the whole tree.
    LoadFromStream(*stream);
    return;
  }
  DeleteTempFile();
  // The store id is handed out before reading, so elements left unloaded point at it;
  // should reading fail the id stays unused and those elements stay unloaded.
  const uint32_t store = nextStore_++;
  {
    XMLReader reader(*stream);
    root_->Clear();
    root_->offset_ = 0;
    reader.ReadHeader();
    // Known only once the header is read. It is kept with the source, because later reads start at
    // an element's offset and see no header.
    oldVersion_ = reader.OldFormat();
    reader.SetStore(store);
    reader.ReadRootItem(*root_, false);
  }
  sourceStream_ = std::move(stream);
  sourceOldFormat_ = oldVersion_;
  sourceStore_ = store;
}

void XMLDocument::SaveToStream(core::Stream& stream) {
  XMLWriter writer(stream);
  writer.SetAutoIndent(autoIndent_);
  // Unloaded elements are fetched from their stores while being written and cleared again
  // afterwards, so saving doesn't pull the whole document into memory.
  writer.SetStoreLookup(StoreLookup());
  writer.WriteHeader();
  writer.WriteRootItem(*root_);
}

void XMLDocument::LoadFromFile(const String& fileName) {
  auto file = std::make_unique<core::FileStream>(fileName, core::FileMode::OpenRead);
  LoadFromStream(std::move(file), true);
}

void XMLDocument::SaveToFile(const String& fileName) {
  {
    core::AtomicFileStream out(fileName);
    SaveToStream(out);
    out.Commit();
  }
  // The old streams must last until the save is done, since the writer reads unloaded elements
  // from them. Reloading then gives the elements offsets into the new file. It also rebuilds the
  // tree, so pointers to elements below the root are invalid after a save.
  DeleteTempFile();
  LoadFromFile(fileName);
}

void XMLDocument::LoadItem(XMLItem& item) {
  if (!item.unloadable_ || item.loaded_) return;
  const XMLStoreRef store = Store(item.store_);
  // Without a store the element silently stays unloaded; callers can tell from loaded_.
  if (!store.Stream) return;
  XMLReader reader(*store.Stream);
  reader.SetOldFormat(store.OldFormat);
  reader.SetPosition(item.offset_);
  // Reading may overwrite store_, as this reader was given no store number, so the element's own
  // is put back afterwards.
  const uint32_t storeId = item.store_;
  // Children added while the element was unloaded are dropped here, not merged with those read.
  item.Clear();
  reader.ReadRootItem(item, true);
  item.store_ = storeId;
  item.loaded_ = true;
  item.modified_ = false;
}

void XMLDocument::UnloadItem(XMLItem& item) {
  if (!item.loaded_ || !item.unloadable_) return;
  // Read back from the temporary file and not changed since: its text there is still
  // good, so paging back and forth does not grow the file.
  if (!item.modified_ && tempStore_ != 0 && item.store_ == tempStore_) {
    item.Clear();
    return;
  }
  CreateTempFile();
  // Must come before the writer is made, which takes the stream's current position as the start of
  // its output. The text is appended, so offsets already handed out stay valid.
  const int64_t offset = tempStream_->Seek(0, core::SeekOrigin::End);
  {
    XMLWriter writer(*tempStream_);
    writer.SetStoreLookup(StoreLookup());
    writer.WriteRootItem(item);
  }
  // Cleared only after the text is written: if writing throws, the element keeps its content.
  item.Clear();
  item.offset_ = offset;
  item.store_ = tempStore_;
  item.modified_ = false;
}

// The saved bytes are UTF-8 but are shown one character per byte: é, stored as C3 A9, appears as
// Ã©. SetAsText turns the characters back into bytes, so both must use the same code page.
String XMLDocument::AsText() {
  core::MemoryStream ms;
  SaveToStream(ms);
  return platform::text::Encoding::GetEncoding(1252).GetString(ms.Data());
}

void XMLDocument::SetAsText(StringView text) {
  core::MemoryStream ms(platform::text::Encoding::GetEncoding(1252).GetBytes(text));
  LoadFromStream(ms);
}

}  // namespace qv::platform::storage
