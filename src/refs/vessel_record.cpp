/*
 * Fills a vessel's record from two lookups that share one key, the name padded to 20 bytes. A
 * table that does not open or lacks the vessel leaves its own fields empty.
 */
#include "refs/vessel_record.h"

#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

namespace refs {

VesselRecord vessel_record(const std::string& shipname) {
    VesselRecord record;
    const std::string name = util::padded(shipname, 20);
    if (util::blank(name)) return record;
    record.vessel = util::trim_right(name);
    if (storage::TableHandle vessels("VESSEL", "shipfile");
        vessels && storage::seek_key(*vessels, name)) {
        record.vessel_r = util::trim_right(storage::field_text(*vessels, "shipnamer"));
        record.owner = storage::field_text(*vessels, "sowner");
    }
    if (storage::TableHandle periods("CREWFIXT", "vessel"); periods) {
        // Each period overwrites the one before, so of three periods the third's codes remain. The
        // comparison ends the run at the next vessel.
        for (bool on = storage::seek_key(*periods, name); on && !periods->eof();
             on = periods->skip(1).ok()) {
            if (storage::field_text(*periods, "vessel") != name) break;
            record.kod_f = storage::field_text(*periods, "kod_f");
            record.wage_cur = util::trim_right(storage::field_text(*periods, "wagecur"));
        }
    }
    return record;
}

}  // namespace refs
