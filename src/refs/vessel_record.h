// What choosing a vessel sets: its Russian name and owner from VESSEL, and its latest charter
// period (the vessel's last record in the order vessel of CREWFIXT) with its wage currency.
#pragma once

#include <string>

namespace refs {

// Bytes as stored; the names and the currency without their trailing blanks.
struct VesselRecord {
    std::string vessel, vessel_r;
    std::string owner, kod_f;  // record codes
    std::string wage_cur;
};

// The record of the vessel `shipname` (bytes); all empty for a blank name.
VesselRecord vessel_record(const std::string& shipname);

}  // namespace refs
