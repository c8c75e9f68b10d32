/*
 * Signs a player in over the simulated network, keeps scores and achievements in a local database
 * and draws the kit's views, one overlay at a time. A non-empty player_ means signed in. Views are
 * shown through open(), which replaces the current overlay; one requested during a sign-in waits
 * in pending_ until signed_in() opens it. Network answers come back through callbacks, so each
 * request remembers generation_ and its answer is dropped if cancel_sign_in() or sign_out() has
 * raised the number since.
 */
#include "engine/sdk/device_games_services.h"

#include <algorithm>

#include "engine/sdk/sdk_ui.h"
#include "platform/log.h"

namespace unveil {
namespace {
using namespace sdk_ui;
constexpr int kOverlayOrder = 900;
// Set on the dialog's input field alone; confirm_sign_in() doesn't check the length of what it
// gets.
constexpr int kNameLimit = 16;
// Further rows aren't drawn, but the player count on the board still includes them.
constexpr size_t kRowsShown = 8;

// Strips spaces and tabs from both ends; a blank string gives an empty one. In "  Ann" followed by
// a space, a is 2 and b is 4, so 3 characters are kept.
std::string trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// One line of text in a fixed column: `x` is the distance from the row's left edge, `w` the width,
// and the anchors stretch it to the row's height. The name column at 112 with width 320 ends at
// 432, just short of the score, which starts at 440.
text* row_text(Object* row, std::string_view name, float x, float w, std::string_view s, bool bold, color c,
               text::align a) {
  Place p;
  p.amin = {0, 0};
  p.amax = {0, 1};
  p.pivot = {0, 0.5f};
  p.pos = {x, 0};
  p.size = {w, 0};
  auto* t = label(row, name, p, s, 30, c, bold, a);
  t->wrap = false;
  return t;
}
}  // namespace

DeviceGamesServices::DeviceGamesServices(SimNetwork& net, const std::string& db_path, GamesKitSettings settings)
    : net_(net), db_(std::make_unique<LeaderboardDb>(db_path)), settings_(std::move(settings)) {}

DeviceGamesServices::~DeviceGamesServices() = default;

// Only the first call has an effect. If the database remembers a player, that player's silent
// sign-in starts here.
void DeviceGamesServices::init_runtime() {
  if (runtime_) return;
  runtime_ = true;
  sdk_ui::ensure_host();
  log_info("games kit: runtime started");
  const std::string last = db_->last_player();
  if (!last.empty()) silent_sign_in(last);
}

// Shows nothing while it runs. A failure leaves the player signed out, and the dialog appears only
// if a view is waiting.
void DeviceGamesServices::silent_sign_in(const std::string& who) {
  if (!player_.empty() || signing_in_) return;
  signing_in_ = true;
  const uint64_t gen = generation_;
  net_.request(false, [this, gen, who](NetOutcome out) {
    // Leaves even signing_in_ alone, since by now it may belong to a newer sign-in.
    if (gen != generation_) return;
    signing_in_ = false;
    if (out == NetOutcome::answered) {
      signed_in(who);
      return;
    }
    log_info("games kit: silent sign-in failed");
    if (pending_.view != View::none) {  // the player asked for a view meanwhile: ask them
      // Set again because confirm_sign_in() and cancel_sign_in() do nothing without it. pending_
      // is kept, so the view still opens after the dialog succeeds.
      signing_in_ = true;
      open(View::sign_in, {});
    }
  });
}

// player_ is set before the listeners run, so they already see the service as initialized and can
// report scores.
void DeviceGamesServices::signed_in(const std::string& who) {
  player_ = who;
  db_->set_last_player(who);
  log_info("games kit: signed in");
  // Working on the copy also means that a listener removed during this round is still called, and
  // one added waits for the next sign-in.
  auto copy = listeners_;  // a listener may add or remove listeners
  for (auto& l : copy)
    if (l.second) l.second();
  // Emptied before open() runs, so the waiting view is opened once and not again at a later
  // sign-in.
  Pending next = std::exchange(pending_, {});
  if (next.view != View::none) open(next.view, next.board);
}

// Returns the token for remove_signed_in_listener(). Tokens count up from 1 and aren't reused
// after a removal. A listener added when the player is already signed in isn't called until the
// next sign-in.
int DeviceGamesServices::add_signed_in_listener(std::function<void()> fn) {
  listeners_.emplace_back(next_listener_, std::move(fn));
  return next_listener_++;
}

void DeviceGamesServices::remove_signed_in_listener(int token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

// Ignored without a player, and nothing is queued for later. The name must be an achievement id
// from the settings; others are logged and never reach the database.
void DeviceGamesServices::unlock_achievement(std::string_view name) {
  if (player_.empty()) return;
  const bool known = std::any_of(settings_.achievements.begin(), settings_.achievements.end(),
                                 [&](const GamesKitSettings::Achievement& a) { return a.id == name; });
  if (!known) {
    log_warning("games kit: no achievement named " + std::string(name));
    return;
  }
  if (db_->unlock(player_, name)) log_info("games kit: achievement " + std::string(name) + " unlocked");
}

// Opens the dialog unless the player is in or a sign-in is under way, a silent one included.
void DeviceGamesServices::init_service() {
  if (!player_.empty() || signing_in_) return;
  signing_in_ = true;
  open(View::sign_in, {});
}

// Sends the request for the typed name; the dialog stays up with a status line until the answer
// comes. A blank name becomes the default player's.
void DeviceGamesServices::confirm_sign_in(std::string_view name) {
  if (!signing_in_) return;
  std::string who = trimmed(name);
  if (who.empty()) who = tr("gs_default_player");
  // The status label is looked up by object name, so "sheet" and "status" must match the names
  // given in build_sign_in().
  if (auto* o = overlay_.get())
    if (Object* status = o->find_child("sheet") ? o->find_child("sheet")->find_child("status") : nullptr)
      if (auto* t = status->get_component<text>()) t->set_text(tr("gs_signing_in"));
  const uint64_t gen = generation_;
  sdk_ui::ensure_host();
  net_.request(false, [this, gen, who](NetOutcome out) {
    if (gen != generation_) return;
    signing_in_ = false;
    // Has to come before signed_in(): open() refuses any other view while the dialog is up, and
    // the waiting view would be lost.
    close_view();
    if (out != NetOutcome::answered) {
      log_info("games kit: sign-in failed");
      // A failed sign-in also forgets the view that was waiting for it.
      pending_ = {};
      return;
    }
    signed_in(who);
  });
}

void DeviceGamesServices::cancel_sign_in() {
  if (!signing_in_) return;
  signing_in_ = false;
  pending_ = {};
  ++generation_;  // an answer already on its way is ignored
  close_view();
}

// The last player remembered by the database is not cleared, so the dialog still proposes that
// name.
void DeviceGamesServices::sign_out() {
  close_view();
  player_.clear();
  signing_in_ = false;
  pending_ = {};
  ++generation_;
}

// A score reported before sign-in is dropped, not kept for later.
void DeviceGamesServices::report_score(int64_t score, std::string_view leaderboard_name) {
  if (player_.empty()) return;
  db_->submit(player_, leaderboard_name, score);
}

void DeviceGamesServices::show_leaderboards() { open(View::leaderboards, {}); }
void DeviceGamesServices::show_leaderboard(std::string_view name) { open(View::leaderboard, name); }
void DeviceGamesServices::show_achievements() { open(View::achievements, {}); }

// The pointer leads into settings_.boards, so it holds only while that vector is unchanged. Null
// when no board has that name.
const GamesKitSettings::Board* DeviceGamesServices::board_of(std::string_view name) const {
  for (const auto& b : settings_.boards)
    if (b.name == name) return &b;
  return nullptr;
}

// The checks run before close_view(), so a refused request leaves the current view in place.
// Without a player, other views than the dialog are ignored, unless a sign-in is under way; then
// only the latest request is remembered. Its board name is not checked until it is really opened.
void DeviceGamesServices::open(View v, std::string_view board) {
  if (v != View::sign_in && player_.empty()) {
    if (signing_in_) pending_ = {v, std::string(board)};  // opens once the player is in
    return;
  }
  if (v == View::leaderboard && !board_of(board)) {
    log_warning("games kit: no leaderboard named " + std::string(board));
    return;
  }
  if (overlay_ && view_ == View::sign_in && v != View::sign_in) return;  // the dialog answers first
  close_view();
  Object* root = sdk_ui::overlay("sdk_games", kOverlayOrder, color{0.03f, 0.04f, 0.08f, 0.7f});
  // overlay_ and view_ must be set before the switch, because sheet() builds under the one and
  // picks the highlighted tab from the other.
  overlay_ = root;
  view_ = v;
  // Back on the dialog has to cancel, not just close; otherwise signing_in_ would stay set and
  // init_service() would do nothing from then on.
  sdk_ui::on_back(root, [this, v] { v == View::sign_in ? cancel_sign_in() : close_view(); });
  switch (v) {
    case View::sign_in: build_sign_in(root); break;
    case View::leaderboards: build_leaderboards(sheet(tr("gs_leaderboards"))); break;
    case View::leaderboard: build_board(sheet(tr(board_of(board)->title_code)), board); break;
    case View::achievements: build_achievements(sheet(tr("gs_achievements"))); break;
    case View::none: break;
  }
}

// Does nothing harmful when no view is open. It leaves signing_in_ and pending_ as they are, so
// ending a sign-in takes cancel_sign_in() or sign_out().
void DeviceGamesServices::close_view() {
  if (overlay_) {
    // Hidden first, so the view is off the screen whether or not destroy() removes it at once.
    overlay_->set_active(false);
    destroy(overlay_.get());
  }
  overlay_ = nullptr;
  view_ = View::none;
}

// Builds the frame shared by all views but the dialog: title, close button and the two tabs.
// Returns the panel for the build function to fill; those start their content below the tabs, at
// 216 or lower.
Object* DeviceGamesServices::sheet(std::string_view title) {
  Object* root = overlay_.get();
  Object* s = node(root, "sheet", fill(0));
  s->get_component<rect_transform>()->set_offset_max({-40, -150});
  s->get_component<rect_transform>()->set_offset_min({40, 150});
  paint(s, kSheet, Sprite::rounded_rect(36), true);
  label(s, "title", top_band(36, 64, 120), title, 44, kSheetInk, true);
  push_button(s, "bt_close", at({1, 1}, {-28, -28}, {80, 80}), "", kRowTint, kSheetInk, [this] { close_view(); },
              icon::times);
  // Tabs: the kit's views reach one another.
  Object* tabs = node(s, "tabs", top_band(124, 76, 40));
  // A single board counts as part of the leaderboards, so its tab is lit there too, and pressing
  // it leads back to the list.
  const bool boards = view_ != View::achievements;
  // Each tab gives up 12 of its half and moves 6 outwards. With centred pivots and a band 1000
  // wide, they cover 0 to 488 and 512 to 1000.
  Place left = fill();
  left.amax = {0.5f, 1};
  left.size = {-12, 0};
  left.pos = {-6, 0};
  Place right = fill();
  right.amin = {0.5f, 0};
  right.size = {-12, 0};
  right.pos = {6, 0};
  push_button(tabs, "tab_leaderboards", left, tr("gs_leaderboards"), boards ? kSystemBlue : kRowTint,
              boards ? kOnDark : kSheetInk, [this] { open(View::leaderboards, {}); });
  push_button(tabs, "tab_achievements", right, tr("gs_achievements"), boards ? kRowTint : kSystemBlue,
              boards ? kSheetInk : kOnDark, [this] { open(View::achievements, {}); });
  return s;
}

// Draws its own smaller panel without tabs or a close button, so the dialog is left by signing in,
// by cancelling or with back.
void DeviceGamesServices::build_sign_in(Object* root) {
  Object* s = node(root, "sheet", at({0.5f, 0.5f}, {0, 0}, {600, 560}));
  paint(s, kSheet, Sprite::rounded_rect(36), true);
  Object* badge = node(s, "badge", at({0.5f, 1}, {0, -40}, {96, 96}));
  badge->get_component<rect_transform>()->pivot = {0.5f, 1};
  paint(badge, kSystemBlue, Sprite::circle_shape());
  paint(node(badge, "icon", fill(24)), kOnDark, Sprite::icon_glyph(icon::trophy));
  label(s, "title", top_band(150, 56, 40), tr("gs_sign_in_title"), 40, kSheetInk, true);
  auto* body = label(s, "body", top_band(210, 80, 48), tr("gs_sign_in_body"), 26, kSheetInkSoft);
  body->shrink_to_fit = true;

  Object* box = node(s, "name", top_band(306, 84, 48));
  paint(box, kRowTint, Sprite::rounded_rect(20), true);
  auto* field = box->add_component<input_field>();
  field->character_limit = kNameLimit;
  auto* shown = label(box, "text", fill(24), "", 32, kSheetInk, false, text::align::middle_left);
  shown->wrap = false;
  auto* hint = label(box, "placeholder", fill(24), tr("gs_player_name"), 30, kSheetInkSoft, false,
                     text::align::middle_left);
  hint->wrap = false;
  // The field works through these two labels: one for the typed text, one for the hint.
  field->text_component = shown;
  field->placeholder = hint;
  // Proposes the last player of this device, so signing in again takes a single press.
  std::string last = db_->last_player();
  field->set_text(last.empty() ? tr("gs_default_player") : last);
  name_field_ = field;
  // Empty until confirm_sign_in() fills it.
  label(s, "status", bottom_band(128, 36, 40), "", 24, kSheetInkSoft);

  Place cancel = bottom_band(32, 88, 0);
  cancel.amax = {0.5f, 0};
  // Both buttons take half of the 600 wide panel less 60, which makes each 240 wide.
  cancel.size = {-60, 88};
  cancel.pos = {0, 32};
  Place ok = cancel;
  ok.amin = {0.5f, 0};
  ok.amax = {1, 0};
  push_button(s, "bt_cancel", cancel, tr("gs_cancel"), kRowTint, kSheetInk, [this] { cancel_sign_in(); });
  push_button(s, "bt_sign_in", ok, tr("gs_sign_in"), kSystemBlue, kOnDark, [this] {
    // name_field_ is tested because the field may be gone; an empty name then falls back to the
    // default.
    confirm_sign_in(name_field_ ? name_field_->get_text() : std::string());
  });
}

void DeviceGamesServices::build_leaderboards(Object* s) {
  float y = 232;
  for (const auto& b : settings_.boards) {
    Object* row = node(s, "board_" + b.name, top_band(y, 132, 40));
    paint(row, kRowTint, Sprite::rounded_rect(24), true);
    auto* bt = row->add_component<button>();
    // The handler keeps its own copy of the name, as it runs long after this loop.
    const std::string name = b.name;
    bt->on_click.add([this, name] { open(View::leaderboard, name); });
    Object* ic = node(row, "icon", at({0, 0.5f}, {28, 0}, {72, 72}));
    ic->get_component<rect_transform>()->pivot = {0, 0.5f};
    paint(ic, color::hex(0xf9ab00), Sprite::icon_glyph(icon::trophy));
    auto* t = label(row, "title", fill(), tr(b.title_code), 34, kSheetInk, true, text::align::upper_left);
    // Offsets count from the row's corners. In a row 132 high the title fills 66 to 114 from the
    // bottom and the summary 18 to 62, so they don't overlap.
    t->object()->get_component<rect_transform>()->set_offset_min({124, 66});
    t->object()->get_component<rect_transform>()->set_offset_max({-80, -18});
    // Tests whether a best exists, not its value, so a best of 0 still appears as a score.
    auto best = db_->best(player_, b.name);
    std::string line = best ? tr("gs_your_best", *best) + "  \xc2\xb7  " + tr("gs_your_rank", db_->rank(player_, b.name))
                            : tr("gs_no_score");
    auto* sub = label(row, "summary", fill(), line, 26, kSheetInkSoft, false, text::align::upper_left);
    sub->object()->get_component<rect_transform>()->set_offset_min({124, 18});
    sub->object()->get_component<rect_transform>()->set_offset_max({-80, -70});
    Object* chev = node(row, "more", at({1, 0.5f}, {-28, 0}, {36, 36}));
    chev->get_component<rect_transform>()->pivot = {1, 0.5f};
    paint(chev, kSheetInkSoft, Sprite::icon_glyph(icon::chevron_right));
    y += 150;
  }
}

// Puts the player's own best and rank on a card, then the top of the standings. The card takes its
// rank from the database, so it is right even when the player is below the rows shown.
void DeviceGamesServices::build_board(Object* s, std::string_view board) {
  auto best = db_->best(player_, board);
  const auto rows = db_->standings(board);
  Object* card = node(s, "mine", top_band(224, 180, 40));
  paint(card, kSystemBlue, Sprite::rounded_rect(28));
  label(card, "player", top_band(22, 40, 32), player_, 30, kOnDark, true, text::align::middle_left);
  label(card, "best", top_band(64, 64, 32), best ? tr("gs_your_best", *best) : tr("gs_no_score"), 48, kOnDark, true,
        text::align::middle_left);
  label(card, "rank", top_band(130, 36, 32),
        best ? tr("gs_your_rank", db_->rank(player_, board)) + "  \xc2\xb7  " +
                   tr("gs_players", static_cast<long long>(rows.size()))
             : tr("gs_players", static_cast<long long>(rows.size())),
        26, kOnDark, false, text::align::middle_left);

  float y = 428;
  int place = 0;
  int64_t last = 0;
  for (size_t i = 0; i < rows.size() && i < kRowsShown; ++i) {
    // Relies on standings() giving equal bests next to each other. Bests of 90, 70, 70 and 50 are
    // placed 1, 2, 2 and 4: the place after a tie skips ahead, since it comes from the row number.
    if (i == 0 || rows[i].best != last) place = static_cast<int>(i) + 1;  // equal bests share a rank
    last = rows[i].best;
    const bool me = rows[i].player == player_;
    Object* row = node(s, "row" + std::to_string(i), top_band(y, 76, 40));
    paint(row, me ? color::hex(0xe8f0fe) : kRowTint, Sprite::rounded_rect(18));
    row_text(row, "rank", 28, 76, "#" + std::to_string(place), true, me ? kSystemBlue : kSheetInkSoft,
             text::align::middle_left);
    row_text(row, "name", 112, 320, rows[i].player, me, kSheetInk, text::align::middle_left);
    auto* score = label(row, "score", fill(), std::to_string(rows[i].best), 30, kSheetInk, true,
                        text::align::middle_right);
    score->object()->get_component<rect_transform>()->set_offset_min({440, 0});
    score->object()->get_component<rect_transform>()->set_offset_max({-28, 0});
    score->wrap = false;
    // Rows are 76 high, so a step of 88 leaves a gap of 12.
    y += 88;
  }
}

void DeviceGamesServices::build_achievements(Object* s) {
  if (settings_.achievements.empty()) {
    Object* ic = node(s, "icon", at({0.5f, 0.5f}, {0, 120}, {140, 140}));
    paint(ic, color::hex(0xc4c8d0), Sprite::icon_glyph(icon::star));
    label(s, "empty", at({0.5f, 0.5f}, {0, -10}, {560, 60}), tr("gs_no_achievements"), 38, kSheetInk, true);
    label(s, "empty_body", at({0.5f, 0.5f}, {0, -70}, {560, 50}), tr("gs_no_achievements_body"), 26, kSheetInkSoft);
    return;
  }
  // Earned ones first (in the settings' order), each with a gold star; the rest in grey.
  std::vector<const GamesKitSettings::Achievement*> rows;
  // Two passes over the settings, and each achievement lands in just one of them, so rows.size()
  // is also the total for the summary line.
  for (bool earned : {true, false})
    for (const auto& a : settings_.achievements)
      if (db_->unlocked(player_, a.id) == earned) rows.push_back(&a);
  long long earned = 0;
  for (const auto* a : rows) earned += db_->unlocked(player_, a->id);
  label(s, "summary", top_band(216, 40, 40), std::to_string(earned) + " / " + std::to_string(rows.size()), 28,
        kSheetInkSoft, true, text::align::middle_left);
  float y = 268;
  for (const auto* a : rows) {
    const bool got = db_->unlocked(player_, a->id);
    Object* row = node(s, "ach_" + a->id, top_band(y, 112, 40));
    paint(row, got ? color::hex(0xfff4d6) : kRowTint, Sprite::rounded_rect(22));
    Object* ic = node(row, "icon", at({0, 0.5f}, {24, 0}, {60, 60}));
    ic->get_component<rect_transform>()->pivot = {0, 0.5f};
    paint(ic, got ? color::hex(0xf9ab00) : color::hex(0xc4c8d0), Sprite::icon_glyph(icon::star));
    auto* t = label(row, "title", fill(), tr(a->title_code), 30, got ? kSheetInk : kSheetInkSoft, true,
                    text::align::upper_left);
    // The title takes the row's upper half and the description its lower half.
    t->object()->get_component<rect_transform>()->set_offset_min({104, 56});
    // In a row 112 high this gives the title 56 to 104 from the bottom, and the description gets
    // 10 to 54.
    t->object()->get_component<rect_transform>()->set_offset_max({-20, -8});
    t->shrink_to_fit = true;
    auto* d = label(row, "description", fill(), tr(a->description_code), 24, kSheetInkSoft, false,
                    text::align::lower_left);
    d->object()->get_component<rect_transform>()->set_offset_min({104, 10});
    d->object()->get_component<rect_transform>()->set_offset_max({-20, -58});
    d->shrink_to_fit = true;
    y += 124;
  }
}

}  // namespace unveil
