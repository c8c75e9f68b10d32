#include "content/splash_layout.h"

#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/video.h"
#include "startup/splash_main.h"

namespace unveil {

void build_splash_scene() {
  Object* root = create_object("splash");
  auto* vp = add_video_player(*root);
  // The clip's own sky colour, so a screen of another shape shows no hard bars.
  vp->background = color::hex(0xb9b0e6);

  // A still title behind the clip, for a platform that cannot play it; hidden at creation.
  Object* still = create_object("splash1", root);
  auto* cv = still->add_component<canvas>();
  (void)cv;

  auto* sm = root->add_component<splash_main>();
  sm->clip_android = VideoClip{kSplashClip};
  sm->clip_ios = VideoClip{kSplashClip};
  sm->vp = vp;
  sm->splash1 = still;
}

}  // namespace unveil
