/*
 * Folds the live game state into one 64-bit number and collects such numbers for the report.
 * state_hash() feeds every value through one Hasher in a fixed order, so a changed value, count or
 * order changes the result. The list of wanted frames and the hashes taken share one static
 * record: add_state_hash_report() fills the list, state_hash_frame_done() takes the hashes, and
 * the report callback reads them when the report is built.
 */
#include "app/state_hash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/report.h"
#include "collection/util.h"
#include "game/box.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "player/pointer.h"

namespace unveil {
namespace {
/// FNV-1a over 64-bit words.
struct Hasher {
  uint64_t h = 0xcbf29ce484222325ull;
  // Takes the low byte first by shifting, so the machine's byte order has no influence; narrower
  // values are sign-extended to 64 bits.
  void word(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
      h ^= (u >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
  // With 1000 per unit, 1.2344 becomes 1234, and so does 1.2341.
  void quantised(float v, float per_unit) {
    // llround of a non-finite value is undefined: hash those as one marker.
    if (!std::isfinite(v)) return word(INT64_MIN);
    word(std::llround(static_cast<double>(v) * per_unit));
  }
  void place(const Object& o) {
    const vec3 p = o.position();
    quantised(p.x, 1000); quantised(p.y, 1000); quantised(p.z, 1000);
    quat q = o.rotation();
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};  // q and -q are the same turn
    quantised(q.x, 10000); quantised(q.y, 10000); quantised(q.z, 10000); quantised(q.w, 10000);
  }
  // The length goes first, so "ab" then "c" differs from "a" then "bc".
  void text(const std::string& s) {
    word(static_cast<int64_t>(s.size()));
    for (unsigned char c : s) word(c);
  }
};

void collect_blocks(Object& o, std::vector<box*>& out) {
  o.get_components_in_children(out);
}

struct Checkpoints {
  std::vector<int64_t> frames;
  std::map<int64_t, uint64_t> taken;
};
Checkpoints& checkpoints() {
  static Checkpoints c;
  return c;
}
}  // namespace

uint64_t state_hash() {
  Hasher h;
  // Without a game its words are left out, not replaced by zeros.
  if (game* g = game::instance) {
    h.word(static_cast<int>(g->st_game()));
    h.word(static_cast<int>(g->st_play()));
    h.word(g->playStage);
    h.word(g->stageSub);
    h.word(game::maxStageSub);
    h.word(g->revive_count);
    h.word(g->runScore());
  }
  if (map* m = map::instance) {
    h.word(m->statueNum);
    h.word(m->texNum);
    h.word(m->totalObjNum);
    h.word(m->leftObjNum);
    h.quantised(m->curSpeed, 1000);
    for (float w : m->ar_width) h.quantised(w, 1000);
    for (size_t i = 0; i < m->ar_objExist.size(); ++i) h.word(m->ar_objExist[i] ? 1 : 0);
    for (box::en_type t : m->ar_boxType) h.word(static_cast<int>(t));
    h.word(static_cast<int64_t>(m->ar_veil.size()));
    h.place(*m->object());
  }
  // Every block in the scene, in the tower or falling, by its grid index and placement.
  std::vector<box*> blocks;
  // The walk order counts: the same blocks under reordered roots give another hash.
  for (Object* root : scene_roots()) collect_blocks(*root, blocks);
  h.word(static_cast<int64_t>(blocks.size()));
  for (const box* b : blocks) {
    h.word(b->n);
    h.word(static_cast<int>(b->st_type));
    h.place(*b->object());
  }
  if (pointer* p = pointer::instance) {
    h.place(*p->object());
    h.quantised(p->hp(), 10000);
    h.word(p->isDown ? 1 : 0);
    h.word(p->hasCut() ? 1 : 0);
  }
  // Static values, hashed even when no pointer exists.
  h.quantised(pointer::boost_cur(), 1000);
  h.word(pointer::boost_on() ? 1 : 0);
  // The records the store keeps.
  if (game* g = game::instance) {
    h.word(g->bestStage());
    h.word(g->bestScore());
  }
  if (map* m = map::instance)
    for (int n = 1; n <= m->statueResourceNum; ++n) h.text(prefs().get_string(util::statue_key(n), ""));
  return h.h;
}

std::string state_hash_text(uint64_t v) {
  // 16 digits and the terminating null.
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

void add_state_hash_report(std::vector<int64_t> frames) {
  checkpoints().frames = std::move(frames);
  checkpoints().taken.clear();
  // Captures nothing: the hashes are read from checkpoints() when the report is made, so frames
  // finished after this call are included.
  add_report_contributor([](Report& r) {
    r.add("state_hash", std::string_view(state_hash_text(state_hash())));
    std::string o = "{";
    // The map yields frames in ascending order; a listed frame that was never reached has no
    // entry.
    for (const auto& [frame, hash] : checkpoints().taken) {
      if (o.size() > 1) o += ", ";
      o += Report::quote(std::to_string(frame)) + ": " + Report::quote(state_hash_text(hash));
    }
    r.add_raw("state_hashes", o + "}");
  });
}

void state_hash_frame_done(int64_t frames_done) {
  Checkpoints& c = checkpoints();
  // A frame listed twice is still hashed once.
  if (std::find(c.frames.begin(), c.frames.end(), frames_done) != c.frames.end()) c.taken[frames_done] = state_hash();
}

}  // namespace unveil
