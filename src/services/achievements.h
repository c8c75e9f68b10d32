#pragma once
// The game's achievements: their names (as the games kit knows them), their texts' string codes,
// and what earns each. The build gives the kit this table; service_manager unlocks them.
#include <array>

namespace unveil::achievements {

struct Definition {
  const char* name;
  const char* title_code;
  const char* description_code;
};

inline constexpr const char* kFirstClear = "first_clear";
inline constexpr const char* kTenStages = "stages_10";
inline constexpr const char* kFiftyStages = "stages_50";
inline constexpr const char* kEveryColour = "statue_every_colour";
inline constexpr const char* kBoost = "boost";

inline constexpr std::array<Definition, 5> kAll{{
    {kFirstClear, "ach_first_clear", "ach_first_clear_body"},
    {kTenStages, "ach_stages_10", "ach_stages_10_body"},
    {kFiftyStages, "ach_stages_50", "ach_stages_50_body"},
    {kEveryColour, "ach_every_colour", "ach_every_colour_body"},
    {kBoost, "ach_boost", "ach_boost_body"},
}};

}  // namespace unveil::achievements
