#pragma once
// The UI toolkit: components on scene objects, so a screen is an object switched on and off.
//
// Units. A `canvas` on a root object lays its subtree out in canvas units: the 720 x 1280
// reference screen scaled to the real one (see canvas::scale_factor). Rectangles are in canvas
// units with y up and the origin at the canvas's bottom-left; screen positions (input) are pixels
// with the origin at the bottom-left, as in platform/input.h.
//
// Drawing order is tree order: a parent is drawn before its children, earlier siblings before
// later ones; canvases by sort_order. The event system's raycast picks the last-drawn graphic that
// blocks raycasts under a point.
//
// Time. UI feedback and scrolling count unscaled time, so the pause overlay works while the game's
// time scale is 0.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

// ---------------------------------------------------------------------------------------------
// Event lists: the handlers a layout sets on a control.

/// Handlers run in the order they were added. invoke() runs the list as it stood when it was
/// called, so a handler may add or remove handlers (or clear the list) safely.
template <class... Args>
class event_list {
 public:
  using handler = std::function<void(Args...)>;

  /// Appends `h`; the token (never 0) removes it again.
  int add(handler h) {
    entries_.push_back({next_, std::move(h)});
    return next_++;
  }
  /// False when no handler has that token.
  bool remove(int token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->token == token) { entries_.erase(it); return true; }
    return false;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void invoke(Args... args) const {
    auto copy = entries_;
    for (auto& e : copy)
      if (e.fn) e.fn(args...);
  }
  void operator()(Args... args) const { invoke(args...); }

