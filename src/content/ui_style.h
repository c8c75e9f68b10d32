#pragma once
// The screens' design tokens: one palette, one type scale, one set of radii and sizes, in canvas
// units of the 720 x 1280 reference (a 360 dp wide phone shows 2 units per dp, so a 96-unit
// control is 48 dp).
#include "platform/math.h"
#include "platform/ui.h"

namespace unveil::ui_style {

// Palette.
inline constexpr color kInk = color::hex(0x1e2445);        // text on light panels
inline constexpr color kInkSoft = color::hex(0x5b6385);    // secondary text on light panels
inline constexpr color kPaper = color::hex(0xffffff);      // panels
inline constexpr color kPaperTint = color::hex(0xf1f3fa);  // wells and tracks inside panels
inline constexpr color kAccent = color::hex(0xff6b4a);     // the primary action
inline constexpr color kAccentDeep = color::hex(0xd9472a);
inline constexpr color kTeal = color::hex(0x23b5a6);       // the secondary action
inline constexpr color kGold = color::hex(0xffc23d);       // stars, the boost
inline constexpr color kDim{0.055f, 0.07f, 0.16f, 0.62f};  // behind dialogs
inline constexpr color kChip{0.08f, 0.1f, 0.22f, 0.42f};   // HUD chips over the 3D scene
inline constexpr color kShadow{0.05f, 0.06f, 0.15f, 0.28f};
inline constexpr color kWhite = color::hex(0xffffff);
inline constexpr color kOffFace = color::hex(0xd9dce6);  // a control out of use (no network)

// Type scale (em sizes).
inline constexpr float kDisplay = 104;  // the score
inline constexpr float kTitle = 64;     // screen titles
inline constexpr float kHeading = 44;   // dialog titles, stage numbers
inline constexpr float kButton = 36;
inline constexpr float kBody = 30;
inline constexpr float kCaption = 24;

// Shapes and sizes.
inline constexpr float kPanelRadius = 44;
inline constexpr float kButtonHeight = 112;  // 56 dp
inline constexpr float kIconButton = 104;    // 52 dp
inline constexpr float kMargin = 32;
inline constexpr float kGap = 24;
/// Buttons that appear when a run ends (under a finger that was steering the blade) take a press
/// only once they have been shown this long (seconds).
inline constexpr float kEndOfRunArmSeconds = 0.4f;

enum class Type { display, title, heading, button, body, caption };

inline Font font_of(Type t) {
  switch (t) {
    case Type::display:
    case Type::title: return fonts::display_bold();
    case Type::heading:
    case Type::button: return fonts::sans_bold();
    case Type::body:
    case Type::caption: return fonts::sans();
  }
  return fonts::sans();
}

inline float size_of(Type t) {
  switch (t) {
    case Type::display: return kDisplay;
    case Type::title: return kTitle;
    case Type::heading: return kHeading;
    case Type::button: return kButton;
    case Type::body: return kBody;
    case Type::caption: return kCaption;
  }
  return kBody;
}

}  // namespace unveil::ui_style
