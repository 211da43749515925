/*
 * Keeps the tags of one index file in step with the records of a table. Record changes pass
 * through update, which runs one operation on each tag tree under the exclusive lock of the page
 * store. The store calls back into repair when it finds an update left half done, so the index
 * object must exist before the first lock is taken. Opening relies on that order: build the
 * object, lock, load the tags, then hand them over.
 */
#include "cdx_index.h"

#include <algorithm>
#include <optional>

#include "cdx_catalog.h"
#include "cdx_cursor.h"
#include "cdx_file.h"
#include "coding.h"
#include "names.h"

namespace xbase {
namespace {

using cdx::IndexedTag;
using cdx::PageStore;
using cdx::StoreLock;

// The most records a repair indexes again one by one; more are rebuilt in bulk.
constexpr uint32_t kRepairRecordsMax = 4096;

class CdxIndex final : public TableIndex {
  public:
    CdxIndex(std::unique_ptr<PageStore> store, FieldList fields,
             std::vector<std::shared_ptr<IndexedTag>> tags, RecordSource* table = nullptr)
        : store_(std::move(store)),
          fields_(std::move(fields)),
          tags_(std::move(tags)),
          table_(table) {
        // The callback captures this, so the object must stay at one address; the open and create
        // functions hold it by pointer.
        store_->set_repair([this](cdx::MarkedRecords records) { return repair(records); });
    }

    void set_tags(std::vector<std::shared_ptr<IndexedTag>> tags) { tags_ = std::move(tags); }

    std::vector<TagInfo> tags() const override {
        std::vector<TagInfo> out;
        for (const auto& tag : tags_) out.push_back(tag->info());
        return out;
    }

    Result<std::unique_ptr<IndexCursor>> cursor(std::string_view name) override {
        const std::shared_ptr<IndexedTag>* tag = find(name);
        if (!tag)
            return Status{ErrorKind::kNotFound, store_->path() + ": no tag " + std::string(name)};
        return std::unique_ptr<IndexCursor>(new cdx::CdxCursor(*store_, *tag));
    }

    Status record_appended(uint32_t recno, std::string_view record) override {
        return update([&](IndexedTag& tag) -> Status {
            auto key = cdx::key_of(tag, record);
            if (!key) return key.status();
            // No key means the record has no entry in this tag, which is not an error.
            if (!*key) return {};
            return add_entry(tag, **key, recno);
        });
    }

    Status record_changed(uint32_t recno, std::string_view before,
                          std::string_view after) override {
        return update([&](IndexedTag& tag) -> Status {
            auto old_key = cdx::key_of(tag, before);
            if (!old_key) return old_key.status();
            auto new_key = cdx::key_of(tag, after);
            if (!new_key) return new_key.status();
            // Compares the optionals, so two absent keys also count as equal and the tree is left
            // alone. Otherwise a record can enter the tag (insert only), leave it (erase only) or
            // move within it (erase, then insert).
            if (*old_key == *new_key) return {};
            if (*old_key) {
                // In a unique tag add_entry may have skipped this record, so there may be no entry
                // to erase; only an error status is acted on.
                auto erased = tag.tree->erase(**old_key, recno);
                if (!erased) return erased.status();
            }
            if (*new_key) return add_entry(tag, **new_key, recno);
            return {};
        });
    }

    Status rebuild(RecordSource& source) override {
        StoreLock lock(*store_, LockMode::kExclusive);
        XB_RETURN_IF_ERROR(lock.status());
        XB_RETURN_IF_ERROR(rebuild_locked(source));
        // Released by hand because a destructor could not return the status to the caller.
        return lock.release();
    }

    Status begin_update() override {
        // Checked before locking, so a refused batch takes no lock. The lock taken next stays held
        // after this call, until end_update.
        for (const auto& tag : tags_) XB_RETURN_IF_ERROR(tag->maintainable);
        return store_->lock(LockMode::kExclusive);
    }

    Status mark_update(uint32_t first, uint32_t last) override {
        return store_->set_mark({first, last});
    }

    Status end_update(bool completed) override {
        // In shared use abandon takes the place of unlock, and the pending changes are not
        // reported as an error here.
        if (!completed && !store_->exclusive()) {
            store_->abandon();
            return {};
        }
        // Exclusive use: the keys of the marked records may be missing from what the flush
        // writes, so the mark stays for the next open to index them again.
        if (!completed) store_->keep_mark();
        return store_->unlock();
    }

    Status flush() override { return store_->flush(); }

  private:
    // Takes no lock itself: rebuild calls it with the exclusive lock held, repair from within the
    // store's callback.
    Status rebuild_locked(RecordSource& source) {
        for (const auto& tag : tags_) {
            // A rebuild puts a tag of another collation into machine order.
            if (!tag->header.collation.empty() && tag->key) {
                // The stored status is reset along with the name; otherwise the check below could
                // still refuse the tag for its old collation.
                tag->header.collation.clear();
                tag->maintainable = Status{};
            }
            // This must come before the truncation: a tag that cannot be built again has to stop
            // the rebuild while its entries are still in the file.
            XB_RETURN_IF_ERROR(tag->maintainable);
        }
        XB_RETURN_IF_ERROR(store_->begin_rewrite());
        XB_RETURN_IF_ERROR(store_->truncate(0));
        XB_RETURN_IF_ERROR(cdx::write_empty_index(*store_));
        return cdx::build_tags(*store_, tags_, source);
    }