 private:
  struct entry {
    int token;
    handler fn;
  };
  std::vector<entry> entries_;
  int next_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Layout.

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  ///< bottom-left corner and size
  constexpr float x_max() const { return x + w; }
  constexpr float y_max() const { return y + h; }
  constexpr vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool contains(vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

/// A layout rectangle inside its parent's rectangle. Anchors are fractions of the parent's
/// rectangle; the rectangle's corners sit at offset_min / offset_max from the anchored area's
/// corners. anchored_position is the pivot's offset from the anchor point the pivot selects, and
/// size_delta is the rectangle's size minus the anchored area's size (for point anchors, the size).
/// The object's local_scale (x, y) scales the rectangle and its subtree about the pivot.
class rect_transform : public Behaviour<rect_transform> {
 public:
  enum class axis { horizontal, vertical };

  vec2 anchor_min{0.5f, 0.5f};
  vec2 anchor_max{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 anchored_position{0, 0};
  vec2 size_delta{100, 100};

  vec2 offset_min() const;
  vec2 offset_max() const;
  /// Set one corner's offset, keeping the other corner where it is.
  void set_offset_min(vec2 v);
  void set_offset_max(vec2 v);
  /// Makes the rectangle `size` long along `a` without moving the anchors or the pivot.
  void set_size_with_current_anchors(axis a, float size);
  /// Stretches over the parent's whole rectangle (anchors 0..1, offsets 0).
  void stretch();

  /// The rectangle laid out in `parent` (both in the same units), before any scale.
  Rect layout_in(const Rect& parent) const;
  /// The rectangle in its parent's units (parent's unscaled rectangle), before its own scale.
  Rect rect() const;
  /// The rectangle on the screen, in pixels, origin bottom-left (scale and button feedback
  /// included). Empty outside a canvas.
  Rect screen_rect() const;

  /// Where the pivot stands in the world a camera framing the canvas sees: the canvas's centre
  /// at the world origin, x right, y up, canvas::world_scale world units per canvas unit, z 0.
  /// Zero outside a canvas.
  vec3 world_position() const;
  /// Moves the rectangle (by anchored_position) so its pivot stands at p's x and y in that world.
  void set_world_position(vec3 p);
};

/// Pure layout: the rectangle of an element in `parent` (the maths rect_transform uses).
Rect layout_rect(const Rect& parent, vec2 anchor_min, vec2 anchor_max, vec2 pivot, vec2 anchored_position,
                 vec2 size_delta);

/// The root of a UI tree. Its rectangle is the whole screen in canvas units.
class canvas : public Behaviour<canvas> {
 public:
  enum class screen_match { match_width_or_height, expand, shrink };

  vec2 reference_resolution{720, 1280};
  screen_match match_mode = screen_match::expand;
  /// 0 follows the width, 1 the height, in between blends them logarithmically (match mode only).
  float match_width_or_height = 0;
  /// Lower orders draw first and are hit last.
  int sort_order = 0;
  /// World units per canvas unit where the UI meets the 3D world (rect_transform::world_position).
  float world_scale = 1.0f / 128;

  /// Screen pixels per canvas unit for a screen of `width` x `height` pixels.
  float scale_factor(float width, float height) const;
  /// For the device's current screen.
  float scale_factor() const;
  /// The canvas's rectangle in canvas units: (0, 0, screen / scale).
  Rect canvas_rect() const;

  // Enabled canvases keep themselves on a list, so finding them never walks the whole scene.
  void on_enable() override;
  void on_disable() override;
};

/// Keeps its rectangle on the device's safe area (anchors follow it each frame, offsets zero).
/// Put the content of a screen under it; backgrounds go outside it to reach the screen's edges.
class safe_area : public Behaviour<safe_area> {
 public:
  void awake() override { apply(); }
  void on_enable() override { apply(); }
  void update() override { apply(); }
  void apply();
};

/// Clips the drawing and the raycasts of its descendants to its own rectangle.
class rect_mask : public Behaviour<rect_mask> {};

// ---------------------------------------------------------------------------------------------
// Graphics.

/// One face of a font file (a .ttc holds several).
struct FontFace {
  std::string file;
  int index = 0;
  bool operator==(const FontFace&) const = default;
};

/// A font: a primary face and the faces that stand in for it, in order, for characters it lacks
/// (the text engine picks, for each character, the first face of the chain that has it).
struct Font {
  std::string file;  ///< the primary face
  int face = 0;
  /// The script (ISO 15924, e.g. "Latn", "Cyrl", "Thai") of a text made only of characters with
  /// no script of their own (digits, punctuation); every other run takes its characters' script.
  std::string script = "Latn";
  bool right_to_left = false;
  /// BCP 47 language the text is shaped and broken in ("ja", "zh-Hans", "th"...); empty: none.
  std::string language;
  std::vector<FontFace> fallback;
  /// Line height in ems before a label's line_spacing; 0 takes the tallest face of the text.
  float line_height = 0;
  bool operator==(const Font&) const = default;
  explicit operator bool() const { return !file.empty(); }
  /// The chain in order, the primary face first.
  std::vector<FontFace> chain() const {
    std::vector<FontFace> c{{file, face}};
    c.insert(c.end(), fallback.begin(), fallback.end());
    return c;
  }
};

/// The faces the game ships with (Debian's Noto and Font Awesome packages). Each text font falls
/// back to Noto Sans, Noto Sans Thai and Noto Sans CJK, so no script of the game's languages
/// ever shows as empty boxes.
namespace fonts {
Font sans();          ///< Latin, Cyrillic, Vietnamese
Font sans_bold();
Font display_bold();  ///< big numbers and titles
Font thai();
Font thai_bold();
/// 0 Japanese, 1 Korean, 2 Simplified Chinese, 3 Traditional Chinese.
Font cjk(int face);
Font icons();
/// The font for labels in `language`, a code of the language list ("en", "ja", "zh-Hans",
/// "zh-Hant", "th", ...): a bold chain covering every script of the game's languages, shaped in
/// that language, whose Han characters take the language's own forms (Japanese, Korean,
/// Simplified or Traditional Chinese).
Font global(std::string_view language);
/// True when the primary face's file can be opened. In the browser a face left out of the page's
/// data is fetched the first time it is asked for, and is available once it has arrived.
bool available(const Font& f);
/// The language `language`'s text is about to be shown: in the browser its faces start on their
/// way now (and the page remembers the language, to fetch them before the next start).
void prepare(std::string_view language);
}  // namespace fonts

/// Code points of the icon font, as UTF-8.
namespace icon {
inline constexpr const char* pause = "\xef\x81\x8c";        // U+F04C
inline constexpr const char* play = "\xef\x81\x8b";         // U+F04B
inline constexpr const char* home = "\xef\x80\x95";         // U+F015
inline constexpr const char* refresh = "\xef\x80\xa1";      // U+F021
inline constexpr const char* volume_up = "\xef\x80\xa8";    // U+F028
inline constexpr const char* volume_off = "\xef\x80\xa6";   // U+F026
inline constexpr const char* mobile = "\xef\x84\x8b";       // U+F10B
inline constexpr const char* bell = "\xef\x83\xb3";         // U+F0F3
inline constexpr const char* bell_slash = "\xef\x87\xb6";   // U+F1F6
inline constexpr const char* star = "\xef\x80\x85";         // U+F005
inline constexpr const char* trophy = "\xef\x82\x91";       // U+F091
inline constexpr const char* film = "\xef\x80\x88";         // U+F008
inline constexpr const char* wifi = "\xef\x87\xab";         // U+F1EB
inline constexpr const char* spinner = "\xef\x84\x90";      // U+F110
inline constexpr const char* heart = "\xef\x80\x84";        // U+F004
inline constexpr const char* bolt = "\xef\x83\xa7";         // U+F0E7
inline constexpr const char* times = "\xef\x80\x8d";        // U+F00D
inline constexpr const char* check = "\xef\x80\x8c";        // U+F00C
inline constexpr const char* power = "\xef\x80\x91";        // U+F011
inline constexpr const char* picture = "\xef\x80\xbe";      // U+F03E
inline constexpr const char* globe = "\xef\x82\xac";        // U+F0AC
inline constexpr const char* chevron_right = "\xef\x81\x94";  // U+F054
inline constexpr const char* chevron_left = "\xef\x81\x93";   // U+F053
inline constexpr const char* hand_pointer = "\xef\x89\x9a";   // U+F25A
inline constexpr const char* universal_access = "\xef\x8a\x9a";  // U+F29A
}  // namespace icon

/// What an image draws in its rectangle.
struct Sprite {
  enum class Kind : uint8_t {
    none,     ///< the plain rectangle
    rounded,  ///< a rectangle with round corners of `radius` canvas units
    circle,   ///< the largest circle (ellipse when not square) in the rectangle
    soft,     ///< a rounded rectangle whose edge fades out over `radius` (shadows, glows)
    texture,  ///< a texture's uv rectangle
    icon,     ///< one glyph of the icon font, fitted into the rectangle
  };
  Kind kind = Kind::none;
  float radius = 0;
  TextureId texture;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  std::string glyph;  ///< UTF-8, for icons

  static Sprite rounded_rect(float radius) { Sprite s; s.kind = Kind::rounded; s.radius = radius; return s; }
  static Sprite circle_shape() { Sprite s; s.kind = Kind::circle; return s; }
  static Sprite soft_rect(float radius) { Sprite s; s.kind = Kind::soft; s.radius = radius; return s; }
  static Sprite from_texture(TextureId t) { Sprite s; s.kind = Kind::texture; s.texture = t; return s; }
  static Sprite icon_glyph(std::string_view utf8) { Sprite s; s.kind = Kind::icon; s.glyph = utf8; return s; }
  bool operator==(const Sprite&) const = default;
};

/// Base of the drawn elements.
class graphic : public Component {
 public:
  /// Whether the event system's raycast sees it (and so whether it blocks touches to the game).
  bool raycast_target = true;
  unveil::color color{1, 1, 1, 1};
};

/// An image: a sprite tinted by `color`, optionally filled only to a fraction.
class image : public Behaviour<image, graphic> {
 public:
  enum class fill_method { none, horizontal, vertical, radial };
  enum class fill_origin { start, end };  ///< left/bottom (radial: top) or right/top (radial: bottom)

  Sprite sprite;
  fill_method fill = fill_method::none;
  fill_origin origin = fill_origin::start;
  /// 0..1; radial fills run clockwise. Icons always keep their aspect; textures fill the rectangle.
  float fill_amount = 1;
};

/// A text label, shaped by the engine's text engine. The text is drawn in `color`.
class text : public Behaviour<text, graphic> {
 public:
  enum class align { upper_left, upper_center, upper_right, middle_left, middle_center, middle_right,
                     lower_left, lower_center, lower_right };

  text() { raycast_target = false; }

  Font font = fonts::sans();
  float font_size = 32;     ///< canvas units (em size)
  float line_spacing = 1;   ///< multiplies the face's line height
  align alignment = align::middle_center;
  bool wrap = true;          ///< break lines at the rectangle's width
  /// Best fit: the largest size from font_size down to min_font_size at which the text (wrapped
  /// when `wrap`) fits the rectangle; at min_font_size a text that still does not fit overflows.
  bool shrink_to_fit = false;
  float min_font_size = 12;
  /// Labels of one canvas with the same non-zero group are drawn at one size, the smallest any
  /// of them shown fits at (the buttons of one dialog). 0: on its own.
  int size_group = 0;
  /// A soft drop shadow under the glyphs, for labels over the 3D scene.
  bool shadow = false;
  vec2 shadow_offset{0, -3};
  unveil::color shadow_color{0, 0, 0, 0.35f};

  const std::string& get_text() const { return text_; }
  void set_text(std::string_view s) { text_ = s; }

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------------------------
// Controls.

/// Runs on_click when a touch that went down on it goes up on it. While pressed its subtree is
/// drawn darker and scaled to pressed_scale about its pivot; hovered by the mouse, a little darker.
class button : public Behaviour<button> {
 public:
  event_list<> on_click;
  bool interactable = true;
  float pressed_scale = 0.96f;
  float pressed_darken = 0.82f;  ///< colour factor while pressed
  float hover_darken = 0.93f;
  float disabled_alpha = 0.45f;

  /// Unscaled seconds the button must have been shown (active in the hierarchy) before a press on
  /// it is taken: a press that begins sooner goes to no button, and neither does its release.
  /// For buttons that appear under a finger busy with something else. 0: at once.
  float arm_seconds = 0;

  /// A click from code: the handlers run exactly as for a tap (also when not interactable).
  void click() { on_click.invoke(); }
  bool is_pressed() const { return pressed_; }
  /// Shown for at least arm_seconds.
  bool armed() const { return shown_for_ >= arm_seconds; }
  bool is_hovered() const { return hovered_; }
  /// Current feedback, eased over a few frames of unscaled time.
  float feedback_scale() const { return scale_; }
  float feedback_tint() const { return tint_; }

  void update() override;
  void on_enable() override { shown_for_ = 0; }
  void on_disable() override;

 private:
  friend class event_system;
  bool pressed_ = false, hovered_ = false;
  float scale_ = 1, tint_ = 1;
  float shown_for_ = 0;
};

/// A one-line text input. A tap focuses it; typed text arrives through ui::queue_text_input.
class input_field : public Behaviour<input_field> {
 public:
  enum class content_type { standard, integer_number };

  content_type type = content_type::standard;
  int character_limit = 0;  ///< code points; 0 is no limit
  Ref<text> text_component;  ///< shows the value (with a caret while focused)
  Ref<text> placeholder;     ///< shown while the value is empty
  event_list<const std::string&> on_value_changed;
  event_list<const std::string&> on_end_edit;

  const std::string& get_text() const { return value_; }
  /// Sets the value through the same filter as typing (type and limit).
  void set_text(std::string_view s);
  bool is_focused() const { return focused_; }
  void focus();
  void blur();
  /// Applies typed text (filtered) and keys; what the event system calls for the focused field.
  void type_text(std::string_view utf8);
  void backspace();

  void update() override;
  void on_disable() override { blur(); }
  void remap_refs(const RefRemap& m) override { m(text_component); m(placeholder); }

 private:
  void refresh();
  std::string value_;
  bool focused_ = false;
  float caret_clock_ = 0;
};

/// A vertical scroll view: drags move `content` inside `viewport`; released, it keeps moving and
/// slows by deceleration_rate per second, and springs back inside its bounds.
class scroll_rect : public Behaviour<scroll_rect> {
 public:
  Ref<rect_transform> content;
  Ref<rect_transform> viewport;  ///< empty: the scroll view's own rectangle
  bool inertia = true;
  float deceleration_rate = 0.135f;  ///< velocity factor left after one second
  float elasticity = 0.1f;           ///< seconds to spring back from outside the bounds
  /// Canvas units per second along y, positive moves the content up.
  float velocity = 0;
  event_list<float> on_value_changed;

  /// 1 at the top of the content, 0 at the bottom.
  float vertical_normalized_position() const;
  void set_vertical_normalized_position(float v);
  bool is_dragging() const { return dragging_; }

  void update() override;
  void remap_refs(const RefRemap& m) override { m(content); m(viewport); }

 private:
  friend class event_system;
  void begin_drag();
  void drag_by(float dy_units);
  void end_drag();
  /// How far (canvas units) the content lies outside its bounds; 0 inside.
  float overshoot() const;
  bool dragging_ = false;
  float prev_y_ = 0;  // content position at the last update, for the drag velocity
  float raw_y_ = 0;   // where the drag alone would put the content (before the rubber band)
  float spring_velocity_ = 0;
};

namespace ui {
/// Whether the touch with that finger id rests over a UI element that blocks raycasts. False
/// when no touch has that id.
bool is_pointer_over(int finger_id);
/// Adds the engine's event system to `root`: it turns the touches of each frame into presses,
/// clicks, drags and focus on the UI of the scene. One per scene.
void add_event_system(Object& root);
}  // namespace ui

}  // namespace unveil
