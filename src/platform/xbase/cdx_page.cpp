/*
 * Translates index pages between their stored bytes and Node objects, and searches or edits a raw
 * page where a full decode is not needed. In a leaf, fixed-width entries grow from the front and
 * key bytes from the end of the page downwards; each key leaves out the bytes it shares with the
 * key before it and its trailing fill, so keys must be rebuilt in order. Leaves are encoded by
 * filling a LeafPacker through try_add and then calling write. The two insert functions do the
 * same space arithmetic for a single new entry, one on a decoded node, the other on page bytes.
 */
#include "cdx_page.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "coding.h"

namespace xbase::cdx {
namespace {

Status page_fault(const std::string& path, uint32_t offset, const std::string& what) {
    return {ErrorKind::kCorrupt,
            path + ": index page at offset " + std::to_string(offset) + ": " + what};
}

// The number of bits needed to hold v: 10 gives 4, 0 gives 0.
int bit_length(unsigned v) {
    int n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Widths 3 and 4 have direct paths; the loop takes the others, from the highest byte down, and n
// must not exceed 8.
uint64_t load_le(const unsigned char* p, int n) {
    if (n == 3) return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16;
    if (n == 4) return load_le32(p);
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void store_le(unsigned char* p, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A shift by 64 is undefined, so the full mask is a case of its own.
uint64_t mask_of(int bits) {
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

void write_node_header(PageBytes& page, uint16_t attributes, size_t count, uint32_t left,
                       uint32_t right) {
    // Clears the whole page, so this must run before any other field is written; the gap between
    // entries and key bytes stays zero.
    page.fill(0);
    store_le16(&page[kNodeAttributes], attributes);
    store_le16(&page[kNodeKeyCount], static_cast<uint16_t>(count));
    store_le32(&page[kNodeLeft], left);
    store_le32(&page[kNodeRight], right);
}

Result<Node> decode_interior(const PageBytes& page, Node node, const std::string& path) {
    const size_t count = load_le16(&page[kNodeKeyCount]);
    // An interior entry is the key, then the record number and the child offset, 4 bytes each and
    // big-endian, unlike the little-endian header fields.
    const size_t width = static_cast<size_t>(node.key_length) + 8;
    // Checked before the loop reads, since the count comes from the page and could lead past its
    // end.
    if (count * width > kInteriorSpace) {
        return page_fault(
            path, node.offset,
            "interior node claims " + std::to_string(count) + " keys, more than a page holds");
    }
    node.entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = &page[kInteriorEntries + i * width];
        NodeEntry& entry = node.entries[i];
        entry.key.assign(reinterpret_cast<const char*>(e), node.key_length);
        entry.recno = load_be32(e + node.key_length);
        entry.child = load_be32(e + node.key_length + 4);
    }
    return node;
}

// Each entry is one little-endian number of R bytes: from the low bit up, the record number, the
// shared count and the trailing count. A key is the shared beginning of the key before, its stored
// bytes and the fill.
Result<Node> decode_leaf(const PageBytes& page, Node node, unsigned char fill,
                         const std::string& path) {
    const size_t count = load_le16(&page[kNodeKeyCount]);
    const int rn = page[kLeafRecnoBits], dc = page[kLeafDupBits], tc = page[kLeafTrailBits];
    const int r = page[kLeafEntryBytes];
    // The widths are checked when there are entries to read with them; an empty leaf passes
    // whatever they hold. R up to 8 keeps an entry within the uint64_t it is loaded into.
    if (count > 0 && (r < 1 || r > 8 || rn + dc + tc > 8 * r || rn > 32)) {
        return page_fault(path, node.offset,
                          "leaf entry widths are impossible (R " + std::to_string(r) + ", bits " +
                              std::to_string(rn) + "/" + std::to_string(dc) + "/" +
                              std::to_string(tc) + ")");
    }
    if (count * static_cast<size_t>(r) > kLeafSpace) {
        return page_fault(path, node.offset,
                          "leaf claims " + std::to_string(count) + " keys, more than a page holds");
    }
    const uint64_t recno_mask = load_le32(&page[kLeafRecnoMask]);
    const uint64_t dup_mask = page[kLeafDupMask], trail_mask = page[kLeafTrailMask];
    const size_t kl = static_cast<size_t>(node.key_length);
    size_t pool_end = kPageSize;
    // Where the entries end; no key bytes may lie below this.
    const size_t pool_floor = kLeafEntries + count * static_cast<size_t>(r);
    // Sized once before the loop: `previous` points into this vector, and growing it there would
    // leave the pointer dangling.
    node.entries.resize(count);
    const std::string* previous = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t e = load_le(&page[kLeafEntries + i * r], r);
        const size_t dup = (e >> rn) & dup_mask & mask_of(dc);
        const size_t trail = (e >> (rn + dc)) & trail_mask & mask_of(tc);
        // The first entry has no key before it to share with, and shared plus trailing bytes
        // beyond the key length would make `stored` wrap around.
        if (dup + trail > kl || (previous == nullptr && dup > 0)) {
            return page_fault(path, node.offset,
                              "leaf entry " + std::to_string(i) + " has impossible counts");
        }
        const size_t stored = kl - dup - trail;
        // Written as a sum because pool_end - stored could wrap below zero.
        if (pool_end < pool_floor + stored) {
            return page_fault(path, node.offset, "leaf key bytes overrun the entries");
        }
        pool_end -= stored;
        NodeEntry& entry = node.entries[i];
        entry.recno = static_cast<uint32_t>(e & recno_mask & mask_of(rn));
        // The key at once: the shared beginning, the stored bytes, the fill.
        entry.key.resize(kl);
        char* key = entry.key.data();
        if (dup > 0) std::memcpy(key, previous->data(), dup);
        std::memcpy(key + dup, &page[pool_end], stored);
        std::memset(key + dup + stored, fill, trail);
        previous = &entry.key;
    }
    return node;
}

}  // namespace

// Orders by key bytes, compared as unsigned, then by record number, so that equal keys of
// different records still have a definite order. The result is -1, 0 or 1.
int compare_entry(std::string_view key_a, uint32_t recno_a, std::string_view key_b,
                  uint32_t recno_b) {
    int c = key_a.compare(key_b);
    if (c != 0) return c < 0 ? -1 : 1;
    return recno_a < recno_b ? -1 : (recno_a > recno_b ? 1 : 0);
}

// The attributes decide between the two layouts; `fill` is used for leaves alone, since interior
// keys are stored whole. A page that cannot be decoded comes back as kCorrupt, naming the path and
// offset.
Result<Node> decode_node(const PageBytes& page, uint32_t offset, int key_length, unsigned char fill,
                         const std::string& path) {
    Node node;
    node.offset = offset;
    node.key_length = key_length;
    node.attributes = load_le16(&page[kNodeAttributes]);
    node.left = load_le32(&page[kNodeLeft]);
    node.right = load_le32(&page[kNodeRight]);
    if (node.is_leaf()) return decode_leaf(page, std::move(node), fill, path);
    return decode_interior(page, std::move(node), path);
}

// The smallest entry width that leaves enough bits for the largest record number after the two
// counts. With key length 10 each count takes 4 bits, so 3 bytes leave 16 bits, enough up to
// record 65535; record 65536 needs 4 bytes. Nothing is returned when 5 bytes do not suffice: key
// length 240 leaves 24 bits, so records above 16777215 do not fit.
std::optional<int> leaf_entry_bytes(int key_length, uint32_t max_recno) {
    const int counts = 2 * bit_length(static_cast<unsigned>(key_length));
    for (int r = 3; r <= 5; ++r) {
        const int rn = 8 * r - counts;
        if (rn >= 32 || (rn > 0 && max_recno <= mask_of(rn))) return r;
    }
    return std::nullopt;
}

// A count must be able to hold the key length itself, since a key made of fill alone has that many
// trailing bytes.
LeafPacker::LeafPacker(int key_length, unsigned char fill)
    : key_length_(key_length),
      fill_(fill),
      count_bits_(bit_length(static_cast<unsigned>(key_length))) {}

// The entry width is left as it is: the next try_add finds no entries and works it out anew.
void LeafPacker::clear() {
    last_key_.clear();
    recnos_.clear();
    packed_.clear();
    pool_.clear();
    max_recno_ = 0;
}

// Appends one entry, in the order the leaf is to hold them; the order is not checked, and the key
// must have the full key length. False leaves the packer as it was, so the entries already in it
// can still be written.
bool LeafPacker::try_add(std::string_view key, uint32_t recno) {
    const size_t kl = static_cast<size_t>(key_length_);
    size_t trail = 0;
    while (trail < kl && static_cast<unsigned char>(key[kl - 1 - trail]) == fill_) ++trail;
    size_t dup = 0;
    if (!recnos_.empty()) {
        // The trailing fill is measured first and limits the shared count, so no byte is counted
        // twice. With key length 6, "ABC   " after "AB    " has 3 trailing and 2 shared bytes and
        // stores "C"; a repeat of the same key stores nothing.
        const size_t limit = kl - trail;
        while (dup < limit && key[dup] == last_key_[dup]) ++dup;
    }
    const size_t stored = kl - dup - trail;
    const uint32_t max_recno = std::max(max_recno_, recno);
    int r = entry_bytes_;
    // The width depends on the largest record number alone, so it is worked out again when that
    // grows or for the first entry.
    if (recnos_.empty() || max_recno != max_recno_) {
        const std::optional<int> wider = leaf_entry_bytes(key_length_, max_recno);
        if (!wider) return false;
        r = *wider;
    }
    // All entries have one width, so a wider one is charged to those already added: with key
    // length 10 and 100 entries of 3 bytes, adding record 70000 makes the entries take 101 * 4 =
    // 404 bytes.
    const size_t need = (recnos_.size() + 1) * static_cast<size_t>(r) + pool_.size() + stored;
    if (need > kLeafSpace) return false;
    // Nothing in the packer changes before this point, which is what makes a refusal harmless.
    entry_bytes_ = r;
    recnos_.push_back(recno);
    packed_.push_back({static_cast<uint8_t>(dup), static_cast<uint8_t>(trail)});
    pool_.append(key.substr(dup, stored));
    last_key_.assign(key);
    max_recno_ = max_recno;
    return true;
}

// Writes the whole page from the collected entries and leaves the packer unchanged.
void LeafPacker::write(PageBytes& page, uint16_t attributes, uint32_t left, uint32_t right) const {
    write_node_header(page, attributes | kAttrLeaf, recnos_.size(), left, right);
    const int r = leaf_entry_bytes(key_length_, max_recno_).value_or(5);
    const int dc = count_bits_, tc = count_bits_, rn = 8 * r - dc - tc;
    store_le16(&page[kLeafFree],
               static_cast<uint16_t>(kLeafSpace - recnos_.size() * r - pool_.size()));
    store_le32(&page[kLeafRecnoMask], static_cast<uint32_t>(mask_of(std::min(rn, 32))));
    page[kLeafDupMask] = static_cast<unsigned char>(mask_of(dc));
    page[kLeafTrailMask] = static_cast<unsigned char>(mask_of(tc));
    page[kLeafRecnoBits] = static_cast<unsigned char>(rn);
    page[kLeafDupBits] = static_cast<unsigned char>(dc);
    page[kLeafTrailBits] = static_cast<unsigned char>(tc);
    page[kLeafEntryBytes] = static_cast<unsigned char>(r);
    // pool_ holds the stored bytes in entry order, while the page holds them from its end down:
    // with "AB    " and then "ABC   ", "AB" goes to offsets 510 and 511 and "C" to 509.
    size_t pool_end = kPageSize, pool_pos = 0;
    for (size_t i = 0; i < recnos_.size(); ++i) {
        const uint64_t e = uint64_t{recnos_[i]} | (uint64_t{packed_[i].dup} << rn) |
                           (uint64_t{packed_[i].trail} << (rn + dc));
        store_le(&page[kLeafEntries + i * r], e, r);
        const size_t stored = static_cast<size_t>(key_length_) - packed_[i].dup - packed_[i].trail;
        pool_end -= stored;
        std::memcpy(&page[pool_end], pool_.data() + pool_pos, stored);
        pool_pos += stored;
    }
}

namespace {

// How a leaf's entries compress: the leading bytes each shares with the one before, the trailing
// fill bytes it drops, and the entry width R its largest record number needs.
struct LeafLayout {
    static constexpr size_t kMaxEntries = kLeafSpace / 3;  // R is at least 3
    std::array<uint8_t, kMaxEntries> dup, trail;
    size_t stored = 0;
    int r = 0;
};

// False when the entries do not fit one leaf.
bool lay_out_leaf(const Node& node, unsigned char fill, LeafLayout& out) {
    const size_t kl = static_cast<size_t>(node.key_length);
    const size_t n = node.entries.size();
    // Guards the fixed arrays; more entries than this could not fit even at the smallest width.
    if (n > LeafLayout::kMaxEntries) return false;
    uint32_t max_recno = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::string& key = node.entries[i].key;
        size_t trail = 0;
        while (trail < kl && static_cast<unsigned char>(key[kl - 1 - trail]) == fill) ++trail;
        size_t dup = 0;
        if (i > 0) {
            const std::string& previous = node.entries[i - 1].key;
            while (dup < kl - trail && key[dup] == previous[dup]) ++dup;
        }
        out.dup[i] = static_cast<uint8_t>(dup);
        out.trail[i] = static_cast<uint8_t>(trail);
        // Adds to what `out` already holds, so the caller passes a fresh LeafLayout.
        out.stored += kl - dup - trail;
        max_recno = std::max(max_recno, node.entries[i].recno);
    }
    const std::optional<int> r = leaf_entry_bytes(node.key_length, max_recno);
    // The same condition as in LeafPacker::try_add; the two must agree, or node_fits would promise
    // room that encode_node then refuses.
    if (!r || n * static_cast<size_t>(*r) + out.stored > kLeafSpace) return false;
    out.r = *r;
    return true;
}

}  // namespace

namespace {

size_t trail_of(const std::string& key, size_t kl, unsigned char fill) {
    size_t trail = 0;
    while (trail < kl && static_cast<unsigned char>(key[kl - 1 - trail]) == fill) ++trail;
    return trail;
}

// Both keys must have at least `limit` bytes; callers pass the key length less the trailing fill,
// as the packer does.
size_t shared_prefix(const std::string& a, const std::string& b, size_t limit) {
    size_t dup = 0;
    while (dup < limit && a[dup] == b[dup]) ++dup;
    return dup;
}

}  // namespace

// Inserts an entry into a decoded leaf if the result still fits a page. `index` must be its place
// in key order, which is not checked. On false the entries are unchanged; that also covers an
// index past the end and a key of the wrong length.
bool insert_into_leaf(Node& leaf, size_t index, NodeEntry entry, unsigned char fill) {
    const size_t kl = static_cast<size_t>(leaf.key_length);
    const size_t n = leaf.entries.size();
    if (index > n || entry.key.size() != kl) return false;
    // The first insertion lays out the whole leaf; later ones adjust the two totals kept in the
    // node. Changing the entries by another route makes those totals wrong unless packed_stored is
    // set back to kUnknown.
    if (leaf.packed_stored == Node::kUnknown) {
        LeafLayout layout;
        if (!lay_out_leaf(leaf, fill, layout)) return false;
        uint32_t max_recno = 0;
        for (const NodeEntry& e : leaf.entries) max_recno = std::max(max_recno, e.recno);
        leaf.packed_stored = static_cast<uint32_t>(layout.stored);
        leaf.packed_max_recno = max_recno;
    }
    const std::string* prev = index > 0 ? &leaf.entries[index - 1].key : nullptr;
    const size_t trail = trail_of(entry.key, kl, fill);
    const size_t dup = prev ? shared_prefix(entry.key, *prev, kl - trail) : 0;
    size_t stored = leaf.packed_stored + (kl - dup - trail);
    if (index < n) {
        // The next entry now shares its beginning with the new one instead of its old neighbour.
        const std::string& next = leaf.entries[index].key;
        // With "ABCD  " inserted between "A     " and "ABCE  ", the new key stores 3 bytes, while
        // the next one goes from 1 shared byte to 3 and stores 2 fewer: the leaf grows by 1 key
        // byte. Later entries keep their neighbours and need no look.
        const size_t next_trail = trail_of(next, kl, fill);
        const size_t old_dup = prev ? shared_prefix(next, *prev, kl - next_trail) : 0;
        const size_t new_dup = shared_prefix(next, entry.key, kl - next_trail);
        stored = stored + old_dup - new_dup;
    }
    const uint32_t max_recno = std::max(leaf.packed_max_recno, entry.recno);
    // A larger record number can widen all entries, so the test below charges the new width to all
    // n + 1 of them.
    const std::optional<int> r = leaf_entry_bytes(leaf.key_length, max_recno);
    if (!r || (n + 1) * static_cast<size_t>(*r) + stored > kLeafSpace) return false;
    // Cached leaves grow by a quarter rather than doubling, to keep the cache's memory close to
    // its entries.
    if (n == leaf.entries.capacity())
        leaf.entries.reserve(std::min(LeafLayout::kMaxEntries + 1, n + n / 4 + 4));
    leaf.entries.insert(leaf.entries.begin() + static_cast<ptrdiff_t>(index), std::move(entry));
    leaf.packed_stored = static_cast<uint32_t>(stored);
    leaf.packed_max_recno = max_recno;
    return true;
}

// Answers without writing a page. A leaf is laid out in full from its entries, not from the totals
// insert_into_leaf keeps.
bool node_fits(const Node& node, unsigned char fill) {
    const size_t kl = static_cast<size_t>(node.key_length);
    if (!node.is_leaf()) return node.entries.size() * (kl + 8) <= kInteriorSpace;
    LeafLayout layout;
    return lay_out_leaf(node, fill, layout);
}

// On false the page is untouched: both branches finish their checks before the first write. For an
// interior node the caller must supply keys of key_length bytes, as that many are copied from
// each.
bool encode_node(const Node& node, unsigned char fill, PageBytes& page) {
    if (node.is_leaf()) {
        // One encoder of compressed leaves: the packer the bottom-up build uses.
        LeafPacker packer(node.key_length, fill);
        for (const NodeEntry& e : node.entries) {
            if (e.key.size() != static_cast<size_t>(node.key_length) ||
                !packer.try_add(e.key, e.recno))
                return false;
        }
        packer.write(page, node.attributes, node.left, node.right);
        return true;
    }
    const size_t width = static_cast<size_t>(node.key_length) + 8;
    if (node.entries.size() * width > kInteriorSpace) return false;
    write_node_header(page, node.attributes, node.entries.size(), node.left, node.right);
    for (size_t i = 0; i < node.entries.size(); ++i) {
        unsigned char* e = &page[kInteriorEntries + i * width];
        std::memcpy(e, node.entries[i].key.data(), node.key_length);
        store_be32(e + node.key_length, node.entries[i].recno);
        store_be32(e + node.key_length + 4, node.entries[i].child);
    }
    return true;
}

namespace {

// (a, a_recno) < (b, b_recno) for keys of kl bytes; an inline loop, as keys are short.
inline bool entry_below(const char* a, uint32_t a_recno, const char* b, uint32_t b_recno,
                        size_t kl) {
    for (size_t i = 0; i < kl; ++i) {
        // Plain char may be signed; the casts make bytes from 0x80 up sort above ASCII, as
        // compare_entry has them.
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return a_recno < b_recno;
}

}  // namespace

// Picks the child to descend into, straight from the page bytes. Each entry is taken as the upper
// bound of its child, so the search looks for the first entry not below (key, recno). An empty
// page, a key of another length or an impossible count gives a default InteriorStep.
InteriorStep interior_child_for(const PageBytes& page, int key_length, std::string_view key,
                                uint32_t recno) {
    const size_t kl = static_cast<size_t>(key_length);
    const size_t width = kl + 8;
    const size_t count = load_le16(&page[kNodeKeyCount]);
    if (count == 0 || key.size() != kl || count * width > kInteriorSpace) return {};
    const unsigned char* entries = &page[kInteriorEntries];
    size_t lo = 0, hi = count;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const unsigned char* e = entries + mid * width;
        if (entry_below(reinterpret_cast<const char*>(e), load_be32(e + kl), key.data(), recno,
                        kl)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // A target above all entries goes to the last child: with keys 10, 20 and 30, 15 leads to the
    // second child and 35 to the third.
    if (lo == count) --lo;
    return {true, load_be32(entries + lo * width + kl + 4)};
}

// Inserts an entry by moving bytes within the page. The checks come before the first write, so
// kNoRoom and kLast leave the page as it was. kNoRoom also answers for an empty or malformed page
// and a record number too large for the entries. kLast means the entry would follow all others
// while `may_become_last` is false. The links and attributes are not touched.
RawInsert insert_into_leaf_page(PageBytes& page, int key_length, unsigned char fill,
                                std::string_view key, uint32_t recno, bool may_become_last) {
    const size_t kl = static_cast<size_t>(key_length);
    const size_t count = load_le16(&page[kNodeKeyCount]);
    const int rn = page[kLeafRecnoBits], dc = page[kLeafDupBits], tc = page[kLeafTrailBits];
    const int r = page[kLeafEntryBytes];
    if (count == 0 || key.size() != kl || kl > kMaxKeyLength || r < 1 || r > 8 ||
        rn + dc + tc > 8 * r || rn > 32 || count * static_cast<size_t>(r) > kLeafSpace)
        return RawInsert::kNoRoom;
    const uint64_t recno_mask = load_le32(&page[kLeafRecnoMask]) & mask_of(rn);
    const uint64_t dup_mask = page[kLeafDupMask] & mask_of(dc);
    const uint64_t trail_mask = page[kLeafTrailMask] & mask_of(tc);
    // A larger record number would need other field widths in all entries, and this function keeps
    // the page's widths.
    if (recno > recno_mask) return RawInsert::kNoRoom;
    const size_t pool_floor = kLeafEntries + count * static_cast<size_t>(r);

    // Walk the entries to the first not below (key, recno), rebuilding each key from the one
    // before: `previous` ends as the key before the insertion point, `current` as the one at it.
    std::array<char, kMaxKeyLength> previous{}, current{};
    size_t at = 0, pool_end = kPageSize;
    size_t cur_dup = 0, cur_trail = 0, cur_stored = 0;
    uint32_t cur_recno = 0;
    if (kl <= 8) {
        // Short keys (codes, integers, dates) as big-endian numbers: a key is rebuilt and
        // compared in a register.
        auto high_bytes = [](size_t n) {
            // n = 2 gives FFFF000000000000; n = 0 is a case of its own because a shift by 64 is
            // undefined.
            return n == 0 ? uint64_t{0} : ~uint64_t{0} << (64 - 8 * n);
        };
        // The first key byte becomes the highest, so comparing the numbers compares the keys;
        // bytes past a shorter key are zero on both sides.
        uint64_t target = 0;
        for (size_t i = 0; i < kl; ++i)
            target |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
        const uint64_t fill_word = uint64_t{fill} * 0x0101010101010101ull;
        uint64_t prev = 0, cur = 0;
        for (; at < count; ++at) {
            const uint64_t e = load_le(&page[kLeafEntries + at * r], r);
            const size_t dup = (e >> rn) & dup_mask;
            const size_t trail = (e >> (rn + dc)) & trail_mask;
            if (dup + trail > kl || (at == 0 && dup > 0)) return RawInsert::kNoRoom;
            const size_t stored = kl - dup - trail;
            if (pool_end < pool_floor + stored) return RawInsert::kNoRoom;
            // The stored bytes end at pool_end, above the entries: one load of the 8 bytes
            // ending there, shifted into their places after the shared ones.
            uint64_t mid = 0;
            // With 2 stored and 1 shared byte, the shift left by 48 keeps the last two bytes
            // loaded and the shift right by 8 puts them in the second and third places. Nothing
            // stored would mean a shift by 64, hence the test.
            if (stored > 0)
                mid = (load_be64(&page[pool_end - 8]) << (64 - 8 * stored)) >> (8 * dup);
            prev = cur;
            // The shared beginning comes from the key before, still in `cur`; the fill covers the
            // places from the end of the stored bytes to the key length.
            cur = (cur & high_bytes(dup)) | mid |
                  (fill_word & high_bytes(kl) & ~high_bytes(dup + stored));
            cur_dup = dup, cur_trail = trail, cur_stored = stored;
            cur_recno = static_cast<uint32_t>(e & recno_mask);
            // Stops before pool_end is lowered, so it still marks the end of this entry's own
            // bytes.
            if (cur > target || (cur == target && cur_recno >= recno)) break;
            pool_end -= stored;
        }
        // When the walk runs out, the last key read is the one before the insertion point, and no
        // key follows.
        if (at == count) prev = cur;
        // Back to bytes, so that everything after the walk serves both key sizes.
        for (size_t i = 0; i < kl; ++i) {
            previous[i] = static_cast<char>(prev >> (56 - 8 * i));
            current[i] = static_cast<char>(cur >> (56 - 8 * i));
        }
        if (at == count && !may_become_last) return RawInsert::kLast;
    }
    // The same walk for keys above 8 bytes. The shared bytes are already in place in `current`, so
    // just the rest is overwritten, after `previous` has taken its copy.
    for (; kl > 8 && at < count; ++at) {
        const uint64_t e = load_le(&page[kLeafEntries + at * r], r);
        const size_t dup = (e >> rn) & dup_mask;
        const size_t trail = (e >> (rn + dc)) & trail_mask;
        if (dup + trail > kl || (at == 0 && dup > 0)) return RawInsert::kNoRoom;
        const size_t stored = kl - dup - trail;
        if (pool_end < pool_floor + stored) return RawInsert::kNoRoom;
        // Byte loops: keys are short, and a call per entry would cost more than the copy.
        if (at > 0) {
            for (size_t i = 0; i < kl; ++i) previous[i] = current[i];
        }
        const unsigned char* from = &page[pool_end - stored];
        for (size_t i = 0; i < stored; ++i) current[dup + i] = static_cast<char>(from[i]);
        for (size_t i = dup + stored; i < kl; ++i) current[i] = static_cast<char>(fill);
        cur_dup = dup, cur_trail = trail, cur_stored = stored;
        cur_recno = static_cast<uint32_t>(e & recno_mask);
        if (!entry_below(current.data(), cur_recno, key.data(), recno, kl)) break;
        pool_end -= stored;
    }
    if (kl > 8 && at == count) {
        if (!may_become_last) return RawInsert::kLast;
        std::memcpy(previous.data(), current.data(), kl);
    }
    // pool_end: where the stored bytes of the entry at `at` end (those of the entries before it
    // lie above).
    auto shared = [&](std::string_view a, const char* b, size_t limit) {
        size_t n = 0;
        while (n < limit && a[n] == b[n]) ++n;
        return n;
    };
    size_t trail = 0;
    while (trail < kl && static_cast<unsigned char>(key[kl - 1 - trail]) == fill) ++trail;
    // The page's own masks may be narrower than the counts; fill or shared bytes beyond them are
    // stored as ordinary key bytes.
    trail = std::min<size_t>(trail, trail_mask);
    const size_t dup =
        at == 0 ? 0 : std::min<size_t>(shared(key, previous.data(), kl - trail), dup_mask);
    const size_t stored = kl - dup - trail;
    // The entry that now follows the new one shares at least as much with it as with its old
    // neighbour, so it stores `drop` bytes fewer.
    size_t next_dup = cur_dup, drop = 0;
    // With key length 6, "ABCD  " going in between "A     " and "ABCE  " raises the following
    // entry from 1 shared byte to 3, so drop is 2 and it keeps just "E".
    if (at < count) {
        next_dup = std::min<size_t>(shared(key, current.data(), kl - cur_trail), dup_mask);
        if (next_dup < cur_dup) next_dup = cur_dup;
        drop = next_dup - cur_dup;
    }
    // The key bytes of the entries before the insertion point lie above pool_end.
    size_t pool_total = kPageSize - pool_end;
    // The key bytes in use are summed from the entries themselves; the page's free-space field is
    // not consulted.
    for (size_t i = at; i < count; ++i) {
        const uint64_t e = load_le(&page[kLeafEntries + i * r], r);
        const size_t shared_and_trail = ((e >> rn) & dup_mask) + ((e >> (rn + dc)) & trail_mask);
        if (shared_and_trail > kl) return RawInsert::kNoRoom;
        pool_total += kl - shared_and_trail;
    }
    // The bytes in use must not reach down into the entries, or the moves below would overwrite
    // them. The subtraction cannot wrap, as the entries were checked against kLeafSpace at the
    // start.
    if (pool_total > kLeafSpace - count * static_cast<size_t>(r)) return RawInsert::kNoRoom;
    const size_t used = count * static_cast<size_t>(r) + pool_total;
    if (used + static_cast<size_t>(r) + stored - drop > kLeafSpace) return RawInsert::kNoRoom;

    // Key bytes: those of the entries after the insertion point move down (or up) by
    // stored - drop; the following entry loses its first `drop` bytes; the new bytes go between.
    const size_t pool_low = kPageSize - pool_total;
    const size_t next_begin = pool_end - (at < count ? cur_stored : 0);
    std::array<unsigned char, kMaxKeyLength> next_bytes{};
    const size_t next_kept = at < count ? cur_stored - drop : 0;
    // Set aside first, because moving the later key bytes can overwrite them.
    if (next_kept > 0) std::memcpy(next_bytes.data(), &page[next_begin + drop], next_kept);
    // The entries after the following one: [pool_low, next_begin) moves to end at the new bytes.
    const size_t rest = next_begin - pool_low;
    // In the example above, "A" lies at 511 and "BCE" at 508..510; afterwards "BCD" fills 508..510
    // and "E" goes to 507. Any later key bytes would end just below it.
    const size_t rest_to = pool_end - stored - next_kept - rest;
    // The ranges can overlap in either direction, hence memmove; it must come before the new bytes
    // are written over the old place.
    std::memmove(&page[rest_to], &page[pool_low], rest);
    if (next_kept > 0)
        std::memcpy(&page[pool_end - stored - next_kept], next_bytes.data(), next_kept);
    // `key` must not point into this page, whose bytes have already moved.
    std::memcpy(&page[pool_end - stored], key.data() + dup, stored);

    // Entries: those from the insertion point on move up one slot.
    unsigned char* entries = &page[kLeafEntries];
    // The key bytes must move first: when drop exceeds stored they shrink upwards, and the slot
    // gained here may have held some of them. "ABC   " between "A     " and "ABC  D" stores 2
    // bytes and drops 4.
    std::memmove(entries + (at + 1) * r, entries + at * r, (count - at) * static_cast<size_t>(r));
    store_le(entries + at * r,
             uint64_t{recno} | (uint64_t{dup} << rn) | (uint64_t{trail} << (rn + dc)), r);
    // The following entry gets its new shared count and keeps its record number and trailing
    // count; entries after it are moved unchanged.
    if (at < count) {
        store_le(
            entries + (at + 1) * r,
            uint64_t{cur_recno} | (uint64_t{next_dup} << rn) | (uint64_t{cur_trail} << (rn + dc)),
            r);
    }
    store_le16(&page[kNodeKeyCount], static_cast<uint16_t>(count + 1));
    // Set from the sums made above, so the field is right even if it was not before.
    store_le16(&page[kLeafFree],
               static_cast<uint16_t>(kLeafSpace - used - static_cast<size_t>(r) - stored + drop));
    return RawInsert::kDone;
}

}  // namespace xbase::cdx
