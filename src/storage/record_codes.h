// Record codes: 4 raw bytes, each 15 to 255 except 32 (blank), 34 (") and 39 ('), made by
// new_name for one code family from its counter record in ACC_INF. Codes are keys, never text:
// they are not converted, trimmed or shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

inline constexpr int kCodeLength = 4;
inline constexpr unsigned char kFirstCodeByte = 15;

// The code after `current` (an empty or blank counter counts as 15,15,15,15): the last place is
// increased, skipping 32, 34 and 39; a place at 255 becomes 15 and carries to its left.
// nullopt when the carry runs past the first place.
std::optional<std::string> next_record_code(std::string_view current);

// The next code of the family `typ_info` (4 letters, such as "SCRW"), unique across every
// workstation of the reference folder. The counter record is locked while it is read and written;
// a family's first counter record is created under a lock of the whole counter table, so that
// workstations starting a family at once create one record. A missing counter table asks
// "<file> Not Found ... Quit ? " until the user quits; one that cannot be opened for another
// reason (a disk that fails) gives no code. An exhausted family shows
// " Counter <SCRW> Overflow !!!! " and ends the program. The selected work area is kept.
std::string new_name(std::string_view typ_info);
// The next `count` codes of the family, in the order new_name would give them one by one, drawn
// under one lock of the counter record (a generated list draws one for each of its records).
// Empty when they cannot be drawn.
std::vector<std::string> new_names(std::string_view typ_info, size_t count);

// While one lives, new_name keeps the counter table open between codes instead of opening and
// closing it for each (a generated salary list draws hundreds). Each code is still drawn under
// its counter record's lock, from the record read afresh. For one piece of work on one thread.
class CounterTableKept {
  public:
    CounterTableKept();
    ~CounterTableKept();
    CounterTableKept(const CounterTableKept&) = delete;
    CounterTableKept& operator=(const CounterTableKept&) = delete;
};

// A code as an administrator reads and types it: the hex of its bytes, two lower-case digits a
// byte ("0f0f0f1c"). code_from_hex gives the bytes back; nullopt unless the text is an even
// number of hex digits.
std::string code_hex(std::string_view code);
std::optional<std::string> code_from_hex(std::string_view hex);

}  // namespace storage
