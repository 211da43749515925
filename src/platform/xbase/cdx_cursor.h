// A cursor over one tag of an open .cdx. It remembers the entry it stands on; when the index
// changed since its last move under the index lock (this process's update or another's), it finds
// that entry again by key and record number before moving. Steps among the entries of one leaf
// take neither lock nor read: the leaf is a batch read under one lock, with the change counter
// compared once, so a walk sees another workstation's changes from its next leaf on, and this
// process's own at its next step.
#pragma once

#include <memory>

#include "cdx_catalog.h"
#include "table_index.h"

namespace xbase::cdx {

class CdxCursor final : public IndexCursor {
  public:
    CdxCursor(PageStore& store, std::shared_ptr<IndexedTag> tag);

    Result<std::optional<IndexEntry>> first() override;
    Result<std::optional<IndexEntry>> last() override;
    Result<std::optional<IndexEntry>> next() override;
    Result<std::optional<IndexEntry>> prev() override;
    Result<std::optional<IndexEntry>> locate(uint32_t recno, std::string_view record) override;
    Result<SeekResult> seek(const ExprValue& value) override;

  private:
    enum class Where { kNowhere, kOn, kBeforeFirst, kAfterLast };

    // Moves in stored order; `forward` false walks backwards.
    Result<LeafPosition> physical_end(bool smallest);
    Result<LeafPosition> physical_step(bool forward);
    Result<std::optional<IndexEntry>> settle(Result<LeafPosition> pos, Where past);
    Result<std::optional<IndexEntry>> move(bool tag_forward);

    PageStore& store_;
    std::shared_ptr<IndexedTag> tag_;
    Where where_ = Where::kNowhere;
    LeafPosition pos_;
    IndexEntry current_;
    uint64_t version_ = 0;
    uint64_t hops_ = 0;
};

}  // namespace xbase::cdx
