#pragma once
// Engine side of platform/input.h: the loop applies queued events at the start of each frame.
namespace unveil::detail {
void input_begin_frame();
}
