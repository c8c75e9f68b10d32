#pragma once
// A hash of what the simulation decides: the tower and its books, every block with its placement
// (falling ones too), the blade, health, boost, score, stage and the stored records. Placements
// are quantised (millimetres, 1/10000 of a quaternion), so two builds that agree to the last few
// bits agree on the hash; what is only shown (particles, shakes, the screens) is left out.
// Equal seeds and inputs give equal hashes on every platform: that is what the tests compare.
#include <cstdint>
#include <string>
#include <vector>

namespace unveil {

/// The hash of the current frame's state (call between frames).
uint64_t state_hash();
/// `h` as 16 lower-case hex digits, as the report writes it.
std::string state_hash_text(uint64_t h);

/// Takes the hash at the end of each frame numbered in `frames` (counting from 1) and adds them to
/// the report as "state_hashes" ({"600": "…", …}), beside "state_hash" (the last frame's).
void add_state_hash_report(std::vector<int64_t> frames);
/// Call once after each frame of the loop, with the number of frames run so far.
void state_hash_frame_done(int64_t frames_done);

}  // namespace unveil
