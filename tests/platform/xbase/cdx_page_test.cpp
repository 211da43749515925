// The two leaf writers — the packer of bulk builds and encode_node of updates — write the same
// bytes for the same entries, and the reader gives those entries back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/xbase/cdx_page.h"

namespace {

using xbase::cdx::LeafPacker;
using xbase::cdx::Node;
using xbase::cdx::NodeEntry;
using xbase::cdx::PageBytes;

TEST(CdxPage, PackerAndEncoderWriteTheSameLeaf) {
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        const int kl = 1 + static_cast<int>(rng() % 40);
        const unsigned char fill = round % 2 ? ' ' : 0x00;
        const uint32_t recno_limit = round % 3 == 0 ? 1u << 24 : 5000;
        LeafPacker packer(kl, fill);
        Node node;
        node.offset = 1024;
        node.attributes = xbase::cdx::kAttrLeaf;
        node.key_length = kl;
        node.left = 1536;
        node.right = xbase::cdx::kNoPage;
        std::string key(static_cast<size_t>(kl), static_cast<char>(fill));
        uint32_t refused = 0;
        for (;;) {
            // Keys ascend, share prefixes and end in fill bytes.
            const size_t at = rng() % static_cast<size_t>(kl);
            key[at] = static_cast<char>(std::min(
                255, static_cast<unsigned char>(key[at]) + 1 + static_cast<int>(rng() % 3)));
            for (size_t j = at + 1; j < key.size(); ++j) {
                key[j] = rng() % 2 ? static_cast<char>(fill) : static_cast<char>('A' + rng() % 26);
            }
            const uint32_t recno = 1 + rng() % recno_limit;
            refused = recno;
            if (!packer.try_add(key, recno)) break;
            node.entries.push_back(NodeEntry{key, recno, 0});
        }
        PageBytes packed{}, encoded{};
        packer.write(packed, node.attributes, node.left, node.right);
        ASSERT_TRUE(xbase::cdx::node_fits(node, fill));
        ASSERT_TRUE(xbase::cdx::encode_node(node, fill, encoded));
        ASSERT_EQ(packed, encoded) << "round " << round;
        auto decoded = xbase::cdx::decode_node(encoded, node.offset, kl, fill, "leaf");
        ASSERT_TRUE(decoded) << decoded.status().message();
        ASSERT_EQ(decoded->entries.size(), node.entries.size());
        for (size_t i = 0; i < node.entries.size(); ++i) {
            EXPECT_EQ(decoded->entries[i].key, node.entries[i].key);
            EXPECT_EQ(decoded->entries[i].recno, node.entries[i].recno);
        }
        // The entry the packer refused does not fit for the encoder either.
        node.entries.push_back(NodeEntry{key, refused, 0});
        EXPECT_FALSE(xbase::cdx::node_fits(node, fill));
        EXPECT_FALSE(xbase::cdx::encode_node(node, fill, encoded));
    }
}

// Inserting one entry at a time keeps running sizes; they must agree with a full pass over the
// page at every step, the refusal included.
TEST(CdxPage, InsertIntoLeafAgreesWithAFullPass) {
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const int kl = 2 + static_cast<int>(rng() % 30);
        const unsigned char fill = round % 2 ? ' ' : 0x00;
        Node leaf;
        leaf.attributes = xbase::cdx::kAttrLeaf;
        leaf.key_length = kl;
        for (int step = 0; step < 400; ++step) {
            std::string key(static_cast<size_t>(kl), static_cast<char>(fill));
            const size_t used = rng() % static_cast<size_t>(kl + 1);
            for (size_t j = 0; j < used; ++j) key[j] = static_cast<char>('A' + rng() % 3);
            const uint32_t recno = 1 + rng() % (round % 4 == 0 ? (1u << 26) : 3000u);
            const size_t index = leaf.entries.empty() ? 0 : rng() % (leaf.entries.size() + 1);
            Node with = leaf;
            with.entries.insert(with.entries.begin() + static_cast<ptrdiff_t>(index),
                                NodeEntry{key, recno, 0});
            const bool fits = xbase::cdx::node_fits(with, fill);
            ASSERT_EQ(xbase::cdx::insert_into_leaf(leaf, index, NodeEntry{key, recno, 0}, fill),
                      fits)
                << "round " << round << " step " << step;
            if (!fits) break;
        }
    }
}