    // Makes the index agree with the table again after a writer stopped half-way through a
    // change of these records (its journal already rolled back): every entry of theirs goes, and
    // the keys of their bytes in the table now come in. A rebuild mark rebuilds every tag.
    Status repair(cdx::MarkedRecords records) {
        if (!table_) {
            return {ErrorKind::kCorrupt,
                    store_->path() +
                        ": the index was left in the middle of an update of its "
                        "table; it is repaired when the table is opened"};
        }
        // Past a few thousand records the bulk build is the quicker way.
        if (!records.rebuild() && records.last - records.first >= kRepairRecordsMax)
            records = {cdx::kRebuildAll, cdx::kRebuildAll};
        // During open_cdx_index the first lock can lead here before set_tags has run, so the list
        // is still empty and is read from the file.
        if (tags_.empty() || records.rebuild()) {
            auto tags = cdx::load_tags(*store_, fields_);
            if (!tags) return tags.status();
            tags_ = std::move(*tags);
        }
        // A range too long for single repairs was turned into a rebuild above: records 1 to 4096
        // differ by 4095 and are done one by one, 1 to 4097 differ by 4096 and end here.
        if (records.rebuild()) return rebuild_locked(*table_);
        auto marked = [&](uint32_t recno) {
            return recno >= records.first && recno <= records.last;
        };
        for (const auto& tag : tags_) {
            // Skipped in both passes, so such a tag keeps its entries instead of losing them with
            // nothing to put back.
            if (!tag->maintainable.ok()) continue;
            std::vector<std::pair<std::string, uint32_t>> entries;
            // The whole tag is walked because the key a marked record was stored under is not
            // known. Matches are collected first, since erasing during the walk would change the
            // tree under pos.
            auto pos = tag->tree->first();
            for (; pos && pos->valid(); pos = tag->tree->next(*pos)) {
                if (marked(pos->entry().recno))
                    entries.emplace_back(pos->entry().key, pos->entry().recno);
            }
            // The loop ends both at the end of the tag and on a failed read; this tells them
            // apart.
            if (!pos) return pos.status();
            for (const auto& [key, recno] : entries) {
                auto erased = tag->tree->erase(key, recno);
                if (!erased) return erased.status();
            }
        }
        // Adding starts only after all marked entries are gone; in a unique tag a stale entry of
        // record 9 could otherwise keep record 8 out. Records past the table's end are erased but
        // not added: with a mark of 8 to 10 and 9 records, only 8 and 9 come back.
        const uint32_t count = table_->record_count();
        for (uint32_t recno = records.first; recno <= records.last && recno <= count; ++recno) {
            auto bytes = table_->read_record(recno);
            if (!bytes) return bytes.status();
            for (const auto& tag : tags_) {
                if (!tag->maintainable.ok()) continue;
                auto key = cdx::key_of(*tag, *bytes);
                if (!key) return key.status();
                if (*key) XB_RETURN_IF_ERROR(add_entry(*tag, **key, recno));
            }
            // If last and count are both UINT32_MAX, the increment would wrap to 0 and the loop
            // would never end.
            if (recno == UINT32_MAX) break;
        }
        return {};
    }

  public:
    Status add_tag(const TagSpec& spec, RecordSource& source) override {
        auto tag = cdx::describe_new_tag(spec, fields_);
        if (!tag) return tag.status();
        if (find((*tag)->name)) {
            return {ErrorKind::kInvalidArgument,
                    store_->path() + ": a tag " + (*tag)->name + " exists already"};
        }
        StoreLock lock(*store_, LockMode::kExclusive);
        XB_RETURN_IF_ERROR(lock.status());
        XB_RETURN_IF_ERROR(cdx::build_tags(*store_, {*tag}, source));
        // Added only once the build has succeeded, so a failed build leaves the list unchanged.
        tags_.push_back(*tag);
        return lock.release();
    }

  private:
    // Ignores ASCII case by raising the wanted name to upper case, so tag names must be held in
    // upper case. The pointer refers to an element of tags_ and is valid only until that vector
    // changes; null means no such tag.
    const std::shared_ptr<IndexedTag>* find(std::string_view name) const {
        const std::string wanted = upper_ascii(name);
        for (const auto& tag : tags_) {
            if (tag->name == wanted) return &tag;
        }
        return nullptr;
    }

