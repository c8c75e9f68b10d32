// The language choice: a dialog over the main screen with one button per language, each name in
// its own language and script, the current one marked; choosing one stores it and reloads the
// game in it. The back key or the close button closes it.
#include <vector>

#include "content/local_layout.h"
#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "localisation/localStr.h"
#include "localisation/ui_lang.h"
#include "ui/androidEscapeGbj.h"

namespace unveil::ui_layout {

using namespace ui_build;
using namespace ui_style;

namespace {

/// Marks the current language's button each time the dialog opens: the accent face and a check.
class lang_marker : public Behaviour<lang_marker> {
 public:
  struct row {
    Ref<image> face;
    Ref<text> name;
    Ref<Object> check;
  };
  std::vector<row> rows;  // by language number

  void on_enable() override {
    for (size_t i = 0; i < rows.size(); ++i) {
      const bool current = static_cast<int>(i) == localStr::languageNum;
      if (rows[i].face) rows[i].face->color = current ? kAccent : kPaperTint;
      if (rows[i].name) rows[i].name->color = current ? kWhite : kInk;
      if (rows[i].check) rows[i].check->set_active(current);
    }
  }
  void remap_refs(const RefRemap& m) override {
    for (row& r : rows) {
      m(r.face);
      m(r.name);
      m(r.check);
    }
  }
};

constexpr float kPanelW = 640, kRowW = 272, kRowH = 96, kRowStep = 116, kGridTop = 176;

}  // namespace

Object* build_lang(Object* root) {
  Object* lang = node(root, "lang", fill());
  auto* target = lang->add_component<ui_lang>();
  lang->add_component<androidEscapeGbj>();
  dim(lang);
  const int count = localStr::kLanguageCount;
  const int grid_rows = (count + 1) / 2;
  const float panel_h = kGridTop + grid_rows * kRowStep + 40;
  Object* p = panel(lang, "panel", at({0.5f, 0.5f}, {0, 0}, {kPanelW, panel_h}));
  p->add_component<pop_in>();
  icon_image(p, "icon", at({0.5f, 1}, {0, -44}, {56, 56}, {0.5f, 1}), icon::globe, kAccent);
  label(p, "title", top_band(104, 56, 96), Code{"language"}, Type::heading, kInk);
  Ref<Object> lang_ref = lang;
  round_button(p, "bt_close", at({1, 1}, {-24, -24}, {80, 80}, {1, 1}), Look::light, icon::times, [lang_ref] {
    if (lang_ref) lang_ref->set_active(false);
  });

  auto* marker = lang->add_component<lang_marker>();
  Ref<ui_lang> target_ref = target;
  const std::vector<std::string>& names = language_names();
  for (int n = 0; n < count; ++n) {
    const int r = n / 2;
    const bool alone = n == count - 1 && count % 2 == 1;  // the last one sits in the middle
    const float x = alone ? 0 : (n % 2 == 0 ? -1 : 1) * (kRowW + kGap) * 0.5f;
    Place place = at({0.5f, 1}, {x, -(kGridTop + r * kRowStep)}, {kRowW, kRowH}, {0.5f, 1});
    Object* row = node(p, "bt_lang" + std::to_string(n), place);
    paint(row, color::hex(0xc9cee0), Sprite::rounded_rect(kRowH * 0.5f), true);
    auto* b = row->add_component<button>();
    b->on_click.add([target_ref, n] {
      if (target_ref) target_ref->setLang(n);
    });
    Object* face = node(row, "face", fill());
    face->get_component<rect_transform>()->set_offset_min({0, 6});
    image* face_img = paint(face, kPaperTint, Sprite::rounded_rect(kRowH * 0.5f));
    // Each name in a face that covers its own script, whatever the current language.
    const std::string_view code = localStr::language_code(n);
    text* name = label(face, "label", fill(), names[n], Type::button, kInk);
    name->font = fonts::global(code);
    name->wrap = false;
    name->shrink_to_fit = true;
    name->min_font_size = 22;
    // The name clears the check mark at the row's right end (and the rounded ends).
    auto* rt = name->object()->get_component<rect_transform>();
    constexpr float kCheck = 36, kCheckRight = 24;
    rt->set_offset_min({36, 0});
    rt->set_offset_max({-(kCheckRight + kCheck + 12), 0});
    Object* check =
        icon_image(face, "check", at({1, 0.5f}, {-kCheckRight, 0}, {kCheck, kCheck}, {1, 0.5f}), icon::check, kWhite)
            ->object();
    marker->rows.push_back({face_img, name, check});
  }
  lang->set_active(false);
  return lang;
}

}  // namespace unveil::ui_layout