// Inserting into a leaf's page in place gives the page a decode shows holding the entries in
// order, as many as fit; a refused insert leaves the page as it was. Short keys (the register
// path) and long ones, blank and zero fill, entry widths 3 to 5.
TEST(CdxPage, InsertIntoLeafPageKeepsThePageDecodable) {
    std::mt19937 rng(23);
    int grown = 0;
    for (int round = 0; round < 300; ++round) {
        const int kl =
            round % 3 == 0 ? 2 + static_cast<int>(rng() % 7) : 1 + static_cast<int>(rng() % 40);
        const unsigned char fill = round % 2 ? ' ' : 0x00;
        const uint32_t recno_limit = round % 5 == 0   ? (1u << 28)
                                     : round % 5 == 1 ? (1u << 20)
                                                      : 3000u;
        auto random_key = [&] {
            std::string key(static_cast<size_t>(kl), static_cast<char>(fill));
            const size_t used = rng() % static_cast<size_t>(kl + 1);
            for (size_t j = 0; j < used; ++j) key[j] = static_cast<char>('A' + rng() % 3);
            return key;
        };
        // A page with one entry, as the writer packs it.
        std::vector<std::pair<std::string, uint32_t>> model = {
            {random_key(), 1 + rng() % recno_limit}};
        LeafPacker packer(kl, fill);
        ASSERT_TRUE(packer.try_add(model[0].first, model[0].second));
        PageBytes page{};
        packer.write(page, xbase::cdx::kAttrLeaf, xbase::cdx::kNoPage, xbase::cdx::kNoPage);
        int refused = 0;
        for (int step = 0; step < 600 && refused < 20; ++step) {
            const std::string key = random_key();
            const uint32_t recno = 1 + rng() % recno_limit;
            const bool may_be_last = rng() % 4 != 0;
            const PageBytes before = page;
            const auto result =
                xbase::cdx::insert_into_leaf_page(page, kl, fill, key, recno, may_be_last);
            auto at = std::lower_bound(model.begin(), model.end(), std::make_pair(key, recno));
            if (result != xbase::cdx::RawInsert::kDone) {
                ASSERT_EQ(page, before);
                if (result == xbase::cdx::RawInsert::kLast) {
                    ASSERT_FALSE(may_be_last);
                    ASSERT_EQ(at, model.end());
                }
                ++refused;
                continue;
            }
            ASSERT_TRUE(at == model.end() ? may_be_last : true);
            model.insert(at, {key, recno});
            auto decoded = xbase::cdx::decode_node(page, 1024, kl, fill, "leaf");
            ASSERT_TRUE(decoded) << decoded.status().message();
            ASSERT_EQ(decoded->entries.size(), model.size()) << "round " << round;
            for (size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(decoded->entries[i].key, model[i].first) << "round " << round << " " << i;
                ASSERT_EQ(decoded->entries[i].recno, model[i].second);
            }
        }
        grown += model.size() > 1;
    }
    EXPECT_GT(grown, 250);
}

// An interior page searched as it lies picks the child a search of its decoded entries picks:
// the first entry not below the probe, the last when every entry is below; keys short and long,
// full pages and single entries, probes equal to entries and between them.
TEST(CdxPage, InteriorPageSearchAgreesWithTheDecodedEntries) {
    std::mt19937 rng(31);
    for (int round = 0; round < 200; ++round) {
        const int kl = 1 + static_cast<int>(rng() % 24);
        const size_t capacity = static_cast<size_t>(xbase::cdx::interior_capacity(kl));
        const size_t count = round % 4 == 0 ? 1 : 1 + rng() % capacity;
        auto random_key = [&] {
            std::string key(static_cast<size_t>(kl), ' ');
            for (char& c : key) c = static_cast<char>('A' + rng() % 3);
            return key;
        };
        std::vector<std::pair<std::string, uint32_t>> sorted;
        for (size_t i = 0; i < count; ++i)
            sorted.emplace_back(random_key(), static_cast<uint32_t>(rng() % 50));
        std::sort(sorted.begin(), sorted.end());
        Node node;
        node.offset = 1024;
        node.key_length = kl;
        for (size_t i = 0; i < count; ++i)
            node.entries.push_back(NodeEntry{sorted[i].first, sorted[i].second,
                                             static_cast<uint32_t>(2048 + 512 * i)});
        PageBytes page{};
        ASSERT_TRUE(xbase::cdx::encode_node(node, ' ', page));
        for (int probe = 0; probe < 50; ++probe) {
            std::pair<std::string, uint32_t> target =
                probe % 3 == 0 ? sorted[rng() % count]
                               : std::make_pair(random_key(), static_cast<uint32_t>(rng() % 50));
            auto at = std::lower_bound(sorted.begin(), sorted.end(), target);
            if (at == sorted.end()) --at;
            const auto step = xbase::cdx::interior_child_for(page, kl, target.first, target.second);
            ASSERT_TRUE(step.found);
            EXPECT_EQ(step.child, node.entries[static_cast<size_t>(at - sorted.begin())].child)
                << "round " << round << " probe " << probe;
        }
    }
    PageBytes empty{};
    EXPECT_FALSE(xbase::cdx::interior_child_for(empty, 4, "ABCD", 1).found);
}

}  // namespace