    // Runs `change` on every tag under the exclusive index lock, after checking that every tag
    // can be kept up to date (so a refusal changes nothing).
    template <class Change>
    Status update(Change change) {
        for (const auto& tag : tags_) XB_RETURN_IF_ERROR(tag->maintainable);
        StoreLock lock(*store_, LockMode::kExclusive);
        XB_RETURN_IF_ERROR(lock.status());
        for (const auto& tag : tags_) XB_RETURN_IF_ERROR(change(*tag));
        return lock.release();
    }

    // Shared by append, change and repair. When a unique tag already holds the key, the record is
    // left out and the call still succeeds: if record 3 has SMITH, record 7 with SMITH gets no
    // entry.
    Status add_entry(IndexedTag& tag, const std::string& key, uint32_t recno) {
        if (tag.unique()) {
            auto existing = tag.tree->find_key(key);
            if (!existing) return existing.status();
            if (*existing) return {};
        }
        return tag.tree->insert(key, recno);
    }

    std::unique_ptr<PageStore> store_;
    // Needed after opening too: repair loads the tags again with it and add_tag resolves a new tag
    // against it.
    FieldList fields_;
    std::vector<std::shared_ptr<IndexedTag>> tags_;
    // Borrowed, not owned, and may be null; repair then refuses with kCorrupt. It must stay valid
    // for as long as the store may call repair.
    RecordSource* table_;
};

}  // namespace

Result<std::unique_ptr<TableIndex>> open_cdx_index(std::unique_ptr<File> file,
                                                   const FieldList& fields, bool exclusive,
                                                   bool read_only, Env& env, RecordSource* table) {
    auto store = PageStore::open(std::move(file), exclusive, read_only, env);
    if (!store) return store.status();
    // Taken before the pointer is moved into the index; the store itself stays where it is, so the
    // reference remains good.
    PageStore& pages = **store;
    std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(store.value()), fields, {}, table));
    // Declared outside the block to outlast the lock. The initial status is never returned, as a
    // failed lock leaves the function first.
    Result<std::vector<std::shared_ptr<IndexedTag>>> tags = Status{ErrorKind::kIo, "unread"};
    {
        // Taking the lock repairs what a writer that stopped left behind.
        StoreLock lock(pages, LockMode::kShared);
        XB_RETURN_IF_ERROR(lock.status());
        tags = cdx::load_tags(pages, fields);
    }
    if (!tags) return tags.status();
    // Replaces whatever repair may have loaded with the tags read after it finished.
    index->set_tags(std::move(tags.value()));
    return std::unique_ptr<TableIndex>(std::move(index));
}

bool cdx_left_mid_update(const std::string& cdx_path, Env& env) {
    if (cdx::Journal::present(env, cdx::journal_path(cdx_path))) return true;
    auto file = env.open(cdx_path, OpenMode::kReadOnly);
    if (!file) return false;
    unsigned char mark[4];
    auto got = (*file)->read_at(cdx::kHdrUpdateMark, mark, sizeof mark);
    // A file too short to hold the mark counts as not mid-update, and the length test keeps unread
    // bytes of mark out of the comparison.
    return got && *got == sizeof mark && load_le32(mark) == cdx::kUpdateMagic;
}

Result<std::unique_ptr<TableIndex>> open_cdx_index(const std::string& cdx_path,
                                                   const FieldList& fields, bool exclusive,
                                                   bool read_only, Env& env, RecordSource* table) {
    // Tested apart from the open so that a missing index gets its own error kind.
    if (!env.exists(cdx_path)) {
        return Status{ErrorKind::kIndexMissing, cdx_path + ": the structural index does not exist"};
    }
    auto file = env.open(cdx_path, read_only ? OpenMode::kReadOnly : OpenMode::kReadWrite);
    if (!file) return file.status();
    return open_cdx_index(std::move(file.value()), fields, exclusive, read_only, env, table);
}

Result<std::unique_ptr<TableIndex>> create_cdx_index(const std::string& cdx_path,
                                                     const FieldList& fields, bool exclusive,
                                                     Env& env) {
    auto file = env.open(cdx_path, OpenMode::kCreate);
    if (!file) return file.status();
    // Room for the header, so the store opens; the real header is written under the lock.
    const std::string zeros(cdx::kTagHeaderSize, '\0');
    XB_RETURN_IF_ERROR((*file)->write_at(0, zeros.data(), zeros.size()));
    auto store = PageStore::open(std::move(file.value()), exclusive, false, env);
    if (!store) return store.status();
    {
        StoreLock lock(**store, LockMode::kExclusive);
        XB_RETURN_IF_ERROR(lock.status());
        // Drops the placeholder header, so the empty index is written from offset 0, as in
        // rebuild_locked.
        XB_RETURN_IF_ERROR((*store)->truncate(0));
        XB_RETURN_IF_ERROR(cdx::write_empty_index(**store));
        XB_RETURN_IF_ERROR(lock.release());
    }
    // No table is passed, so this object cannot repair an interrupted update itself.
    return std::unique_ptr<TableIndex>(new CdxIndex(std::move(store.value()), fields, {}));
}

}  // namespace xbase
