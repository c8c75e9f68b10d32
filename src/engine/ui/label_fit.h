#pragma once
// How a label is set where it stands: its style at the canvas's scale, the size it fits at, the
// size its group shares, and where the block lands in its rectangle. The painter draws with it;
// the layout checks measure with it, so both see the same text.
#include <functional>
#include <map>
#include <utility>

#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_tree.h"

namespace unveil::ui_detail {

/// The label's style in pixels at node `n` (size, wrap width, alignment).
TextStyle label_style(const text& t, const Node& n);

/// The label's smallest size in pixels at node `n`.
int label_min_px(const text& t, const Node& n);

/// The label laid out as drawn: best fit in its rectangle when it shrinks to fit, never larger
/// than `cap_px` (its size group's; 0: no cap).
TextLayout fit_label(const text& t, const Node& n, int cap_px = 0);

/// Where a laid-out block stands on the screen (pixels, origin bottom-left) by the alignment.
Rect block_rect(const text& t, const Node& n, const TextLayout& l);

/// The size each group of labels shares, by (canvas root, group): the smallest any shown member
/// fits at. `fitted_px` gives one label's own fit (the painter passes its cache).
using GroupKey = std::pair<const Object*, int>;
std::map<GroupKey, int> size_group_caps(const std::function<int(const text&, const Node&)>& fitted_px);

/// The canvas root object a node belongs to.
const Object* canvas_root_of(const Node& n);

}  // namespace unveil::ui_detail
