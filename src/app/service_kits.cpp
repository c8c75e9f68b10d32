#include "app/service_kits.h"

#include "app/report.h"

#include <cstdio>

#include "content/services_art.h"
#include "engine/core/install.h"
#include "engine/core/main_thread.h"
#include "engine/sdk/sdk_ui.h"
#include "localisation/localStr.h"
#include "localisation/local_ui_font.h"
#include "platform/ads.h"
#include "platform/games_services.h"
#include "platform/offers.h"
#include "services/achievements.h"
#include "ui/androidEscapeFunc.h"

namespace unveil {
namespace {
/// The games kit as this build sets it up: the leaderboard "score" and the game's achievements.
GamesKitSettings games_settings() {
  GamesKitSettings s;
  for (const auto& a : achievements::kAll) s.achievements.push_back({a.name, a.title_code, a.description_code});
  return s;
}
}  // namespace

ServiceKits::ServiceKits(const ServiceKitOptions& o)
    : network(o.network), ads(network), games(network, o.games_db_path, games_settings()), offers(network) {
  // The kits' screens speak the player's language: their texts from the string table, and every
  // label they make in the language's font (numbers and names too), as the game's own labels.
  sdk_ui::set_texts([](std::string_view code) { return localStr::getStr(code); });
  sdk_ui::set_label_hook([](text* label) { label->object()->add_component<local_ui_font>(); });
  // The back key goes to the kit's overlay on top of the game's focus stack, not to the game under it.
  sdk_ui::set_back_hook([](Object* root, std::function<void()> action) {
    root->add_component<androidEscapeFunc>()->func.add(std::move(action));
  });
  ads.set_mode(o.ads);
  ads.set_art(services_art::draw_house_ad);
  offers.set_art(services_art::draw_offer_card);
  install_ads(&ads);
  install_games_services(&games);
  install_offers(&offers);
  ticker_ = sdk_ui::add_ticker([this](float real_seconds) { network.advance(real_seconds); });
}

ServiceKits::~ServiceKits() {
  sdk_ui::remove_ticker(ticker_);
  // The game's texts and hooks go with the kits: a later run's kits start bare.
  sdk_ui::set_texts({});
  sdk_ui::set_label_hook({});
  sdk_ui::set_back_hook({});
  ads.clear();
  offers.clear();
  games.sign_out();
  install_ads(nullptr);
  install_games_services(nullptr);
  install_offers(nullptr);
  network.cancel_all();
  detail::clear_main_thread_tasks();  // answers still queued would reach the kits after they are gone
}

void ServiceKits::report(Report& r) const {
  const auto& shown = ads.interstitials_shown();
  std::string at = "[";
  for (size_t i = 0; i < shown.size(); ++i) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%.1f", i ? ", " : "", shown[i]);
    at += b;
  }
  r.add("interstitials_shown", static_cast<long long>(shown.size()));
  r.add_raw("interstitials_at_play_seconds", at + "]");
  r.add("rewarded_shown", static_cast<long long>(ads.rewarded_shown()));
  r.add("offer_cards_shown", static_cast<long long>(offers.cards_shown()));
  r.add("ads_play_seconds", ads.play_seconds());
}

NetworkAds::Mode ads_mode(const std::string& option) {
  if (option == "fill") return NetworkAds::Mode::fill;
  if (option == "nofill") return NetworkAds::Mode::nofill;
  if (option == "fail") return NetworkAds::Mode::fail;
  return NetworkAds::Mode::network;
}

std::string games_kit_path(const std::string& data_dir) { return data_dir + "/games_kit.db"; }

}  // namespace unveil
