#pragma once
// The program's side of the platform: which backend each service of platform/ runs on. The
// program and the tests install them; the game reaches a service only through its accessor
// (prefs(), device(), audio(), ...), and cannot install one (its include root has no engine/).
// None is owned: install null before destroying a backend, which restores the built-in default.
namespace unveil {

class Ads;
class AudioBackend;
class Device;
class GamesServices;
class Haptics;
class Offers;
class PhysicsBackend;
class Prefs;
class Renderer;

void install_ads(Ads* a);
/// Sources made through the old backend are forgotten, not destroyed: an AudioSource makes a new
/// one on its next use, so nothing reaches the old backend again. Null: the headless default.
void install_audio(AudioBackend* b);
void install_device(Device* d);
void install_games_services(GamesServices* g);
void install_haptics(Haptics* h);
void install_offers(Offers* o);
/// Null: bodies and volumes do nothing and report nothing.
void install_physics(PhysicsBackend* backend);
/// The installed physics backend, or null.
PhysicsBackend* physics_backend();
/// Null: the in-memory default.
void install_prefs(Prefs* p);
/// Null: the built-in headless renderer.
void install_renderer(Renderer* r);

}  // namespace unveil
